// Dark pages: the style the viewer adds to the pages it serves when the reader wants them dark.
#pragma once

#include <QByteArray>

namespace pagora {

// The style sheet of dark pages: dark background and light text on every element, links light
// blue, borders grey; pictures, videos and canvases are left exactly as they are.
QByteArray dunklerStil();

// `html` with dunklerStil() in a <style> element: before the first "</head>" (any case), so that
// the page is dark from its first paint; without one at the end, where it still applies and
// never moves a doctype or a charset declaration out of place.
QByteArray dunkelStilEinsetzen(const QByteArray& html);

}  // namespace pagora

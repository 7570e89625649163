// Dark pages: the style the viewer adds to the pages it serves when the reader wants them dark.
#pragma once

#include <QByteArray>

namespace pagora {

// The style sheet of dark pages: a dark background and light text where the page sets none, links
// light blue where it colours them not; every rule yields to the page's own (carried over by
// seitenFarbenDunkel). Pictures, videos and canvases are left exactly as they are.
QByteArray dunklerStil();

// `html` with the colours it declares carried over to dark (cssDunkel): its <style> elements,
// style attributes, and the colour attributes of old pages (bgcolor; color; text, link, vlink and
// alink; bordercolor). Everything else stays byte for byte.
QByteArray seitenFarbenDunkel(const QByteArray& html);

// seitenFarbenDunkel(html) with dunklerStil() in a <style> element: before the first "</head>"
// (any case), so that the page is dark from its first paint; without one at the end, where it
// still applies and never moves a doctype or a charset declaration out of place.
QByteArray dunkelStilEinsetzen(const QByteArray& html);

}  // namespace pagora

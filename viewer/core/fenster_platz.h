// Where a small window goes beside the main window without covering what the reader looks at.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace pagora {

// The top-left corner for a window of `groesse` (frame included) that belongs to the main window
// `fenster` (its frame, in screen coordinates) and must not cover the page view `inhalt` (screen
// coordinates), on the screen's free area `schirm`: right of the main window, top-aligned with the
// page view; else below it; else left of it; else above it. Where none of these has room (a
// maximized window), the page view's bottom-right corner inside it: the view scrolls a found
// match towards its middle, so that corner is the place least likely to hide it. The result always
// lies on `schirm` as far as the window fits there.
QPoint beiseitePlatz(const QRect& schirm, const QRect& fenster, const QRect& inhalt,
                     const QSize& groesse, int abstandPx = 8);

// Where a window of `groesse` (frame included) that has to stand inside the page view `inhalt`
// covers none of the found matches `treffer` (all in screen coordinates): the view's corners in
// the order bottom-right, top-right, bottom-left, top-left, each `abstandPx` in from the edges;
// where every corner covers a match, the corner covering the fewest (earlier in that order on a
// tie). The result lies on `schirm` as far as the window fits there.
QPoint trefferFreierPlatz(const QRect& schirm, const QRect& inhalt, const QSize& groesse,
                          const std::vector<QRect>& treffer, int abstandPx = 8);

// The main window's frame `rahmen` (its top-left corner and frame size) kept on the free area
// `schirm` of the screen that shows it: moved onto it, and made smaller where it is larger than
// the area and `schrumpfen` allows; a window that may not shrink keeps its size and its top-left
// corner on the area. A desktop scale can make the header's place and size too large for the
// screen in its own pixels.
QRect aufSchirmHalten(const QRect& schirm, const QRect& rahmen, bool schrumpfen);

}  // namespace pagora

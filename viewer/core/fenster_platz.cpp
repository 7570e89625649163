// Where a small window goes beside the main window.
#include "fenster_platz.h"

#include <algorithm>

namespace pagora {

namespace {

// `p` is clamped so that a `groesse` window lies on `schirm`. right() is left + width − 1, so
// right() + 1 − width is the last x that fits; with a 0–1919 screen and a 300 px window, x 1800
// becomes 1620. For a window wider than the screen, the max wins and the left edge is pinned.
QPoint aufSchirm(const QRect& schirm, QPoint p, const QSize& groesse) {
  p.setX(std::max(schirm.left(), std::min(p.x(), schirm.right() + 1 - groesse.width())));
  p.setY(std::max(schirm.top(), std::min(p.y(), schirm.bottom() + 1 - groesse.height())));
  return p;
}

}  // namespace

// Four places are tried in order. Each one is first slid onto the screen, then accepted only if it
// lies wholly on it and overlaps neither the main window nor the page view.
QPoint beiseitePlatz(const QRect& schirm, const QRect& fenster, const QRect& inhalt,
                     const QSize& groesse, int abstandPx) {
  const int w = groesse.width();
  const int h = groesse.height();
  const auto passt = [&](const QPoint& p) { return schirm.contains(QRect(p, groesse)); };
  const QPoint rechts(fenster.right() + 1 + abstandPx, inhalt.top());
  // The places below and above are right-aligned with the main window's right edge.
  const QPoint unten(fenster.right() + 1 - w, fenster.bottom() + 1 + abstandPx);
  const QPoint links(fenster.left() - abstandPx - w, inhalt.top());
  const QPoint oben(fenster.right() + 1 - w, fenster.top() - abstandPx - h);
  for (QPoint p : {rechts, unten, links, oben}) {
    // Slid along the window's edge onto the screen where only that is in the way.
    const QPoint geschoben = aufSchirm(schirm, p, groesse);
    const QRect platz(geschoben, groesse);
    // `passt` fails only when `groesse` exceeds `schirm`, because every candidate has already been
    // clamped.
    if (passt(geschoben) && !platz.intersects(fenster) && !platz.intersects(inhalt)) return geschoben;
  }
  // The fallback is the page view's bottom-right corner, `abstandPx` in from both edges.
  const QPoint innen(inhalt.right() + 1 - abstandPx - w, inhalt.bottom() + 1 - abstandPx - h);
  return aufSchirm(schirm, innen, groesse);
}

QPoint trefferFreierPlatz(const QRect& schirm, const QRect& inhalt, const QSize& groesse,
                          const std::vector<QRect>& treffer, int abstandPx) {
  const int w = groesse.width();
  const int h = groesse.height();
  const int links = inhalt.left() + abstandPx;
  const int rechts = inhalt.right() + 1 - abstandPx - w;
  const int oben = inhalt.top() + abstandPx;
  const int unten = inhalt.bottom() + 1 - abstandPx - h;
  QPoint bester;
  // The count starts one above any possible count, so the first corner always becomes the best.
  std::size_t wenigste = treffer.size() + 1;
  for (const QPoint ecke : {QPoint(rechts, unten), QPoint(rechts, oben), QPoint(links, unten), QPoint(links, oben)}) {
    const QPoint p = aufSchirm(schirm, ecke, groesse);
    const QRect platz(p, groesse);
    const auto bedeckt = static_cast<std::size_t>(
        std::count_if(treffer.begin(), treffer.end(), [&](const QRect& t) { return platz.intersects(t); }));
    // A strict less-than keeps the earlier corner on a tie.
    if (bedeckt < wenigste) {
      wenigste = bedeckt;
      bester = p;
    }
    // A corner that covers no match ends the search.
    if (bedeckt == 0) break;
  }
  return bester;
}

QRect aufSchirmHalten(const QRect& schirm, const QRect& rahmen, bool schrumpfen) {
  // An empty area leaves the frame as it is.
  if (schirm.isEmpty()) return rahmen;
  QSize groesse = rahmen.size();
  // boundedTo takes the smaller width and the smaller height separately.
  if (schrumpfen) groesse = groesse.boundedTo(schirm.size());
  QPoint ecke = aufSchirm(schirm, rahmen.topLeft(), groesse);
  // Larger than the area and not to be shrunk: its top-left corner (title bar, menu) stays reachable.
  ecke.setX(std::max(ecke.x(), schirm.left()));
  ecke.setY(std::max(ecke.y(), schirm.top()));
  return QRect(ecke, groesse);
}

}  // namespace pagora

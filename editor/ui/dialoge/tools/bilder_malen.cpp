// Draws the dialogs' pictures once: the strip of eight language flags (200 x 15, flag i at
// x = 25 i) and the wizard's picture (97 x 224). The PNGs it writes are kept in resources/.
// Run: QT_QPA_PLATFORM=offscreen dialoge_bilder_malen editor/ui/dialoge/resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

// Every flag painter draws in local coordinates from 0 to kB across and 0 to kH down.
// flaggenStreifen moves the origin for each flag.
constexpr int kB = 25;  // flag width
constexpr int kH = 15;  // flag height

// Horizontal stripes of the given colours and relative heights.
void streifen(QPainter& p, std::initializer_list<std::pair<QColor, int>> teile) {
  // Heights follow the shares. For example, shares 1, 2, 1 sum to 4 and give stripes 3.75, 7.5 and
  // 3.75 pixels high.
  int summe = 0;
  for (const auto& t : teile) summe += t.second;
  double y = 0;
  for (const auto& [farbe, anteil] : teile) {
    const double h = kH * anteil / static_cast<double>(summe);
    // Each stripe is filled half a pixel taller, while y only advances by h. The next stripe
    // paints over the overlap, so no gap shows at fractional edges.
    p.fillRect(QRectF(0, y, kB, h + 0.5), farbe);
    y += h;
  }
}

// Vertical bars of equal width.
void balken(QPainter& p, std::initializer_list<QColor> farben) {
  // With three colours, each bar is 25 / 3 ≈ 8.33 pixels wide.
  const double b = kB / static_cast<double>(farben.size());
  double x = 0;
  for (const auto& farbe : farben) {
    p.fillRect(QRectF(x, 0, b + 0.5, kH), farbe);
    x += b;
  }
}

// The ten points alternate between the outer and inner radius, 36 degrees apart, starting at -π/2.
// Since y grows downward, the first point is straight up, which gives an upright five-pointed
// star.
QPolygonF stern(QPointF mitte, double aussen, double innen) {
  QPolygonF punkte;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? aussen : innen;
    const double w = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    punkte << QPointF(mitte.x() + r * std::cos(w), mitte.y() + r * std::sin(w));
  }
  return punkte;
}

void englisch(QPainter& p) {
  const QColor blau(0x01, 0x21, 0x69), rot(0xc8, 0x10, 0x2e);
  p.fillRect(QRectF(0, 0, kB, kH), blau);
  // The wide white diagonals come first so the narrower red ones lie on top. In the same way, the
  // 5-pixel white cross bands sit under the 3-pixel red bands.
  p.setPen(QPen(Qt::white, 3.2));
  p.drawLine(QPointF(0, 0), QPointF(kB, kH));
  p.drawLine(QPointF(0, kH), QPointF(kB, 0));
  p.setPen(QPen(rot, 1.1));
  p.drawLine(QPointF(0, 0), QPointF(kB, kH));
  p.drawLine(QPointF(0, kH), QPointF(kB, 0));
  p.fillRect(QRectF(10, 0, 5, kH), Qt::white);
  p.fillRect(QRectF(0, 5, kB, 5), Qt::white);
  p.fillRect(QRectF(11, 0, 3, kH), rot);
  p.fillRect(QRectF(0, 6, kB, 3), rot);
}

void spanisch(QPainter& p) {
  streifen(p, {{QColor(0xaa, 0x15, 0x1b), 1}, {QColor(0xf1, 0xbf, 0x00), 2}, {QColor(0xaa, 0x15, 0x1b), 1}});
  // A plain shield where the arms stand.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xaa, 0x15, 0x1b));
  p.drawRoundedRect(QRectF(6, 5.2, 3.5, 4.6), 1, 1);
}

void esperanto(QPainter& p) {
  const QColor gruen(0x00, 0x99, 0x00);
  p.fillRect(QRectF(0, 0, kB, kH), gruen);
  // A white 8 x 8 square at the top left carries a green star.
  p.fillRect(QRectF(0, 0, 8, 8), Qt::white);
  p.setPen(Qt::NoPen);
  p.setBrush(gruen);
  p.drawPolygon(stern(QPointF(4, 4.3), 3.4, 1.4));
}

void portugiesisch(QPainter& p) {
  p.fillRect(QRectF(0, 0, 10, kH), QColor(0x04, 0x6a, 0x38));
  p.fillRect(QRectF(10, 0, kB - 10, kH), QColor(0xda, 0x29, 0x1c));
  p.setPen(QPen(QColor(0xff, 0xe9, 0x00), 1.2));
  p.setBrush(Qt::NoBrush);
  // The ring is centred at x = 10, on the border between the two coloured parts.
  p.drawEllipse(QPointF(10, 7.5), 3.6, 3.6);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(8.6, 5.6, 2.8, 3.6), 0.8, 0.8);
}

QImage flaggenStreifen() {
  // Eight flags of kB give a 200-pixel strip. The transparent ARGB fill keeps any pixel no flag
  // covers clear.
  QImage bild(8 * kB, kH, QImage::Format_ARGB32);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  const auto flagge = [&p](int i, auto malen) {
    // save and restore around the translation and clip make each flag start from the untouched
    // painter. Pens and brushes set by one painter therefore do not reach the next flag.
    p.save();
    p.translate(i * kB, 0);
    p.setClipRect(QRect(0, 0, kB, kH));
    malen(p);
    p.setClipping(false);
    // A thin grey frame keeps white flag parts apart from a white list.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    // Offsetting by 0.5 centres the 1-pixel pen on the outermost pixel rows and columns, so the
    // frame stays sharp and inside the flag.
    p.drawRect(QRectF(0.5, 0.5, kB - 1, kH - 1));
    p.restore();
  };
  flagge(0, englisch);
  flagge(1, [](QPainter& q) { streifen(q, {{Qt::black, 1}, {QColor(0xdd, 0x00, 0x00), 1}, {QColor(0xff, 0xce, 0x00), 1}}); });
  flagge(2, spanisch);
  flagge(3, [](QPainter& q) { balken(q, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xce, 0x2b, 0x37)}); });
  flagge(4, [](QPainter& q) { balken(q, {QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xed, 0x29, 0x39)}); });
  flagge(5, [](QPainter& q) { streifen(q, {{QColor(0xae, 0x1c, 0x28), 1}, {Qt::white, 1}, {QColor(0x21, 0x46, 0x8b), 1}}); });
  flagge(6, esperanto);
  flagge(7, portugiesisch);
  return bild;
}

// A stack of pages that a wand gathers into one file, on a calm gradient.
QImage wizardBild() {
  // RGB32 has no alpha. This is fine because the gradient fills every pixel.
  QImage bild(97, 224, QImage::Format_RGB32);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient verlauf(0, 0, 0, 224);
  verlauf.setColorAt(0.0, QColor(0x10, 0x2a, 0x5c));
  verlauf.setColorAt(1.0, QColor(0x1f, 0x7a, 0x8c));
  p.fillRect(bild.rect(), verlauf);

  // The pages are drawn from back (i = 3) to front (i = 0), so the white front page ends up on
  // top. Each page further back sits 6 pixels right and 7 up, with its top right corner cut off by
  // 10 pixels.
  for (int i = 3; i >= 0; --i) {
    const QRectF blatt(18 + i * 6, 40 - i * 7, 40, 52);
    QPainterPath pfad;
    pfad.moveTo(blatt.topLeft());
    pfad.lineTo(blatt.right() - 10, blatt.top());
    pfad.lineTo(blatt.right(), blatt.top() + 10);
    pfad.lineTo(blatt.bottomRight());
    pfad.lineTo(blatt.bottomLeft());
    pfad.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x2a, 0x5c), 1.2));
    p.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xd8, 0xe6, 0xf0));
    p.drawPath(pfad);
  }
  p.setPen(QPen(QColor(0x1f, 0x7a, 0x8c), 2));
  for (int zeile = 0; zeile < 4; ++zeile) {
    // Odd lines end 8 pixels earlier, at x = 42 instead of 50, so the text lines look ragged.
    p.drawLine(QPointF(24, 54 + zeile * 8), QPointF(50 - (zeile % 2) * 8, 54 + zeile * 8));
  }

  // Arrow down into one file.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf2, 0xb7, 0x05));
  QPolygonF pfeil;
  // The shaft is 12 pixels wide from y = 104 to 122. The head is 28 pixels wide with its tip at
  // (48, 138).
  pfeil << QPointF(42, 104) << QPointF(54, 104) << QPointF(54, 122) << QPointF(62, 122)
        << QPointF(48, 138) << QPointF(34, 122) << QPointF(42, 122);
  p.drawPolygon(pfeil);

  const QRectF datei(26, 146, 44, 54);
  p.setPen(QPen(QColor(0x10, 0x2a, 0x5c), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(datei, 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x2a, 0x5c));
  p.drawRoundedRect(QRectF(32, 154, 32, 38), 3, 3);
  p.setBrush(QColor(0xf2, 0xb7, 0x05));
  // The star is centred in the dark inner box: 32 + 32/2 = 48 across and 154 + 38/2 = 173 down.
  p.drawPolygon(stern(QPointF(48, 173), 11, 4.5));

  // A few sparkles.
  p.setBrush(QColor(0xff, 0xff, 0xff, 0xc0));
  p.drawPolygon(stern(QPointF(78, 24), 5, 1.8));
  p.drawPolygon(stern(QPointF(14, 120), 4, 1.5));
  p.drawPolygon(stern(QPointF(80, 140), 3.5, 1.3));
  return bild;
}

}  // namespace

int main(int argc, char** argv) {
  // A QGuiApplication exists before any painting; with the offscreen platform no display is
  // needed.
  QGuiApplication app(argc, argv);
  // The exit codes are 2 when no target folder is given, 1 when a save fails, and 0 on success.
  if (argc < 2) {
    return 2;
  }
  const QDir ziel(QString::fromLocal8Bit(argv[1]));
  // && stops at the first failure, so wizard.png is not written if the flag strip could not be
  // saved.
  const bool ok = flaggenStreifen().save(ziel.filePath("flaggen.png")) && wizardBild().save(ziel.filePath("wizard.png"));
  return ok ? 0 : 1;
}

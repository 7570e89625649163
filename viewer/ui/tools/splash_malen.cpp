// Draws the viewer's splash picture (235 x 142) once; the PNG it writes is kept in resources/.
// Run: QT_QPA_PLATFORM=offscreen splash_malen viewer/ui/resources/splash.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
  // A QGuiApplication must exist before fonts can be used to draw text.
  QGuiApplication app(argc, argv);
  // Returns 2 with no output path, 1 when saving fails, 0 on success.
  if (argc < 2) {
    return 2;
  }
  // The gradient fills every pixel, so the image's starting content never shows.
  QImage bild(235, 142, QImage::Format_RGB32);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);

  // Runs diagonally from the top-left to the bottom-right corner.
  QLinearGradient verlauf(0, 0, 235, 142);
  verlauf.setColorAt(0.0, QColor(0x10, 0x2a, 0x5c));
  verlauf.setColorAt(1.0, QColor(0x1f, 0x7a, 0x8c));
  p.fillRect(bild.rect(), verlauf);

  // Three stacked pages, the last one with a folded corner: a site bound into one file.
  for (int i = 2; i >= 0; --i) {
    // i = 2 is drawn first at (36, 18) and i = 0 last at (22, 30), so the front sheet covers the
    // other two; each sheet is 44 x 58.
    const QRectF blatt(22 + i * 7, 30 - i * 6, 44, 58);
    QPainterPath pfad;
    pfad.moveTo(blatt.topLeft());
    // The top-right corner is cut off 12 pixels each way to form the fold.
    pfad.lineTo(blatt.right() - 12, blatt.top());
    pfad.lineTo(blatt.right(), blatt.top() + 12);
    pfad.lineTo(blatt.bottomRight());
    pfad.lineTo(blatt.bottomLeft());
    pfad.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x2a, 0x5c), 1.5));
    p.setBrush(i == 0 ? QColor(0xff, 0xff, 0xff) : QColor(0xd8, 0xe6, 0xf0));
    p.drawPath(pfad);
  }
  p.setPen(QPen(QColor(0x1f, 0x7a, 0x8c), 2));
  for (int zeile = 0; zeile < 4; ++zeile) {
    // Four lines at y = 46, 55, 64 and 73; the second and fourth end at x = 48 instead of 56.
    p.drawLine(QPointF(29, 46 + zeile * 9), QPointF(56 - (zeile % 2) * 8, 46 + zeile * 9));
  }

  QFont titel(QStringLiteral("Sans Serif"), 26, QFont::Bold);
  p.setFont(titel);
  p.setPen(QColor(0xff, 0xff, 0xff));
  p.drawText(QRectF(88, 28, 140, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pagora"));

  QFont unter(QStringLiteral("Sans Serif"), 9);
  p.setFont(unter);
  p.setPen(QColor(0xd8, 0xe6, 0xf0));
  p.drawText(QRectF(90, 70, 140, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Starting..."));

  p.setPen(QPen(QColor(0xd8, 0xe6, 0xf0), 1));
  p.drawLine(QPointF(22, 112), QPointF(213, 112));
  // Painting is finished before the image is saved.
  p.end();
  return bild.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}

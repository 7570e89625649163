// Printing through Qt PDF: the web view lays the page out as PDF, each PDF page becomes a picture
// on a printer page, and header and footer are drawn as text beside it.
#include "drucken.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QWebEnginePage>

#include <algorithm>
#include <cmath>

namespace pagora {

namespace {

// Header and footer positions, in points from the page's edges: the header text's top 40 below
// the top, the footer text's bottom 20 below the footer strip's top; both 50 in from the sides.
constexpr double kSeitenRandPt = 50;
constexpr double kKopfObenPt = 40;
constexpr double kFussUntenPt = 20;
constexpr double kKopfFussStreifenMm = 22;
constexpr double kSeiteRandMm = 15;
constexpr int kSchriftPunkte = 8;
// Pages are rendered at no more than this resolution, so that a large page stays a few
// megabytes of memory.
constexpr int kHoechsteDpi = 300;

}  // namespace

QString druckDatum(const QDate& datum) { return datum.toString(QStringLiteral("dd.MM.yyyy")); }

QPageLayout druckLayout(const QPrinter& drucker) {
  QPageLayout layout = drucker.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMinimumMargins(QMarginsF());
  layout.setMargins(QMarginsF(kSeiteRandMm, kKopfFussStreifenMm, kSeiteRandMm, kKopfFussStreifenMm));
  return layout;
}

QString pdfDrucken(const QByteArray& pdf, QPrinter& drucker, int von, int bis, const DruckRahmen& rahmen,
                   const QString& druckerFehlerText) {
  QBuffer puffer;
  puffer.setData(pdf);
  puffer.open(QIODevice::ReadOnly);
  QPdfDocument dokument;
  dokument.load(&puffer);
  if (dokument.status() != QPdfDocument::Status::Ready || dokument.pageCount() < 1) {
    return druckerFehlerText;
  }
  const int erste = std::max(1, von);
  const int letzte = std::min(dokument.pageCount(), bis);
  if (erste > letzte) return QString();

  // The printer prints the whole paper; the PDF page (margins included) fills it.
  drucker.setFullPage(true);
  QPainter maler;
  if (!maler.begin(&drucker)) return druckerFehlerText;
  const QRectF papier = drucker.paperRect(QPrinter::DevicePixel);
  const double proPunkt = drucker.resolution() / 72.0;
  QFont schrift(QStringLiteral("sans-serif"));
  schrift.setStyleHint(QFont::SansSerif);
  schrift.setPointSize(kSchriftPunkte);
  const QString datum = druckDatum(rahmen.datum);
  const int dpi = std::min(drucker.resolution(), kHoechsteDpi);

  for (int nummer = erste; nummer <= letzte; ++nummer) {
    if (nummer > erste && !drucker.newPage()) {
      maler.end();
      return druckerFehlerText;
    }
    const int index = nummer - 1;
    const QSizeF punkte = dokument.pagePointSize(index);
    const QSize bildGroesse(static_cast<int>(std::lround(punkte.width() * dpi / 72.0)),
                            static_cast<int>(std::lround(punkte.height() * dpi / 72.0)));
    const QImage bild = dokument.render(index, bildGroesse);
    // Scaled to the paper's width, kept in proportion.
    const double massstab = papier.width() / std::max(1, bildGroesse.width());
    maler.drawImage(QRectF(0, 0, papier.width(), bildGroesse.height() * massstab), bild);

    maler.setFont(schrift);
    maler.setPen(Qt::black);
    maler.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF mass(schrift, &drucker);
    const double links = kSeitenRandPt * proPunkt;
    const double rechts = papier.width() - kSeitenRandPt * proPunkt;
    const double kopfOben = kKopfObenPt * proPunkt;
    maler.drawText(QPointF(links, kopfOben + mass.ascent()), rahmen.titel);
    const QString seitenNummer = QString::number(nummer);
    maler.drawText(QPointF(rechts - mass.horizontalAdvance(seitenNummer), kopfOben + mass.ascent()),
                   seitenNummer);
    const double fussStreifen = papier.height() - kKopfFussStreifenMm / 25.4 * drucker.resolution();
    maler.drawText(QPointF(links, fussStreifen + kFussUntenPt * proPunkt - mass.descent()), datum);
  }
  if (!maler.end()) return druckerFehlerText;
  return QString();
}

void seiteDrucken(QWebEnginePage* seite, QPrinter* drucker, int von, int bis, DruckRahmen rahmen,
                  const QString& druckerFehlerText, std::function<void(const QString& fehler)> fertig) {
  seite->printToPdf(
      [drucker, von, bis, rahmen = std::move(rahmen), druckerFehlerText,
       fertig = std::move(fertig)](const QByteArray& pdf) {
        fertig(pdfDrucken(pdf, *drucker, von, bis, rahmen, druckerFehlerText));
      },
      druckLayout(*drucker));
}

}  // namespace pagora

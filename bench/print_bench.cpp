// Printing a long real page to PDF, the old way against the new, in one run: the engine lays the
// page out as PDF once per round (timed on its own, the same for both), then
//  - old: every PDF page rendered at 300 dpi onto a PDF printer, header and footer drawn beside
//    the picture (the viewer's earlier printing);
//  - new: header and footer laid over the engine's vector pages with qpdf (pdfMitKopfUndFuss).
// Prints pages per second of each whole job (layout + composition) and output bytes per page.
// Plain timed program; the page is loaded before any timing. Run by bench/print_bench.sh.
//
// Usage: print_bench PAGE.html [ROUNDS]
#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "drucken.h"
#include "sprach_datum.h"

namespace {

using Uhr = std::chrono::steady_clock;
double sekunden(Uhr::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The viewer's earlier printing, kept here as the measured peer: each PDF page becomes a picture
// of at most 300 dpi on the printer page, header and footer drawn as text beside it.
bool alsBilderDrucken(const QByteArray& pdf, QPrinter& drucker, const pagora::DruckRahmen& rahmen) {
  QBuffer puffer;
  puffer.setData(pdf);
  puffer.open(QIODevice::ReadOnly);
  QPdfDocument dokument;
  dokument.load(&puffer);
  if (dokument.status() != QPdfDocument::Status::Ready) return false;
  drucker.setFullPage(true);
  QPainter maler;
  if (!maler.begin(&drucker)) return false;
  const QRectF papier = drucker.paperRect(QPrinter::DevicePixel);
  const double proPunkt = drucker.resolution() / 72.0;
  QFont schrift(QStringLiteral("sans-serif"));
  schrift.setPointSize(8);
  const int dpi = std::min(drucker.resolution(), 300);
  for (int index = 0; index < dokument.pageCount(); ++index) {
    if (index > 0 && !drucker.newPage()) return false;
    const QSizeF punkte = dokument.pagePointSize(index);
    const QSize groesse(static_cast<int>(std::lround(punkte.width() * dpi / 72.0)),
                        static_cast<int>(std::lround(punkte.height() * dpi / 72.0)));
    const QImage bild = dokument.render(index, groesse);
    const double massstab = papier.width() / std::max(1, groesse.width());
    maler.drawImage(QRectF(0, 0, papier.width(), groesse.height() * massstab), bild);
    maler.setFont(schrift);
    const QFontMetricsF mass(schrift, &drucker);
    maler.drawText(QPointF(50 * proPunkt, 40 * proPunkt + mass.ascent()), rahmen.titel);
    const QString nummer = QString::number(index + 1);
    maler.drawText(QPointF(papier.width() - 50 * proPunkt - mass.horizontalAdvance(nummer),
                           40 * proPunkt + mass.ascent()),
                   nummer);
    maler.drawText(QPointF(50 * proPunkt, papier.height() - 22 / 25.4 * drucker.resolution() +
                                              20 * proPunkt - mass.descent()),
                   rahmen.datum);
  }
  return maler.end();
}

QByteArray layoutPdf(QWebEnginePage& seite, const QPrinter& drucker) {
  QByteArray pdf;
  QEventLoop warten;
  seite.printToPdf(
      [&](const QByteArray& daten) {
        pdf = daten;
        warten.quit();
      },
      pagora::druckLayout(drucker));
  warten.exec();
  return pdf;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: print_bench PAGE.html [ROUNDS]\n");
    return 2;
  }
  const QString pfad = QString::fromLocal8Bit(argv[1]);
  const int runden = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QWebEnginePage seite;
  seite.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  bool geladen = false;
  {
    QEventLoop warten;
    QObject::connect(&seite, &QWebEnginePage::loadFinished, &warten, [&](bool ok) {
      geladen = ok;
      warten.quit();
    });
    seite.load(QUrl::fromLocalFile(QFileInfo(pfad).absoluteFilePath()));
    warten.exec();
  }
  if (!geladen) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  const pagora::DruckRahmen rahmen{seite.title(), pagora::datumInSprache(QDate::currentDate(), 0),
                                   QStringLiteral("page %s of %s")};
  QTemporaryDir ordner;
  QPrinter vorlage(QPrinter::HighResolution);
  vorlage.setPageSize(QPageSize(QPageSize::A4));

  std::vector<double> layoutZeiten, altZeiten, neuZeiten;
  qint64 altBytes = 0, neuBytes = 0;
  int seiten = 0;
  for (int r = 0; r < runden; ++r) {
    auto anfang = Uhr::now();
    const QByteArray pdf = layoutPdf(seite, vorlage);
    layoutZeiten.push_back(sekunden(Uhr::now() - anfang));

    const QString altDatei = ordner.filePath(QStringLiteral("alt.pdf"));
    QPrinter alt(QPrinter::HighResolution);
    alt.setPageSize(QPageSize(QPageSize::A4));
    alt.setOutputFormat(QPrinter::PdfFormat);
    alt.setOutputFileName(altDatei);
    anfang = Uhr::now();
    if (!alsBilderDrucken(pdf, alt, rahmen)) return 1;
    altZeiten.push_back(sekunden(Uhr::now() - anfang));
    altBytes = QFileInfo(altDatei).size();

    anfang = Uhr::now();
    const std::optional<QByteArray> neu = pagora::pdfMitKopfUndFuss(pdf, 1, 9999, rahmen);
    if (!neu) return 1;
    QFile neuDatei(ordner.filePath(QStringLiteral("neu.pdf")));
    if (!neuDatei.open(QIODevice::WriteOnly) || neuDatei.write(*neu) != neu->size()) return 1;
    neuDatei.close();
    neuZeiten.push_back(sekunden(Uhr::now() - anfang));
    neuBytes = neu->size();

    QPdfDocument zaehlen;
    zaehlen.load(neuDatei.fileName());
    seiten = zaehlen.pageCount();
  }
  const double layout = median(layoutZeiten);
  const double alt = median(altZeiten);
  const double neu = median(neuZeiten);
  std::printf("page: %s (%d A4 pages), %d rounds, medians\n", argv[1], seiten, runden);
  std::printf("engine layout to PDF:         %8.3f s\n", layout);
  std::printf("old (300 dpi pictures): compose %8.3f s, job %6.2f pages/s, %10.0f bytes/page\n", alt,
              seiten / (layout + alt), static_cast<double>(altBytes) / std::max(1, seiten));
  std::printf("new (vector, qpdf):     compose %8.3f s, job %6.2f pages/s, %10.0f bytes/page\n", neu,
              seiten / (layout + neu), static_cast<double>(neuBytes) / std::max(1, seiten));
  std::printf("new/old: %.1fx pages/s, %.3fx bytes\n", (layout + alt) / (layout + neu),
              static_cast<double>(neuBytes) / static_cast<double>(std::max<qint64>(1, altBytes)));
  return 0;
}

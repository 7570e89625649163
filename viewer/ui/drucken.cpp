// Printing in vector: the engine lays the page out as PDF, qpdf lays a header and footer drawn by
// Qt's PDF writer over each page, and the result goes to a file or through CUPS to a printer.
#include "drucken.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QThread>
#include <QWebEnginePage>

#include <cups/cups.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "sprach_datum.h"

namespace pagora {

namespace {

// Header and footer positions, in points from the page's edges: the header text's top 40 below
// the top, the footer text's bottom 20 below the footer strip's top; both 50 in from the sides.
constexpr double kSeitenRandPt = 50;
constexpr double kKopfObenPt = 40;
constexpr double kFussUntenPt = 20;
// Reserved above and below each page, both as the layout's margins and as the footer strip's
// height: 22 mm is 22 × 72 / 25.4 ≈ 62.4 points.
constexpr double kKopfFussStreifenMm = 22;
constexpr double kSeiteRandMm = 15;
// About 2.835 points per millimetre, since a point is 1/72 inch and an inch is 25.4 mm.
constexpr double kPunkteProMm = 72.0 / 25.4;
constexpr int kSchriftPunkte = 8;
// CUPS takes a document in pieces of this size.
constexpr qsizetype kCupsStueckBytes = 64 * 1024;

// One PDF page per entry of `groessen` (in points), blank but for the header (the title) and the
// footer (the date, and the page's number from `ersteNummer` on of `seitenAnzahl`).
QByteArray kopfUndFussZeichnen(const std::vector<QSizeF>& groessen, int ersteNummer, int seitenAnzahl,
                               const DruckRahmen& rahmen) {
  QByteArray pdf;
  QBuffer puffer(&pdf);
  puffer.open(QIODevice::WriteOnly);
  QPdfWriter schreiber(&puffer);
  schreiber.setResolution(72);  // painter units are points
  schreiber.setCreator(QStringLiteral("Pagora"));
  const auto seiteEinstellen = [&](const QSizeF& groesse) {
    schreiber.setPageLayout(QPageLayout(
        QPageSize(groesse, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point, QMarginsF()));
  };
  // The first page's size is set before the painter starts, because the painter's start opens that
  // first page; `groessen` must not be empty, which pdfMitKopfUndFuss ensures by returning before
  // the call when its range is empty.
  seiteEinstellen(groessen.front());
  QPainter maler(&schreiber);
  QFont schrift(QStringLiteral("sans-serif"));
  schrift.setStyleHint(QFont::SansSerif);
  schrift.setPointSizeF(kSchriftPunkte);
  const QString& datum = rahmen.datum;
  for (std::size_t i = 0; i < groessen.size(); ++i) {
    // From the second page on, the layout is set before newPage so that the new page takes its own
    // size.
    if (i > 0) {
      seiteEinstellen(groessen[i]);
      schreiber.newPage();
    }
    maler.setFont(schrift);
    maler.setPen(Qt::black);
    // Measured against the writer, so that ascent, descent and advance come out in its 72-dpi
    // points.
    const QFontMetricsF mass(maler.font(), &schreiber);
    const double breite = groessen[i].width();
    const double hoehe = groessen[i].height();
    // The header's top sits 40 points below the edge, so its baseline is 40 plus the ascent: with
    // an ascent of 7.5, it is at 47.5.
    const double grundlinie = kKopfObenPt + mass.ascent();
    maler.drawText(QPointF(kSeitenRandPt, grundlinie), rahmen.titel);
    const double fussStreifen = hoehe - kKopfFussStreifenMm * kPunkteProMm;
    // The footer text's bottom is 20 points into the strip, so the baseline is raised by the
    // descent: an A4 height of 841.9 gives a strip top of 779.5, and with a descent of 2 the
    // baseline lands at 797.5.
    const double fussLinie = fussStreifen + kFussUntenPt - mass.descent();
    maler.drawText(QPointF(kSeitenRandPt, fussLinie), datum);
    // Numbers count from `ersteNummer`, so printing pages 3 to 5 of 9 gives 3, 4 and 5, each
    // against the whole document's 9.
    const QString nummer = textMitWerten(
        rahmen.seitenMuster, {QString::number(ersteNummer + static_cast<int>(i)), QString::number(seitenAnzahl)});
    // Right-aligned: the text ends 50 points in from the right edge.
    maler.drawText(QPointF(breite - kSeitenRandPt - mass.horizontalAdvance(nummer), fussLinie), nummer);
  }
  // Ending the painter finishes the PDF in `pdf` before it is returned.
  maler.end();
  return pdf;
}

// A box's corners may come in either order, so the absolute differences give a positive size.
QSizeF groesse(const QPDFObjectHandle::Rectangle& r) {
  return QSizeF(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly));
}

// The paper's name as CUPS knows it: the standard name, else its size in points.
std::string papierName(const QPageSize& papier) {
  // A custom paper goes by its rounded size: 8.5 × 11 inches becomes "Custom.612x792".
  if (papier.id() != QPageSize::Custom && !papier.key().isEmpty()) return papier.key().toStdString();
  const QSizeF punkte = papier.size(QPageSize::Point);
  return "Custom." + std::to_string(std::lround(punkte.width())) + "x" +
         std::to_string(std::lround(punkte.height()));
}

// QSaveFile replaces the target only on commit, after every byte was written; a failed write
// leaves any existing file as it was.
bool dateiSchreiben(const QString& pfad, const QByteArray& daten) {
  QSaveFile datei(pfad);
  return datei.open(QIODevice::WriteOnly) && datei.write(daten) == daten.size() && datei.commit();
}

}  // namespace

QPageLayout druckLayout(const QPrinter& drucker) {
  QPageLayout layout = drucker.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  // With the printer's minimum margins cleared, the margins below are kept as given instead of
  // being raised to them.
  layout.setMinimumMargins(QMarginsF());
  // 15 mm at the sides and 22 mm above and below: the engine lays the page out inside, leaving the
  // strips the overlay draws into.
  layout.setMargins(QMarginsF(kSeiteRandMm, kKopfFussStreifenMm, kSeiteRandMm, kKopfFussStreifenMm));
  return layout;
}

std::optional<QByteArray> pdfMitKopfUndFuss(const QByteArray& pdf, int von, int bis,
                                            const DruckRahmen& rahmen) {
  try {
    QPDF dokument;
    dokument.setSuppressWarnings(true);
    dokument.processMemoryFile("page.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFPageDocumentHelper seitenHelfer(dokument);
    std::vector<QPDFPageObjectHelper> seiten = seitenHelfer.getAllPages();
    if (seiten.empty()) return std::nullopt;
    // Clamped to the document: with 5 pages, 0 to 99 becomes 1 to 5, while 6 to 9 leaves erste 6
    // above letzte 5 and gives the empty array.
    const int erste = std::max(1, von);
    const int letzte = std::min(static_cast<int>(seiten.size()), bis);
    if (erste > letzte) return QByteArray();

    std::vector<QSizeF> groessen;
    for (int n = erste; n <= letzte; ++n) {
      // Sizes come from each page's trim box, which is also where the overlay is placed below.
      groessen.push_back(groesse(seiten[static_cast<std::size_t>(n - 1)].getTrimBox().getArrayAsRectangle()));
    }
    const QByteArray ueber = kopfUndFussZeichnen(groessen, erste, static_cast<int>(seiten.size()), rahmen);
    QPDF ueberlagerung;
    ueberlagerung.setSuppressWarnings(true);
    ueberlagerung.processMemoryFile("header.pdf", ueber.constData(), static_cast<size_t>(ueber.size()));
    std::vector<QPDFPageObjectHelper> ueberSeiten = QPDFPageDocumentHelper(ueberlagerung).getAllPages();
    // The loop below pairs each kept page with one overlay page, so the counts must match.
    if (ueberSeiten.size() != groessen.size()) return std::nullopt;

    // The loop walks the list taken before any removal; pages outside the range are dropped from
    // the document.
    for (std::size_t i = 0; i < seiten.size(); ++i) {
      const int nummer = static_cast<int>(i) + 1;
      QPDFPageObjectHelper& seite = seiten[i];
      if (nummer < erste || nummer > letzte) {
        seitenHelfer.removePage(seite);
        continue;
      }
      // The overlay page, turned into a form XObject, is copied into this document; kept page
      // `nummer` takes overlay page `nummer - erste`.
      QPDFObjectHandle form = dokument.copyForeignObject(
          ueberSeiten[static_cast<std::size_t>(nummer - erste)].getFormXObjectForPage());
      // The second argument asks for a copy when the resources are shared with other pages, so the
      // name added here reaches only this page.
      QPDFObjectHandle resourcen = seite.getAttribute("/Resources", true);
      if (!resourcen.isDictionary()) {
        resourcen = QPDFObjectHandle::newDictionary();
        seite.getObjectHandle().replaceKey("/Resources", resourcen);
      }
      QPDFObjectHandle xobjekte = resourcen.getKey("/XObject");
      if (!xobjekte.isDictionary()) {
        xobjekte = QPDFObjectHandle::newDictionary();
        resourcen.replaceKey("/XObject", xobjekte);
      }
      int suffix = 1;
      // A name beginning /PgHF that none of the page's resources uses; `suffix` is both the
      // starting number and the one taken.
      const std::string name = resourcen.getUniqueResourceName("/PgHF", suffix);
      xobjekte.replaceKey(name, form);
      // The returned content operators draw the form scaled and moved onto the page's trim box.
      const std::string setzen =
          seite.placeFormXObject(form, name, seite.getTrimBox().getArrayAsRectangle());
      // The page's own drawing is fenced in, so that nothing of its state moves the overlay.
      seite.addPageContents(QPDFObjectHandle::newStream(&dokument, "q\n"), true);
      // After the page's state is restored, the overlay is drawn last, above the page's content.
      seite.addPageContents(QPDFObjectHandle::newStream(&dokument, "\nQ\n" + setzen + "\n"), false);
    }
    QPDFWriter schreiber(dokument);
    schreiber.setOutputMemory();
    // Object streams are generated, which usually makes the written file smaller.
    schreiber.setObjectStreamMode(qpdf_o_generate);
    schreiber.write();
    const std::shared_ptr<Buffer> ergebnis = schreiber.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(ergebnis->getBuffer()),
                      static_cast<qsizetype>(ergebnis->getSize()));
  } catch (const std::exception&) {
    return std::nullopt;  // a PDF qpdf cannot read or write
  }
}

std::string cupsSeiten(int duplex, bool quer) {
  switch (duplex) {
    case QPrinter::DuplexLongSide:
      return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
      return "two-sided-short-edge";
    case QPrinter::DuplexAuto:
      // Auto follows the orientation: a landscape page turns on the short edge.
      return quer ? "two-sided-short-edge" : "two-sided-long-edge";
    default:
      return "one-sided";
  }
}

std::vector<CupsOption> cupsOptionen(const QPrinter& drucker) {
  std::vector<CupsOption> o;
  // At least one copy is asked for, even when the printer reports fewer.
  o.push_back({"copies", std::to_string(std::max(1, drucker.copyCount()))});
  o.push_back({"collate", drucker.collateCopies() ? "true" : "false"});
  o.push_back({"media", papierName(drucker.pageLayout().pageSize())});
  o.push_back({"sides", cupsSeiten(drucker.duplex(),
                                    drucker.pageLayout().orientation() == QPageLayout::Landscape)});
  // Colour is only ever turned off; otherwise the printer's own default stays.
  if (drucker.colorMode() == QPrinter::GrayScale) o.push_back({"print-color-mode", "monochrome"});
  return o;
}

QString cupsDrucken(const QByteArray& pdf, const QString& drucker, const QString& titel,
                    const std::vector<CupsOption>& optionen) {
  cups_option_t* liste = nullptr;
  int anzahl = 0;
  // cupsAddOption returns the new count and may move the list; it is freed once at the end.
  for (const CupsOption& o : optionen) anzahl = cupsAddOption(o.name.c_str(), o.wert.c_str(), anzahl, &liste);
  QByteArray ziel = drucker.toUtf8();
  if (ziel.isEmpty()) {
    cups_dest_t* ziele = nullptr;
    const int zieleAnzahl = cupsGetDests2(CUPS_HTTP_DEFAULT, &ziele);
    // The name is copied before the destination list is freed.
    if (cups_dest_t* standard = cupsGetDest(nullptr, nullptr, zieleAnzahl, ziele)) ziel = standard->name;
    cupsFreeDests(zieleAnzahl, ziele);
  }
  const QByteArray name = titel.toUtf8();
  QString fehler;
  const auto scheitern = [&] { fehler = QString::fromUtf8(cupsLastErrorString()); };
  // With no destination there is no job; the error falls back to "no printer" when CUPS gives no
  // message.
  const int auftrag = ziel.isEmpty() ? 0
                                     : cupsCreateJob(CUPS_HTTP_DEFAULT, ziel.constData(),
                                                     name.constData(), anzahl, liste);
  if (auftrag == 0) {
    scheitern();
    if (fehler.isEmpty()) fehler = QStringLiteral("no printer");
  } else if (cupsStartDocument(CUPS_HTTP_DEFAULT, ziel.constData(), auftrag, name.constData(),
                               CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
    scheitern();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, ziel.constData(), auftrag, 0);
  } else {
    bool geschrieben = true;
    // Sent in 64 KiB pieces, stopping at the first refused one: 150000 bytes go as 65536, 65536
    // and 18928.
    for (qsizetype ab = 0; ab < pdf.size() && geschrieben; ab += kCupsStueckBytes) {
      const qsizetype stueck = std::min(kCupsStueckBytes, pdf.size() - ab);
      geschrieben = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + ab,
                                         static_cast<size_t>(stueck)) == HTTP_STATUS_CONTINUE;
    }
    // The document is finished even after a failed write; any status above
    // IPP_STATUS_OK_CONFLICTING counts as a failure and cancels the job.
    const ipp_status_t ende = cupsFinishDocument(CUPS_HTTP_DEFAULT, ziel.constData());
    if (!geschrieben || ende > IPP_STATUS_OK_CONFLICTING) {
      scheitern();
      cupsCancelJob2(CUPS_HTTP_DEFAULT, ziel.constData(), auftrag, 0);
    }
  }
  cupsFreeOptions(anzahl, liste);
  return fehler;
}

void seiteDrucken(QWebEnginePage* seite, QObject* kontext, const QPrinter& drucker, int von,
                  int bis, DruckRahmen rahmen, const QString& druckerFehlerText,
                  std::function<void(const QString& fehler)> fertig) {
  // What the worker needs of the printer, read now: the printer itself stays on this thread.
  const bool inDatei = drucker.outputFormat() == QPrinter::PdfFormat;
  const QString datei = drucker.outputFileName();
  const QString druckerName = drucker.printerName();
  const std::vector<CupsOption> optionen = cupsOptionen(drucker);
  // The guarded pointer turns null once `kontext` is destroyed, which the callback checks first.
  QPointer<QObject> empfaenger(kontext);
  seite->printToPdf(
      [empfaenger, von, bis, rahmen = std::move(rahmen), druckerFehlerText, inDatei, datei,
       druckerName, optionen, fertig = std::move(fertig)](const QByteArray& pdf) {
        if (!empfaenger) return;
        const std::optional<QByteArray> fertigesPdf = pdfMitKopfUndFuss(pdf, von, bis, rahmen);
        if (!fertigesPdf) {
          fertig(druckerFehlerText);
          return;
        }
        if (fertigesPdf->isEmpty()) {
          fertig(QString());  // the range holds no page
          return;
        }
        if (inDatei) {
          fertig(dateiSchreiben(datei, *fertigesPdf) ? QString() : druckerFehlerText);
          return;
        }
        // CUPS may take its time (a printer on the network): the window goes on meanwhile.
        auto fehler = std::make_shared<QString>();
        // The PDF is copied into the thread's function, so it outlives this callback.
        QThread* faden = QThread::create([fehler, daten = *fertigesPdf, druckerName,
                                          titel = rahmen.titel, optionen] {
          *fehler = cupsDrucken(daten, druckerName, titel, optionen);
        });
        // Reported on the receiver's thread, and not at all once it is gone.
        QObject::connect(faden, &QThread::finished, empfaenger.data(),
                         [fehler, druckerFehlerText, fertig] {
                           fertig(fehler->isEmpty() ? QString() : druckerFehlerText);
                         });
        // The thread object deletes itself when done, also when the receiver is already gone and
        // nothing is reported.
        QObject::connect(faden, &QThread::finished, faden, &QObject::deleteLater);
        faden->start();
      },
      druckLayout(drucker));
}

}  // namespace pagora

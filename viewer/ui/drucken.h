// Printing a page view in vector: the engine's PDF of the page, header and footer laid over each
// page with qpdf, the result written to a PDF file or sent to a printer through CUPS.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;
class QPrinter;
class QWebEnginePage;

namespace pagora {

// What is written around each printed page.
struct DruckRahmen {
  QString titel;         // header, left
  QString datum;         // footer, left: the date as the interface language writes it
  QString seitenMuster;  // footer, beside the date: "page %s of %s" in the interface language
};

// The page layout the page is laid out in for `drucker`: its paper and orientation, with room
// above and below for header and footer.
QPageLayout druckLayout(const QPrinter& drucker);

// Pages `von` to `bis` (from 1, clamped to the document) of the PDF document `pdf`, each with
// the header (the title) and the footer (the date at the left, "page X of N" at the right: the
// page's own number and the document's page count) laid over it as text, drawn by Qt's PDF writer and placed as a form XObject with qpdf: the page's
// own content stays as it is, vector and searchable. Nothing when `pdf` cannot be read or has
// no pages; an empty array when the range holds no page.
std::optional<QByteArray> pdfMitKopfUndFuss(const QByteArray& pdf, int von, int bis,
                                            const DruckRahmen& rahmen);

// A CUPS job option (name and value as lpr's -o takes them).
struct CupsOption {
  std::string name;
  std::string wert;
  bool operator==(const CupsOption&) const = default;
};

// CUPS's "sides" for a two-sided choice of the print dialog ("auto" follows the orientation).
std::string cupsSeiten(int duplex, bool quer);

// The options of the print dialog's choice in `drucker` that the PDF does not already carry:
// copies and collation, the paper, two-sided printing and grey scale.
std::vector<CupsOption> cupsOptionen(const QPrinter& drucker);

// Sends `pdf` as one job named `titel` to the CUPS destination `drucker` (empty: the default
// destination) with `optionen`. Blocks until CUPS has the document. Returns CUPS's message when
// it refused, else an empty text.
QString cupsDrucken(const QByteArray& pdf, const QString& drucker, const QString& titel,
                    const std::vector<CupsOption>& optionen);

// Lays out `seite` as PDF for `drucker` and prints its pages `von` to `bis`: into the printer's
// output file when it prints to a file, else through CUPS (on a worker thread, so that the window
// stays responsive). `fertig` receives an empty text on success or `druckerFehlerText` when the
// PDF could not be made or delivered; it runs on `kontext`'s thread and not at all once
// `kontext` is gone. The printer is read before this returns.
void seiteDrucken(QWebEnginePage* seite, QObject* kontext, const QPrinter& drucker, int von,
                  int bis, DruckRahmen rahmen, const QString& druckerFehlerText,
                  std::function<void(const QString& fehler)> fertig);

}  // namespace pagora

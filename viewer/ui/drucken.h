// Printing a page view: the page as PDF, its pages rendered onto a printer with header and footer.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;
class QWebEnginePage;

namespace pagora {

// What is written around each printed page.
struct DruckRahmen {
  QString titel;  // header, left
  QDate datum;    // footer, as dd.MM.yyyy
};

// The header and footer's date: two-digit day and month, four-digit year, full stops, whatever
// the desktop's date format.
QString druckDatum(const QDate& datum);

// The page layout the page is laid out in for `drucker`: its paper and orientation, with room
// above and below for header and footer.
QPageLayout druckLayout(const QPrinter& drucker);

// Renders pages `von` to `bis` (from 1; clamped to the document) of the PDF document `pdf` onto
// `drucker`, one printer page each, with the header (title at the left, the page number at the
// right) and the footer (the date). Returns an empty text on success, else why the printer
// failed (it could not be started, or refused a page); a PDF that cannot be read counts as that
// too. The printer is finished either way.
QString pdfDrucken(const QByteArray& pdf, QPrinter& drucker, int von, int bis, const DruckRahmen& rahmen,
                   const QString& druckerFehlerText);

// Lays out `seite` as PDF for `drucker` and prints its pages `von` to `bis` through pdfDrucken;
// `fertig` receives pdfDrucken's result once done (the page is laid out asynchronously). The
// printer must live until then.
void seiteDrucken(QWebEnginePage* seite, QPrinter* drucker, int von, int bis, DruckRahmen rahmen,
                  const QString& druckerFehlerText, std::function<void(const QString& fehler)> fertig);

}  // namespace pagora

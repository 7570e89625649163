/*
 * Prints a page to PDF through the engine's callback, pumping events until it arrives or 20
 * seconds pass, and reads back the names after each /BaseFont, with a six-capital subset prefix
 * stripped.
 */
#include "pdf_schriften.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>

namespace pagora::test {

QByteArray pdfVon(QWebEnginePage* page) {
  QByteArray pdf;
  bool fertig = false;
  page->printToPdf([&](const QByteArray& daten) {
    pdf = daten;
    fertig = true;
  });
  if (!QTest::qWaitFor([&] { return fertig; }, 20000)) return {};
  return pdf;
}

QSet<QString> pdfSchriften(QWebEnginePage* page) {
  const QByteArray pdf = pdfVon(page);
  if (pdf.isEmpty()) return {};
  QSet<QString> namen;
  static const QRegularExpression kFont(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/<>\\[\\]]+)"));
  // Latin-1 maps each PDF byte to one character, so binary streams cannot break the decoding.
  auto it = kFont.globalMatch(QString::fromLatin1(pdf));
  while (it.hasNext()) namen.insert(it.next().captured(1));
  return namen;
}

}  // namespace pagora::test

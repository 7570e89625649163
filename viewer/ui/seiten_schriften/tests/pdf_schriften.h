// For the font tests of the viewer and the editor preview: which fonts a page really draws.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

class QWebEnginePage;

namespace pagora::test {

// `page` printed to PDF by the engine; empty when printing fails.
QByteArray pdfVon(QWebEnginePage* page);

// The fonts of `page`'s PDF, without the subset prefix ("ABCDEF+"); empty when printing fails.
QSet<QString> pdfSchriften(QWebEnginePage* page);

}  // namespace pagora::test

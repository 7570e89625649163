// File links in served pages, turned into links of the container's scheme.
#include "datei_links.h"

#include <QRegularExpression>
#include <QString>

#include "ascii.h"
#include "seiten_anfrage.h"

namespace pagora {

namespace {

// A quick look before the page is copied: is "file:" anywhere in it, in any case?
bool hatDateiLink(const QByteArray& seite) {
  const char* d = seite.constData();
  for (qsizetype pos = seite.indexOf(':', 4); pos >= 0; pos = seite.indexOf(':', pos + 1)) {
    if (kleinZeichen(d[pos - 4]) == 'f' && kleinZeichen(d[pos - 3]) == 'i' &&
        kleinZeichen(d[pos - 2]) == 'l' && kleinZeichen(d[pos - 1]) == 'e') {
      return true;
    }
  }
  return false;
}

}  // namespace

QByteArray dateiLinksUmschreiben(const QByteArray& seite) {
  if (!hatDateiLink(seite)) return seite;
  // Read as Latin-1, which maps every byte to one character and back unchanged.
  const QString text = QString::fromLatin1(seite);
  static const QRegularExpression kLink(
      QStringLiteral("(<(?:a|area)\\b[^>]*?\\bhref\\s*=\\s*[\"']?\\s*)file:(?://localhost(?=/)|//(?=/)|(?=/(?!/)))"),
      QRegularExpression::CaseInsensitiveOption);
  const QString ersatz = QStringLiteral("%1://%2").arg(QLatin1String(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())),
                                                       QLatin1String(kPgxHost.data(), static_cast<qsizetype>(kPgxHost.size())));
  QString ergebnis;
  ergebnis.reserve(text.size() + 64);
  qsizetype bis = 0;
  auto it = kLink.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    ergebnis += QStringView(text).mid(bis, m.capturedStart() - bis);
    ergebnis += m.captured(1);
    ergebnis += ersatz;
    bis = m.capturedEnd();
  }
  if (bis == 0) return seite;
  ergebnis += QStringView(text).mid(bis);
  return ergebnis.toLatin1();
}

}  // namespace pagora

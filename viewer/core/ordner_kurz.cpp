// Shortened folders for menu entries.
#include "ordner_kurz.h"

#include <QFileInfo>

#include <algorithm>

namespace pagora {

namespace {

constexpr int kWenigstensZeichen = 5;
const QChar kAuslassung(0x2026);

}  // namespace

QString ordnerKurz(const QString& ordner, const QString& heimOrdner, int hoechstensZeichen) {
  QString text = ordner;
  if (!heimOrdner.isEmpty() && heimOrdner != QLatin1String("/")) {
    if (text == heimOrdner) {
      text = QStringLiteral("~");
    } else if (text.startsWith(heimOrdner + QLatin1Char('/'))) {
      text = QLatin1Char('~') + text.mid(heimOrdner.size());
    }
  }
  const qsizetype hoechstens = std::max(hoechstensZeichen, kWenigstensZeichen);
  if (text.size() <= hoechstens) return text;
  // Room for both ends beside the ellipsis; the end gets the larger half, and the folder's own
  // name whole when it fits in it.
  const qsizetype platz = hoechstens - 1;
  qsizetype hinten = platz - platz / 2;
  const qsizetype letzterStrich = text.lastIndexOf(QLatin1Char('/'));
  if (letzterStrich >= 0 && text.size() - letzterStrich <= platz - 1) {
    hinten = std::max(hinten, text.size() - letzterStrich);
  }
  const qsizetype vorne = platz - hinten;
  return text.left(vorne) + kAuslassung + text.right(hinten);
}

QString letzteDateiEintrag(const QString& pfad, const QString& heimOrdner) {
  const QFileInfo datei(pfad);
  QString eintrag = datei.fileName() + QLatin1Char('\t') + ordnerKurz(datei.absolutePath(), heimOrdner);
  return eintrag.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace pagora

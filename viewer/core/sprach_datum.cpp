// Dates and numbers in the viewer's languages.
#include "sprach_datum.h"

#include <QStringList>

namespace pagora {

QLocale sprachLocale(int sprachIndex) {
  // Index 0 and any index not listed fall back to US English.
  switch (sprachIndex) {
    case 1: return QLocale(QLocale::German, QLocale::Germany);
    case 2: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3: return QLocale(QLocale::Italian, QLocale::Italy);
    case 4: return QLocale(QLocale::French, QLocale::France);
    case 5: return QLocale(QLocale::Dutch, QLocale::Netherlands);
    case 6: return QLocale(QLocale::Esperanto, QLocale::World);
    case 7: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    default: return QLocale(QLocale::English, QLocale::UnitedStates);
  }
}

QString datumInSprache(const QDate& datum, int sprachIndex) {
  const QLocale locale = sprachLocale(sprachIndex);
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // Short formats often write the year with two digits; a printout keeps all four.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return locale.toString(datum, format);
}

QString textMitWerten(QString muster, const QStringList& werte) {
  qsizetype ab = 0;
  for (const QString& wert : werte) {
    const qsizetype stelle = muster.indexOf(QLatin1String("%s"), ab);
    if (stelle < 0) break;
    muster.replace(stelle, 2, wert);
    // The search resumes after the inserted value, so a "%s" inside a value is never replaced.
    // Extra values are ignored, and extra "%s" markers stay in the text.
    ab = stelle + wert.size();
  }
  return muster;
}

}  // namespace pagora

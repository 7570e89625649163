// Dates and numbers as the viewer's interface language writes them.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace pagora {

// The locale of the viewer's language `sprachIndex` (0 English, 1 German, 2 Spanish, 3 Italian,
// 4 French, 5 Dutch, 6 Esperanto, 7 Portuguese as in Brazil); English for any other index.
QLocale sprachLocale(int sprachIndex);

// `datum` in the language's short numeric date format, with a four-digit year ("3/5/2001",
// "05.03.2001", "05/03/2001", "2001-03-05").
QString datumInSprache(const QDate& datum, int sprachIndex);

// `muster` with each "%s" replaced, in order, by the next of `werte`; a "%s" beyond them stays.
QString textMitWerten(QString muster, const QStringList& werte);

}  // namespace pagora

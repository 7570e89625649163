// The line of a hit's page shown under its title in the search panel: the page's text around
// the first place where the search text stands.
#pragma once

#include <QByteArray>
#include <QString>

namespace pagora {

// The text a reader sees of `seite` (raw page bytes, decoded by its charset): tags, comments and
// the contents of <script>, <style> and <title> left out, character references resolved, white
// space as single blanks, trimmed.
QString sichtbarerText(const QByteArray& seite);

// About `laengeZeichen` characters of sichtbarerText(seite) around the first occurrence of
// `suchText` (white space as single blanks; without `grossKlein` regardless of case), cut at
// word boundaries where one is near, with "…" where text was left out: some words before the
// occurrence, the rest after it. Where the text does not hold it (the search also finds text
// that no reader sees, such as attribute values), the start of the text. Empty for a page
// without text.
QString trefferAuszug(const QByteArray& seite, const QString& suchText, bool grossKlein,
                      int laengeZeichen = 90);

}  // namespace pagora

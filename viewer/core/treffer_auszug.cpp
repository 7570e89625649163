// Hit lines for the search panel.
#include "treffer_auszug.h"

#include <algorithm>
#include <string_view>

#include "zeichen_referenzen.h"
#include "zeichensatz.h"

namespace pagora {

namespace {

const QChar kAuslassung(0x2026);
// Of the excerpt, this share at most goes before the occurrence.
constexpr int kVorherAnteilProzent = 30;
// A cut moves to a blank at most this far.
constexpr int kWortSuchweite = 15;

bool istLeer(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == 0xA0;
}

char32_t klein(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

bool istBuchstabe(char32_t c) { return klein(c) >= U'a' && klein(c) <= U'z'; }

// Whether `text` at `i` starts `wort` (ASCII letters, any case).
bool beginntMit(const Zeichen& text, std::size_t i, std::u32string_view wort) {
  if (i + wort.size() > text.size()) return false;
  for (std::size_t k = 0; k < wort.size(); ++k) {
    if (klein(text[i + k]) != wort[k]) return false;
  }
  return true;
}

// The end of the tag that starts at `i` ("<"), past its ">"; quoted values may hold ">".
std::size_t tagEnde(const Zeichen& text, std::size_t i) {
  char32_t zitat = 0;
  for (std::size_t k = i + 1; k < text.size(); ++k) {
    const char32_t c = text[k];
    if (zitat != 0) {
      if (c == zitat) zitat = 0;
    } else if (c == U'"' || c == U'\'') {
      // Only a quote that opens a value counts, not an apostrophe in a broken tag.
      if (k > 0 && (text[k - 1] == U'=' || istLeer(text[k - 1]))) zitat = c;
    } else if (c == U'>') {
      return k + 1;
    }
  }
  return text.size();
}

// Past the end tag `</name>` from `i` on, or the text's end.
std::size_t hinterEndTag(const Zeichen& text, std::size_t i, std::u32string_view name) {
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] == U'<' && k + 1 < text.size() && text[k + 1] == U'/' && beginntMit(text, k + 2, name)) {
      return tagEnde(text, k);
    }
  }
  return text.size();
}

// Whether the tag at `i` (start or end tag) is one that stands within a line of text.
bool inZeile(const Zeichen& text, std::size_t i) {
  static constexpr std::u32string_view kInZeile[] = {
      U"a",    U"abbr", U"acronym", U"b",    U"bdi",  U"bdo",    U"big",  U"cite", U"code",
      U"data", U"dfn",  U"em",      U"font", U"i",    U"kbd",    U"mark", U"nobr", U"q",
      U"s",    U"samp", U"small",   U"span", U"strike", U"strong", U"sub", U"sup", U"time",
      U"tt",   U"u",    U"var",     U"wbr"};
  std::size_t k = i + 1;
  if (k < text.size() && text[k] == U'/') ++k;
  std::u32string name;
  while (k < text.size() && (istBuchstabe(text[k]) || (text[k] >= U'0' && text[k] <= U'9')) && name.size() < 10) {
    name.push_back(klein(text[k]));
    ++k;
  }
  return std::find(std::begin(kInZeile), std::end(kInZeile), name) != std::end(kInZeile);
}

}  // namespace

QString sichtbarerText(const QByteArray& seite) {
  const Zeichen zeichen = seiteDekodieren(seite);
  Zeichen text;
  text.reserve(zeichen.size() / 2);
  std::size_t i = 0;
  while (i < zeichen.size()) {
    const char32_t c = zeichen[i];
    if (c != U'<' || i + 1 >= zeichen.size()) {
      text.push_back(c);
      ++i;
      continue;
    }
    const char32_t n = zeichen[i + 1];
    if (beginntMit(zeichen, i + 1, U"!--")) {
      const std::size_t ende = zeichen.find(U"-->", i + 4);
      i = ende == Zeichen::npos ? zeichen.size() : ende + 3;
      continue;
    }
    if (!istBuchstabe(n) && n != U'/' && n != U'!' && n != U'?') {
      text.push_back(c);  // a "<" that opens no tag is text
      ++i;
      continue;
    }
    const std::size_t ende = tagEnde(zeichen, i);
    // Elements whose content no reader sees as page text.
    std::u32string_view verborgen;
    for (const std::u32string_view name : {std::u32string_view(U"script"), std::u32string_view(U"style"),
                                           std::u32string_view(U"title")}) {
      const std::size_t danach = i + 1 + name.size();
      if (beginntMit(zeichen, i + 1, name) && (danach >= zeichen.size() || !istBuchstabe(zeichen[danach]))) {
        verborgen = name;
        break;
      }
    }
    // A block or a break separates words; a tag within a line does not ("<B>Z</B>ero").
    if (!verborgen.empty() || !inZeile(zeichen, i)) text.push_back(U' ');
    i = verborgen.empty() ? ende : hinterEndTag(zeichen, ende, verborgen);
  }
  zeichenReferenzenAufloesen(text);
  Zeichen gefaltet;
  gefaltet.reserve(text.size());
  bool leer = true;
  for (const char32_t c : text) {
    if (istLeer(c)) {
      if (!leer) gefaltet.push_back(U' ');
      leer = true;
    } else {
      gefaltet.push_back(c);
      leer = false;
    }
  }
  if (!gefaltet.empty() && gefaltet.back() == U' ') gefaltet.pop_back();
  return QString::fromUcs4(gefaltet.data(), static_cast<qsizetype>(gefaltet.size()));
}

QString trefferAuszug(const QByteArray& seite, const QString& suchText, bool grossKlein, int laengeZeichen) {
  const QString text = sichtbarerText(seite);
  if (text.isEmpty()) return {};
  const qsizetype laenge = std::max(laengeZeichen, 10);
  const QString gesucht = suchText.simplified();
  qsizetype stelle = gesucht.isEmpty() ? -1
                                       : text.indexOf(gesucht, 0, grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive);
  qsizetype von = 0;
  if (stelle >= 0) {
    const qsizetype vorher = std::min<qsizetype>(stelle, laenge * kVorherAnteilProzent / 100);
    von = stelle - vorher;
    if (von > 0) {
      // Start at a word: after the nearest blank before the cut, else the nearest one after it.
      const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), von);
      if (blank >= 0 && von - blank <= kWortSuchweite) {
        von = blank + 1;
      } else {
        const qsizetype danach = text.indexOf(QLatin1Char(' '), von);
        if (danach >= 0 && danach < stelle && danach - von <= kWortSuchweite) von = danach + 1;
      }
    }
  }
  qsizetype bis = std::min(text.size(), von + laenge);
  if (stelle >= 0) bis = std::max(bis, std::min(text.size(), stelle + gesucht.size()));
  if (bis < text.size()) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), bis);
    const qsizetype mindestens = stelle >= 0 ? stelle + gesucht.size() : von + 1;
    if (blank >= mindestens && bis - blank <= kWortSuchweite) bis = blank;
  }
  QString auszug = text.mid(von, bis - von).trimmed();
  if (von > 0) auszug.prepend(kAuslassung);
  if (bis < text.size()) auszug.append(kAuslassung);
  return auszug;
}

}  // namespace pagora

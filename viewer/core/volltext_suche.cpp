// Full-text search over page sources: the plain reference routines and the fast ones.
#include "volltext_suche.h"

#include "zeichen_referenzen.h"

#include <QChar>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>

namespace pagora {

namespace {

// The ISO 8859-1 entity names of HTML 4, for the codes 160 to 255.
constexpr std::array<std::string_view, 96> kEntityNamen = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// windows-1252 for the bytes 0x80 to 0x9F; the five unassigned ones stay C1 controls.
constexpr std::array<char16_t, 32> kWindows1252Hoch = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr qsizetype kMetaSuchbereich = 4096;

Zeichen ascii(std::string_view s) { return Zeichen(s.begin(), s.end()); }

char asciiKlein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool beginntOhneFall(const QByteArray& text, qsizetype pos, std::string_view wort) {
  if (pos + static_cast<qsizetype>(wort.size()) > text.size()) return false;
  for (std::size_t i = 0; i < wort.size(); ++i) {
    if (asciiKlein(text[pos + static_cast<qsizetype>(i)]) != wort[i]) return false;
  }
  return true;
}

// The charset named inside the tag that starts at `anfang` and ends before `ende`, if any.
std::string charsetImTag(const QByteArray& text, qsizetype anfang, qsizetype ende) {
  for (qsizetype i = anfang; i + 7 <= ende; ++i) {
    if (!beginntOhneFall(text, i, "charset")) continue;
    qsizetype p = i + 7;
    while (p < ende && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
    if (p >= ende || text[p] != '=') continue;
    ++p;
    while (p < ende && (text[p] == ' ' || text[p] == '"' || text[p] == '\'')) ++p;
    std::string name;
    while (p < ende) {
      const char c = text[p];
      const bool teil = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == ':' || c == '.';
      if (!teil) break;
      name.push_back(asciiKlein(c));
      ++p;
    }
    if (!name.empty()) return name;
  }
  return {};
}

char32_t windows1252Zeichen(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kWindows1252Hoch[b - 0x80] : b;
}

}  // namespace

const std::array<char32_t, 256>& windows1252Tabelle(bool gross) {
  static const std::array<char32_t, 256> kKlar = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = windows1252Zeichen(static_cast<unsigned char>(b));
    return t;
  }();
  static const std::array<char32_t, 256> kGross = [] {
    std::array<char32_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
      t[static_cast<std::size_t>(b)] = zeichenGross(windows1252Zeichen(static_cast<unsigned char>(b)));
    }
    return t;
  }();
  return gross ? kGross : kKlar;
}

namespace {

// The characters of the bytes from `von` on, up to the first NUL; with `gross` upper-cased.
Zeichen windows1252(const QByteArray& bytes, qsizetype von, bool gross = false) {
  const std::array<char32_t, 256>& tabelle = windows1252Tabelle(gross);
  const auto* anfang = reinterpret_cast<const unsigned char*>(bytes.constData()) + von;
  const std::size_t rest = static_cast<std::size_t>(bytes.size() - von);
  const void* nul = std::memchr(anfang, 0, rest);
  const std::size_t laenge = nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - anfang) : rest;
  Zeichen aus(laenge, U'\0');
  for (std::size_t i = 0; i < laenge; ++i) aus[i] = tabelle[anfang[i]];
  return aus;
}

bool istWindows1252(const std::string& satz) {
  return satz.empty() || satz == "windows-1252" || satz == "cp1252" || satz == "iso-8859-1" ||
         satz == "latin1" || satz == "iso8859-1" || satz == "us-ascii" || satz == "ascii" ||
         satz == "x-cp1252";
}

Zeichen ausUtf16(const QString& text) {
  Zeichen aus;
  aus.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      c = 0xFFFD;
    }
    if (c == 0) break;
    aus.push_back(c);
  }
  return aus;
}

int ziffern(char32_t c) {
  int d = 1;
  for (std::uint32_t v = c; v >= 10; v /= 10) ++d;
  return d;
}

// The patterns of one variant character, in their order: numeric references with 0 to 5 − d
// leading zeros, then the named reference.
void musterFuerVariante(char32_t v, std::vector<Ersetzung>& aus) {
  if (v < 32 && v != 9 && v != 10) return;
  const std::string zahl = std::to_string(static_cast<std::uint32_t>(v));
  const int d = ziffern(v);
  for (int z = 0; z <= 5 - d; ++z) {
    aus.push_back({ascii("&#" + std::string(static_cast<std::size_t>(z), '0') + zahl + ";"), v});
  }
  if (v >= 160 && v <= 255) {
    aus.push_back({ascii("&" + std::string(kEntityNamen[v - 160]) + ";"), v});
  }
}

// The escaping step of ZeichenAngleichen.
void maskieren(Zeichen& zeichen) {
  Zeichen aus;
  bool ersteAmp = true;
  for (char32_t c : zeichen) {
    if (c == U'&' && ersteAmp) {
      aus += U"&amp;";
      ersteAmp = false;
    } else {
      aus.push_back(c);
    }
  }
  Zeichen fertig;
  for (char32_t c : aus) {
    switch (c) {
      case U'<': fertig += U"&lt;"; break;
      case U'>': fertig += U"&gt;"; break;
      case U'"': fertig += U"&quot;"; break;
      default: fertig.push_back(c);
    }
  }
  zeichen = std::move(fertig);
}

}  // namespace

std::string seitenZeichensatz(const QByteArray& seite) {
  if (seite.startsWith("\xEF\xBB\xBF")) return "UTF-8";
  if (seite.startsWith("\xFF\xFE")) return "UTF-16LE";
  if (seite.startsWith("\xFE\xFF")) return "UTF-16BE";
  const qsizetype ende = std::min(seite.size(), kMetaSuchbereich);
  const char* daten = seite.constData();
  for (qsizetype i = 0; i + 5 < ende; ++i) {
    const void* tag = std::memchr(daten + i, '<', static_cast<std::size_t>(ende - i));
    if (tag == nullptr) break;
    i = static_cast<const char*>(tag) - daten;
    if (i + 5 >= ende || !beginntOhneFall(seite, i + 1, "meta")) continue;
    qsizetype tagEnde = seite.indexOf('>', i);
    if (tagEnde < 0) tagEnde = seite.size();
    const std::string name = charsetImTag(seite, i + 5, tagEnde);
    if (!name.empty()) return name;
  }
  return {};
}

Zeichen seiteDekodieren(const QByteArray& seite) {
  const std::string satz = seitenZeichensatz(seite);
  if (satz == "UTF-16LE" || satz == "UTF-16BE") {
    QStringDecoder d(satz == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return ausUtf16(d.decode(QByteArrayView(seite).sliced(2)));
  }
  // A page that says it is UTF-16 while its bytes are read as ASCII to find that out is UTF-8.
  if (satz == "UTF-8" || satz == "utf-8" || satz == "utf8" || satz.rfind("utf-16", 0) == 0 ||
      satz == "unicode-1-1-utf-8") {
    const qsizetype von = seite.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return ausUtf16(QString::fromUtf8(QByteArrayView(seite).sliced(von)));
  }
  if (istWindows1252(satz)) return windows1252(seite, 0);
  QStringDecoder d(satz.c_str());
  if (!d.isValid()) return windows1252(seite, 0);
  return ausUtf16(d.decode(seite));
}

char32_t zeichenGross(char32_t c) noexcept {
  if (c < 128) return c >= U'a' && c <= U'z' ? c - 32 : c;
  return QChar::toUpper(c);
}

char32_t zeichenKlein(char32_t c) noexcept {
  if (c < 128) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  return QChar::toLower(c);
}

void grossSchreiben(Zeichen& text) noexcept {
  for (char32_t& c : text) c = zeichenGross(c);
}

Zeichen zeichenAus(const QString& text) {
  Zeichen z;
  for (char32_t c : text.toUcs4()) z.push_back(c);
  return z;
}

QString textAus(const Zeichen& text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// The plain routines.

void schlicht::AlleErsetzen(Zeichen& text, const Zeichen& suche, const Zeichen& ersatz) {
  if (suche.empty()) return;
  for (;;) {
    const std::size_t pos = text.find(suche);
    if (pos == Zeichen::npos) return;
    text.replace(pos, suche.size(), ersatz);
  }
}

void schlicht::ZeichenAngleichen(Zeichen& text, Zeichen& zeichen) {
  for (char32_t c : zeichen) {
    for (char32_t v : {zeichenKlein(c), zeichenGross(c)}) {
      if (v < 32 && v != 9 && v != 10) continue;
      const std::string zahl = std::to_string(static_cast<std::uint32_t>(v));
      const int d = ziffern(v);
      for (int z = 0; z <= 5 - d; ++z) {
        AlleErsetzen(text, ascii("&#" + std::string(static_cast<std::size_t>(z), '0') + zahl + ";"),
                     Zeichen(1, v));
      }
      if (v >= 160 && v <= 255) {
        AlleErsetzen(text, ascii("&" + std::string(kEntityNamen[v - 160]) + ";"), Zeichen(1, v));
      }
    }
  }
  maskieren(zeichen);
}

bool schlicht::SeiteEnthaelt(Zeichen seite, Zeichen suchText, bool grossKlein) {
  if (!grossKlein) grossSchreiben(suchText);
  const std::size_t nul = seite.find(U'\0');
  if (nul != Zeichen::npos) seite.resize(nul);
  ZeichenAngleichen(seite, suchText);
  if (!grossKlein) {
    grossSchreiben(seite);
    grossSchreiben(suchText);
  }
  if (suchText.empty()) return false;
  bool drinnen = false;
  for (;;) {
    const std::size_t pos = seite.find(suchText);
    if (pos == Zeichen::npos) return false;
    for (std::size_t i = 0; i <= pos; ++i) {
      if (seite[i] == U'<') drinnen = true;
      if (seite[i] == U'>') drinnen = false;
    }
    if (!drinnen) return true;
    seite.erase(0, pos + 1);
  }
}

Zeichen schlicht::SeitenTitel(const Zeichen& seiteGanz) {
  Zeichen seite = seiteGanz.substr(0, seiteGanz.find(U'\0'));
  Zeichen gross = seite;
  grossSchreiben(gross);
  const std::size_t anfang = gross.find(U"<TITLE>");
  const std::size_t ende = gross.find(U"</TITLE>");
  if (anfang == Zeichen::npos || ende == Zeichen::npos || ende <= anfang + 7) {
    return Zeichen(kOhneTitel);
  }
  Zeichen titel = seite.substr(anfang + 7, std::min<std::size_t>(ende - anfang - 7, 255));
  // As the window caption shows it: every reference by its code point.
  zeichenReferenzenAufloesen(titel);
  return titel;
}

// The fast routines.

std::vector<Ersetzung> ersetzungenFuer(const Zeichen& zeichen) {
  std::vector<Ersetzung> alle;
  for (char32_t c : zeichen) {
    musterFuerVariante(zeichenKlein(c), alle);
    musterFuerVariante(zeichenGross(c), alle);
  }
  std::vector<Ersetzung> aus;
  std::map<Zeichen, std::size_t> nummern;
  for (Ersetzung& e : alle) {
    // Right after a replacement's own pass the text holds none of its pattern.
    if (!aus.empty() && aus.back().muster == e.muster) continue;
    e.nummer = nummern.emplace(e.muster, nummern.size()).first->second;
    aus.push_back(std::move(e));
  }
  return aus;
}

void schnellAngleichen(Zeichen& text, const std::vector<Ersetzung>& ersetzungen) {
  std::vector<std::size_t> ampersands;
  const auto ampersandsFinden = [&] {
    ampersands.clear();
    for (std::size_t i = text.find(U'&'); i != Zeichen::npos; i = text.find(U'&', i + 1)) {
      ampersands.push_back(i);
    }
  };
  ampersandsFinden();
  // Version of the text at each pattern's last pass: a pass over an unchanged text finds nothing.
  constexpr std::size_t kNie = static_cast<std::size_t>(-1);
  std::vector<std::size_t> zuletzt;
  std::size_t version = 0;
  for (const Ersetzung& e : ersetzungen) {
    if (ampersands.empty()) return;
    if (e.nummer >= zuletzt.size()) zuletzt.resize(e.nummer + 1, kNie);
    if (zuletzt[e.nummer] == version) continue;
    zuletzt[e.nummer] = version;
    const Zeichen& m = e.muster;
    std::size_t erster = Zeichen::npos;
    for (std::size_t p : ampersands) {
      if (text.compare(p, m.size(), m) == 0) {
        erster = p;
        break;
      }
    }
    if (erster == Zeichen::npos) continue;
    Zeichen aus(text, 0, erster);
    aus.reserve(text.size());
    const char32_t letztes = m.back();
    for (std::size_t i = erster; i < text.size(); ++i) {
      aus.push_back(text[i]);
      // A fold can complete the pattern again when its character ends the pattern.
      while (aus.back() == letztes && aus.size() >= m.size() &&
             aus.compare(aus.size() - m.size(), m.size(), m) == 0) {
        aus.resize(aus.size() - m.size());
        aus.push_back(e.zeichen);
      }
    }
    text = std::move(aus);
    ++version;
    zuletzt[e.nummer] = version;
    ampersandsFinden();
  }
}

SuchMuster::SuchMuster(const QString& suchText, bool grossKlein) : m_grossKlein(grossKlein) {
  Zeichen text = zeichenAus(suchText);
  if (!grossKlein) grossSchreiben(text);
  m_ersetzungen = ersetzungenFuer(text);
  maskieren(text);
  if (!grossKlein) grossSchreiben(text);
  m_gesucht = std::move(text);
  const std::size_t m = m_gesucht.size();
  // For windows-1252 pages: a character of the text that only one byte reads as, preferably not
  // a letter or a blank (they are frequent in pages), found by memchr.
  const std::array<char32_t, 256>& tabelle = windows1252Tabelle(!grossKlein);
  int besteWertung = -1;
  for (std::size_t i = 0; i < m; ++i) {
    int formen = 0;
    int byte = -1;
    for (int k = 0; k < 256; ++k) {
      if (tabelle[static_cast<std::size_t>(k)] == m_gesucht[i]) {
        ++formen;
        byte = k;
      }
    }
    if (formen != 1) continue;
    const char32_t c = m_gesucht[i];
    const bool haeufig = c == U' ' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    const int wertung = haeufig ? 1 : 2;
    if (wertung >= besteWertung) {
      besteWertung = wertung;
      m_ankerStelle = i;
      m_ankerByte = byte;
    }
  }
  m_sprung.fill(std::max<std::size_t>(m, 1));
  for (std::size_t i = 0; i + 1 < m; ++i) {
    std::size_t& sprung = m_sprung[m_gesucht[i] & 0xFF];
    sprung = std::min(sprung, m - 1 - i);
  }
}

bool SuchMuster::enthaelt(Zeichen seite) const {
  const std::size_t nul = seite.find(U'\0');
  if (nul != Zeichen::npos) seite.resize(nul);
  schnellAngleichen(seite, m_ersetzungen);
  if (!m_grossKlein) grossSchreiben(seite);
  return ausserhalbVonTags(seite);
}

namespace {

// Horspool's search with the shift table indexed by a character's low byte: characters that
// share it take the smallest of their shifts, which never skips a match. `zeichen(i)` gives the
// text's character i.
template <class Text>
std::size_t horspool(const Zeichen& muster, const std::array<std::size_t, 256>& sprung, std::size_t n,
                     std::size_t von, const Text& zeichen) {
  const std::size_t m = muster.size();
  while (von + m <= n) {
    const char32_t letztes = zeichen(von + m - 1);
    if (letztes == muster[m - 1]) {
      std::size_t k = 0;
      while (k + 1 < m && zeichen(von + k) == muster[k]) ++k;
      if (k + 1 == m) return von;
    }
    von += sprung[letztes & 0xFF];
  }
  return Zeichen::npos;
}

// The walk of SeiteEnthaelt over a text of `n` characters.
template <class Text>
bool trefferAusserhalb(const Zeichen& muster, const std::array<std::size_t, 256>& sprung, std::size_t n,
                       const Text& zeichen) {
  if (muster.empty()) return false;
  bool drinnen = false;
  std::size_t gelaufen = 0;
  std::size_t von = 0;
  for (;;) {
    const std::size_t pos = horspool(muster, sprung, n, von, zeichen);
    if (pos == Zeichen::npos) return false;
    for (std::size_t i = gelaufen; i <= pos; ++i) {
      const char32_t c = zeichen(i);
      if (c == U'<') drinnen = true;
      if (c == U'>') drinnen = false;
    }
    if (!drinnen) return true;
    gelaufen = pos + 1;
    von = pos + 1;
  }
}

}  // namespace

bool SuchMuster::ausserhalbVonTags(const Zeichen& seite) const {
  return trefferAusserhalb(m_gesucht, m_sprung, seite.size(),
                           [&](std::size_t i) { return seite[i]; });
}

bool SuchMuster::ausserhalbVonTagsWindows1252(const QByteArray& seite) const {
  const auto* b = reinterpret_cast<const unsigned char*>(seite.constData());
  const void* nul = std::memchr(b, 0, static_cast<std::size_t>(seite.size()));
  const std::size_t n = nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - b)
                                       : static_cast<std::size_t>(seite.size());
  const std::array<char32_t, 256>& tabelle = windows1252Tabelle(!m_grossKlein);
  if (m_ankerByte < 0 || m_gesucht.empty()) {
    return trefferAusserhalb(m_gesucht, m_sprung, n, [&](std::size_t i) { return tabelle[b[i]]; });
  }
  // The anchor character has one byte form only: memchr finds its candidates.
  const std::size_t m = m_gesucht.size();
  const std::size_t j = m_ankerStelle;
  bool drinnen = false;
  std::size_t gelaufen = 0;
  std::size_t suche = j;
  while (suche < n) {
    const void* fund = std::memchr(b + suche, m_ankerByte, n - suche);
    if (fund == nullptr) return false;
    const std::size_t k = static_cast<std::size_t>(static_cast<const unsigned char*>(fund) - b);
    suche = k + 1;
    if (k < j || k - j + m > n) continue;
    const std::size_t pos = k - j;
    std::size_t i = 0;
    while (i < m && tabelle[b[pos + i]] == m_gesucht[i]) ++i;
    if (i < m) continue;
    for (std::size_t t = gelaufen; t <= pos; ++t) {
      if (b[t] == '<') drinnen = true;
      if (b[t] == '>') drinnen = false;
    }
    if (!drinnen) return true;
    gelaufen = pos + 1;
  }
  return false;
}

Zeichen seitenTitel(const Zeichen& seite) {
  const std::size_t laenge = std::min(seite.size(), seite.find(U'\0'));
  // The tags are found in the upper-case copy: characters whose upper case is an ASCII letter
  // (the dotless i, the long s) count as that letter.
  const auto tagAn = [&](std::size_t pos, std::u32string_view tag) {
    if (pos + tag.size() > laenge) return false;
    for (std::size_t k = 0; k < tag.size(); ++k) {
      if (zeichenGross(seite[pos + k]) != tag[k]) return false;
    }
    return true;
  };
  const auto finden = [&](std::u32string_view tag) {
    for (std::size_t i = 0; i < laenge; ++i) {
      if (seite[i] == U'<' && tagAn(i, tag)) return i;
    }
    return Zeichen::npos;
  };
  const std::size_t anfang = finden(U"<TITLE>");
  const std::size_t ende = finden(U"</TITLE>");
  if (anfang == Zeichen::npos || ende == Zeichen::npos || ende <= anfang + 7) {
    return Zeichen(kOhneTitel);
  }
  Zeichen titel = seite.substr(anfang + 7, std::min<std::size_t>(ende - anfang - 7, 255));
  zeichenReferenzenAufloesen(titel);
  return titel;
}

SeitenBefund seitePruefen(const SuchMuster& muster, const QByteArray& seite) {
  SeitenBefund befund;
  const std::string satz = seitenZeichensatz(seite);
  // Without any "&" no reference can change the page: windows-1252 pages are then searched in
  // their bytes, each read through the table of its (upper-cased) character.
  const bool ohneReferenzen =
      std::memchr(seite.constData(), '&', static_cast<std::size_t>(seite.size())) == nullptr;
  if (ohneReferenzen && istWindows1252(satz)) {
    befund.treffer = muster.ausserhalbVonTagsWindows1252(seite);
  } else {
    befund.treffer = muster.enthaelt(seiteDekodieren(seite));
  }
  if (befund.treffer) befund.titel = textAus(seitenTitel(seiteDekodieren(seite)));
  return befund;
}

}  // namespace pagora

// Full-text search over page sources: the plain reference routines and the fast ones.
#include "volltext_suche.h"

#include "zeichen_referenzen.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>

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

Zeichen ascii(std::string_view s) { return Zeichen(s.begin(), s.end()); }

int ziffern(char32_t c) {
  int d = 1;
  for (std::uint32_t v = c; v >= 10; v /= 10) ++d;
  return d;
}

// The names a page may write the ASCII characters of markup as (both spellings a browser knows).
std::vector<std::string_view> asciiNamen(char32_t v) {
  switch (v) {
    case U'&': return {"amp", "AMP"};
    case U'"': return {"quot", "QUOT"};
    case U'\'': return {"apos"};
    case U'<': return {"LT"};
    case U'>': return {"GT"};
    default: return {};
  }
}

// What a reference to `v` becomes in the page: the character itself, but "<" and ">" become
// "&lt;" and "&gt;", so that no tag is made of text and the search text (maskieren) meets them.
Zeichen ersatzFuer(char32_t v) {
  if (v == U'<') return U"&lt;";
  if (v == U'>') return U"&gt;";
  return Zeichen(1, v);
}

// The patterns of one variant character, in their order: numeric references with 0 to 5 − d
// leading zeros, then the named references.
void musterFuerVariante(char32_t v, std::vector<Ersetzung>& aus) {
  if (v < 32 && v != 9 && v != 10) return;
  const std::string zahl = std::to_string(static_cast<std::uint32_t>(v));
  const int d = ziffern(v);
  for (int z = 0; z <= 5 - d; ++z) {
    aus.push_back({ascii("&#" + std::string(static_cast<std::size_t>(z), '0') + zahl + ";"), ersatzFuer(v)});
  }
  if (v >= 160 && v <= 255) {
    aus.push_back({ascii("&" + std::string(kEntityNamen[v - 160]) + ";"), ersatzFuer(v)});
  }
  for (std::string_view name : asciiNamen(v)) {
    aus.push_back({ascii("&" + std::string(name) + ";"), ersatzFuer(v)});
  }
}

// The search text as a page writes it outside tags: only "<" and ">" differ from what a reader
// sees. A "&" or a quote is looked for as typed (the page's references to them are resolved).
void maskieren(Zeichen& zeichen) {
  Zeichen fertig;
  for (char32_t c : zeichen) {
    switch (c) {
      case U'<': fertig += U"&lt;"; break;
      case U'>': fertig += U"&gt;"; break;
      default: fertig.push_back(c);
    }
  }
  zeichen = std::move(fertig);
}

}  // namespace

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
      const Zeichen ersatz = v == U'<' ? Zeichen(U"&lt;") : v == U'>' ? Zeichen(U"&gt;") : Zeichen(1, v);
      const std::string zahl = std::to_string(static_cast<std::uint32_t>(v));
      const int d = ziffern(v);
      for (int z = 0; z <= 5 - d; ++z) {
        AlleErsetzen(text, ascii("&#" + std::string(static_cast<std::size_t>(z), '0') + zahl + ";"),
                     ersatz);
      }
      if (v >= 160 && v <= 255) {
        AlleErsetzen(text, ascii("&" + std::string(kEntityNamen[v - 160]) + ";"), ersatz);
      }
      for (std::string_view name : asciiNamen(v)) AlleErsetzen(text, ascii("&" + std::string(name) + ";"), ersatz);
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
      // A fold can complete the pattern again when its replacement ends as the pattern does.
      while (aus.back() == letztes && aus.size() >= m.size() &&
             aus.compare(aus.size() - m.size(), m.size(), m) == 0) {
        aus.resize(aus.size() - m.size());
        aus += e.ersatz;
      }
    }
    text = std::move(aus);
    ++version;
    zuletzt[e.nummer] = version;
    ampersandsFinden();
  }
}

namespace {

// The longest pattern of ersetzungenFuer: "&#" + five digits + ";", or "&" + six letters + ";".
constexpr std::size_t kLaengsteReferenz = 8;

Zeichen gesuchtAus(const QString& suchText, bool grossKlein, std::vector<Ersetzung>& ersetzungen) {
  Zeichen text = zeichenAus(suchText);
  if (!grossKlein) grossSchreiben(text);
  ersetzungen = ersetzungenFuer(text);
  maskieren(text);
  if (!grossKlein) grossSchreiben(text);
  return text;
}

// Whether an "&" stands between the last ";" before `pos` and `pos`: a character put in at
// `pos` could then complete a reference that began there.
bool offenesAmpersandVor(std::string_view text, std::size_t pos) {
  while (pos > 0) {
    --pos;
    if (text[pos] == ';') return false;
    if (text[pos] == '&') return true;
  }
  return false;
}

}  // namespace

SuchMuster::SuchMuster(const QString& suchText, bool grossKlein)
    : m_grossKlein(grossKlein),
      m_gesucht(gesuchtAus(suchText, grossKlein, m_ersetzungen)),
      m_finder(m_gesucht, !grossKlein) {
  for (const Ersetzung& e : m_ersetzungen) {
    m_referenzen.emplace_back(utf8Aus(e.muster), utf8Aus(e.ersatz));
    m_referenzLaengen |= 1u << e.muster.size();
  }
  std::stable_sort(m_referenzen.begin(), m_referenzen.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  m_referenzen.erase(std::unique(m_referenzen.begin(), m_referenzen.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     m_referenzen.end());
}

std::string_view SuchMuster::aufloesen(std::string_view seite, std::string& puffer) const {
  if (m_referenzen.empty()) return seite;
  struct Fund {
    std::size_t pos;
    std::size_t laenge;
    const std::string* ersatz;
  };
  std::vector<Fund> funde;
  bool verschachtelt = false;
  const char* anfang = seite.data();
  const std::size_t n = seite.size();
  for (std::size_t p = 0; p < n;) {
    const void* amp = std::memchr(anfang + p, '&', n - p);
    if (amp == nullptr) break;
    p = static_cast<std::size_t>(static_cast<const char*>(amp) - anfang);
    // A pattern is "&", letters, digits or "#", and ";": it ends at the first ";" after p.
    const std::size_t grenze = std::min(n, p + kLaengsteReferenz);
    std::size_t q = p + 1;
    while (q < grenze && seite[q] != ';' && seite[q] != '&') ++q;
    if (q < grenze && seite[q] == ';' && (m_referenzLaengen & (1u << (q - p + 1))) != 0) {
      const std::string_view kandidat = seite.substr(p, q - p + 1);
      const auto it = std::lower_bound(m_referenzen.begin(), m_referenzen.end(), kandidat,
                                       [](const auto& e, std::string_view k) { return e.first < k; });
      if (it != m_referenzen.end() && it->first == kandidat) {
        funde.push_back({p, q - p + 1, &it->second});
        // A resolved "&" or ";", or one after an open "&", can make a new reference: then the
        // replacements are done one after the other, as the plain routine does them.
        if (it->second.find_first_of("&;") != std::string::npos || offenesAmpersandVor(seite, p)) {
          verschachtelt = true;
        }
      }
    }
    p = q;
  }
  if (funde.empty()) return seite;
  if (verschachtelt) {
    Zeichen text = zeichenAusUtf8(seite);
    schnellAngleichen(text, m_ersetzungen);
    puffer = utf8Aus(text);
    return puffer;
  }
  // No reference can arise from another: each one found is replaced where it stands.
  puffer.clear();
  puffer.reserve(n);
  std::size_t bis = 0;
  for (const Fund& f : funde) {
    puffer.append(anfang + bis, f.pos - bis);
    puffer += *f.ersatz;
    bis = f.pos + f.laenge;
  }
  puffer.append(anfang + bis, n - bis);
  return puffer;
}

bool SuchMuster::enthaeltUtf8(std::string_view seite) const {
  if (m_gesucht.empty()) return false;
  std::string puffer;
  const std::string_view text = aufloesen(seite, puffer);
  // Whether an occurrence lies inside a tag depends on the last "<" or ">" before it; the part
  // already walked is not walked again.
  bool drinnen = false;
  std::size_t gelaufen = 0;
  std::size_t von = 0;
  for (;;) {
    const std::size_t pos = m_finder.finden(text, von);
    if (pos == ZeichenFinder::npos) return false;
    const void* auf = memrchr(text.data() + gelaufen, '<', pos - gelaufen);
    const void* zu = memrchr(text.data() + gelaufen, '>', pos - gelaufen);
    if (auf != nullptr || zu != nullptr) drinnen = zu == nullptr || (auf != nullptr && auf > zu);
    if (!drinnen) return true;
    gelaufen = pos;
    von = pos + 1;
  }
}

bool SuchMuster::enthaelt(const QByteArray& seite) const { return enthaeltUtf8(utf8Seite(seite).text); }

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

QString titelAusUtf8(std::string_view seite) {
  static const ZeichenFinder kTitelEnde(U"</TITLE>", true);
  const std::size_t ende = kTitelEnde.finden(seite, 0);
  if (ende == ZeichenFinder::npos) return textAus(Zeichen(kOhneTitel));
  // Neither tag can lie behind the first "</TITLE>" and still count.
  return textAus(seitenTitel(zeichenAusUtf8(seite.substr(0, ende)) + U"</TITLE>"));
}

SeitenBefund seitePruefen(const SuchMuster& muster, const QByteArray& seite) {
  SeitenBefund befund;
  const Utf8Seite text = utf8Seite(seite);
  befund.treffer = muster.enthaeltUtf8(text.text);
  if (befund.treffer) befund.titel = titelAusUtf8(text.text);
  return befund;
}

}  // namespace pagora

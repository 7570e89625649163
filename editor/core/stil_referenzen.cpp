// The references of style sheets: a CSS tokenizer reduced to what carries references.
#include "stil_referenzen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ascii.h"

namespace pagora {
namespace {

// Cancel is polled this often (bytes of text): often enough to stop at once, rarely enough to
// cost nothing next to the scan.
constexpr std::size_t kKontrollAbstand = 4096;

bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool istZeilenende(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool istHex(char c) { return hexZiffer(c) >= 0; }
// Letters, digits, "-", "_" and every non-ASCII byte continue a CSS name.
bool istNamenZeichen(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
// The bytes that may not stand in an unquoted url().
bool istUnsichtbar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 0x08 || b == 0x0B || (b >= 0x0E && b <= 0x1F) || b == 0x7F;
}

bool beginntMit(const std::string& t, std::size_t i, std::size_t e, std::string_view wort) {
  if (i + wort.size() > e) return false;
  for (std::size_t k = 0; k < wort.size(); ++k) {
    if (grossZeichen(t[i + k]) != grossZeichen(wort[k])) return false;
  }
  return true;
}

void utf8Anhaengen(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The escape whose "\" stands at t[i], with i + 1 < e and no line end after the "\": appends
// its character to `wert` and returns the position behind it. Up to six hexadecimal digits
// and one blank after them give a code point (zero, surrogates and values beyond Unicode give
// U+FFFD); any other character stands for itself.
std::size_t escapeLesen(const std::string& t, std::size_t i, std::size_t e, std::string& wert) {
  std::size_t j = i + 1;
  if (!istHex(t[j])) {
    wert.push_back(t[j]);
    return j + 1;
  }
  char32_t cp = 0;
  const std::size_t ende = std::min(e, j + 6);
  while (j < ende && istHex(t[j])) cp = cp * 16 + static_cast<char32_t>(hexZiffer(t[j++]));
  if (j < e && istLeer(t[j])) j += (t[j] == '\r' && j + 1 < e && t[j + 1] == '\n') ? 2 : 1;
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  utf8Anhaengen(wert, cp);
  return j;
}

// A string token whose opening quote stands at t[i]: its content decoded into `wert`, where the
// content ends, where the scan goes on, and whether the same quote closed it (a line end cuts
// it, the end of the range leaves it open).
struct StringToken {
  std::size_t inhaltEnde;
  std::size_t weiter;
  bool geschlossen;
};
StringToken stringLesen(const std::string& t, std::size_t i, std::size_t e, std::string& wert) {
  const char q = t[i];
  std::size_t j = i + 1;
  while (j < e) {
    const char c = t[j];
    if (c == q) return {j, j + 1, true};
    if (istZeilenende(c)) return {j, j, false};
    if (c == '\\') {
      if (j + 1 >= e) return {e, e, false};
      const char d = t[j + 1];
      if (istZeilenende(d)) {
        j += (d == '\r' && j + 2 < e && t[j + 2] == '\n') ? 3 : 2;  // a continued line
      } else {
        j = escapeLesen(t, j, e, wert);
      }
      continue;
    }
    wert.push_back(c);
    ++j;
  }
  return {e, e, false};
}

// Builds the rewritten text alongside the original, which the scan keeps reading.
class Umschreiber {
 public:
  explicit Umschreiber(std::string& text) : m_text(text) {}
  void ersetzen(std::size_t von, std::size_t bis, std::string_view neu) {
    if (!m_geaendert) m_neu.reserve(m_text.size() + 64);
    m_neu.append(m_text, m_kopiert, von - m_kopiert);
    m_neu.append(neu);
    m_kopiert = bis;
    m_geaendert = true;
  }
  // Puts the rewritten text in place; true when anything changed.
  bool abschliessen() {
    if (!m_geaendert) return false;
    m_neu.append(m_text, m_kopiert, std::string::npos);
    m_text = std::move(m_neu);
    return true;
  }

 private:
  std::string& m_text;
  std::string m_neu;
  std::size_t m_kopiert = 0;
  bool m_geaendert = false;
};

// Polls Cancel at positions kKontrollAbstand apart.
class Kontrolle {
 public:
  explicit Kontrolle(const std::function<bool()>& abgebrochen) : m_abgebrochen(abgebrochen) {}
  bool abgebrochenBei(std::size_t i) {
    if (i < m_naechste) return false;
    m_naechste = i + kKontrollAbstand;
    return m_abgebrochen && m_abgebrochen();
  }

 private:
  const std::function<bool()>& m_abgebrochen;
  std::size_t m_naechste = 0;
};

// The reference `wert` met at [von, bis) of the text, written inside `anfuehrung` (0: unquoted).
void verweisBehandeln(const std::string& wert, std::size_t von, std::size_t bis, char anfuehrung,
                      const StilRegel& regel, Umschreiber& aus) {
  if (wert.empty()) return;
  const std::optional<std::string> neu = regel(wert);
  if (neu) aus.ersetzen(von, bis, stilMaskiert(*neu, anfuehrung));
}

// The url( token whose "(" stands just before `j`: handles its reference and returns where the
// scan goes on.
std::size_t urlLesen(const std::string& t, std::size_t j, std::size_t e, const StilRegel& regel, Umschreiber& aus) {
  while (j < e && istLeer(t[j])) ++j;
  if (j >= e) return e;
  std::string wert;
  if (t[j] == '"' || t[j] == '\'') {
    // url("…"): a function with a string argument, as CSS reads it.
    const StringToken s = stringLesen(t, j, e, wert);
    if (!s.geschlossen) return s.weiter;
    std::size_t k = s.weiter;
    for (;;) {
      while (k < e && istLeer(t[k])) ++k;
      if (!beginntMit(t, k, e, "/*")) break;
      const std::size_t zu = std::string_view(t.data(), e).find("*/", k + 2);
      k = zu == std::string_view::npos ? e : zu + 2;
    }
    if (k < e && t[k] == ')') {
      verweisBehandeln(wert, j + 1, s.inhaltEnde, t[j], regel, aus);
      return k + 1;
    }
    return s.weiter;
  }
  std::size_t k = j;
  std::size_t inhaltEnde = e;
  bool schlecht = false;
  while (k < e) {
    const char c = t[k];
    if (c == ')') {
      inhaltEnde = k;
      break;
    }
    if (istLeer(c)) {
      inhaltEnde = k;
      while (k < e && istLeer(t[k])) ++k;
      if (k >= e || t[k] != ')') schlecht = true;
      break;
    }
    if (c == '"' || c == '\'' || c == '(' || istUnsichtbar(c)) {
      schlecht = true;
      break;
    }
    if (c == '\\') {
      if (k + 1 >= e || istZeilenende(t[k + 1])) {
        schlecht = true;
        break;
      }
      k = escapeLesen(t, k, e, wert);
      continue;
    }
    wert.push_back(c);
    ++k;
  }
  if (k >= e) return e;  // left open at the end: as written
  if (schlecht) {
    // The rest of a bad url() up to its ")", escapes included, stays as written.
    while (k < e && t[k] != ')') k += (t[k] == '\\' && k + 1 < e) ? 2 : 1;
    return k < e ? k + 1 : e;
  }
  verweisBehandeln(wert, j, inhaltEnde, 0, regel, aus);
  return k + 1;
}

// The CSS text t[a, e).
bool cssScannen(const std::string& t, std::size_t a, std::size_t e, const StilRegel& regel, Umschreiber& aus,
                Kontrolle* kontrolle) {
  // Only these bytes start anything the scan looks at.
  static const auto kWichtig = [] {
    std::array<bool, 256> w{};
    for (unsigned char c : std::string_view("/\"'@uU\\")) w[c] = true;
    return w;
  }();
  bool importErwartet = false;  // behind "@import", before anything but blanks and comments
  std::size_t nachEscape = e;   // the position right behind the last escape outside strings
  std::size_t i = a;
  while (i < e) {
    if (!importErwartet) {
      while (i < e && !kWichtig[static_cast<unsigned char>(t[i])]) ++i;
      if (i >= e) break;
    }
    if (kontrolle != nullptr && kontrolle->abgebrochenBei(i)) return false;
    const char c = t[i];
    if (c == '/' && i + 1 < e && t[i + 1] == '*') {
      const std::size_t zu = std::string_view(t.data(), e).find("*/", i + 2);
      i = zu == std::string_view::npos ? e : zu + 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::string wert;
      const StringToken s = stringLesen(t, i, e, wert);
      if (importErwartet && s.geschlossen) verweisBehandeln(wert, i + 1, s.inhaltEnde, c, regel, aus);
      importErwartet = false;
      i = s.weiter;
      continue;
    }
    if (c == '\\') {
      // An escaped character belongs to a name; it opens nothing.
      importErwartet = false;
      if (i + 1 < e && !istZeilenende(t[i + 1])) {
        std::string weg;
        i = escapeLesen(t, i, e, weg);
        nachEscape = i;
      } else {
        ++i;
      }
      continue;
    }
    // "#url(" and "@url(" are a hash and an at-keyword, and a name goes on behind an escape.
    const bool namenAnfang =
        i == a || (i != nachEscape && !istNamenZeichen(t[i - 1]) && t[i - 1] != '#' && t[i - 1] != '@');
    if (c == '@' && beginntMit(t, i, e, "@import") &&
        (i + 7 >= e || (!istNamenZeichen(t[i + 7]) && t[i + 7] != '\\'))) {
      importErwartet = true;
      i += 7;
      continue;
    }
    if ((c == 'u' || c == 'U') && namenAnfang && beginntMit(t, i, e, "url(")) {
      importErwartet = false;
      i = urlLesen(t, i + 4, e, regel, aus);
      continue;
    }
    if (!istLeer(c)) importErwartet = false;
    ++i;
  }
  return true;
}

// Finds "</name" (any case) from `i` on before `e`; `e` when there is none.
std::size_t endTagSuchen(const std::string& t, std::size_t i, std::size_t e, std::string_view endTag) {
  while (i < e) {
    const void* p = std::memchr(t.data() + i, '<', e - i);
    if (p == nullptr) return e;
    i = static_cast<std::size_t>(static_cast<const char*>(p) - t.data());
    if (beginntMit(t, i, e, endTag)) return i;
    ++i;
  }
  return e;
}

// A style attribute's value t[von, bis), written inside `anfuehrung` (0: unquoted): scanned
// as CSS with its quote references read as quotes, and written back with the attribute's own
// quote as a reference when anything changed.
void stilAttributScannen(const std::string& t, std::size_t von, std::size_t bis, char anfuehrung,
                         const StilRegel& regel, Umschreiber& aus) {
  std::string css;
  css.reserve(bis - von);
  for (std::size_t k = von; k < bis;) {
    bool ersetzt = false;
    if (t[k] == '&') {
      for (const auto& [ref, zeichen] : {std::pair<std::string_view, char>{"&quot;", '"'}, {"&#34;", '"'},
                                         {"&#x22;", '"'}, {"&#39;", '\''}, {"&#x27;", '\''}, {"&apos;", '\''}}) {
        if (beginntMit(t, k, bis, ref)) {
          css.push_back(zeichen);
          k += ref.size();
          ersetzt = true;
          break;
        }
      }
    }
    if (!ersetzt) css.push_back(t[k++]);
  }
  Umschreiber innen(css);
  cssScannen(css, 0, css.size(), regel, innen, nullptr);
  if (!innen.abschliessen()) return;
  std::string wert;
  wert.reserve(css.size() + 16);
  for (char c : css) {
    if (c == '"' && anfuehrung != '\'') {
      wert += "&quot;";
    } else if (c == '\'' && anfuehrung == '\'') {
      wert += "&#39;";
    } else {
      wert.push_back(c);
    }
  }
  aus.ersetzen(von, bis, wert);
}

}  // namespace

std::string stilMaskiert(std::string_view wert, char anfuehrung) {
  std::string out;
  out.reserve(wert.size() + 8);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < wert.size(); ++i) {
    const char c = wert[i];
    const auto b = static_cast<unsigned char>(c);
    const bool steuer = b < 0x20 || b == 0x7F;
    const bool maskieren = anfuehrung != 0 ? (c == anfuehrung || c == '\\' || steuer)
                                           : (c == '"' || c == '\'' || c == '(' || c == ')' || c == '\\' ||
                                              c == ' ' || steuer);
    if (!maskieren) {
      out.push_back(c);
    } else if (steuer || c == ' ') {
      // Hexadecimal, with the blank that ends it only where the next character would extend it.
      out.push_back('\\');
      if (b >= 16) out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
      if (i + 1 < wert.size() && (istHex(wert[i + 1]) || istLeer(wert[i + 1]))) out.push_back(' ');
    } else {
      out.push_back('\\');
      out.push_back(c);
    }
  }
  return out;
}

bool stilReferenzenScannen(std::string& text, const StilRegel& regel, const std::function<bool()>& abgebrochen) {
  Umschreiber aus(text);
  Kontrolle kontrolle(abgebrochen);
  const bool fertig = cssScannen(text, 0, text.size(), regel, aus, &kontrolle);
  aus.abschliessen();
  return fertig;
}

bool seitenStileScannen(std::string& text, const StilRegel& regel, const std::function<bool()>& abgebrochen) {
  const std::string& t = text;
  const std::size_t n = t.size();
  Umschreiber aus(text);
  Kontrolle kontrolle(abgebrochen);
  bool fertig = true;
  std::size_t i = 0;
  while (i < n) {
    const void* p = std::memchr(t.data() + i, '<', n - i);
    if (p == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(p) - t.data());
    if (kontrolle.abgebrochenBei(i)) {
      fertig = false;
      break;
    }
    if (beginntMit(t, i, n, "<!--")) {
      const std::size_t zu = t.find("-->", i + 4);
      i = zu == std::string::npos ? n : zu + 3;
      continue;
    }
    const bool buchstabe = i + 1 < n && ((t[i + 1] | 0x20) >= 'a' && (t[i + 1] | 0x20) <= 'z');
    if (!buchstabe) {
      ++i;
      continue;
    }
    // A start tag: its name, then its attributes as HTML reads them.
    std::size_t j = i + 1;
    while (j < n && !istLeer(t[j]) && t[j] != '>' && t[j] != '/') ++j;
    const std::string_view name(t.data() + i + 1, j - i - 1);
    while (j < n) {
      while (j < n && (istLeer(t[j]) || t[j] == '/')) ++j;
      if (j >= n) break;
      if (t[j] == '>') {
        ++j;
        break;
      }
      const std::size_t nameAnfang = j;
      ++j;  // a first "=" belongs to the name
      while (j < n && !istLeer(t[j]) && t[j] != '/' && t[j] != '>' && t[j] != '=') ++j;
      const std::string_view attribut(t.data() + nameAnfang, j - nameAnfang);
      while (j < n && istLeer(t[j])) ++j;
      if (j >= n || t[j] != '=') continue;
      ++j;
      while (j < n && istLeer(t[j])) ++j;
      if (j >= n) break;
      std::size_t von = j;
      std::size_t bis;
      char anfuehrung = 0;
      if (t[j] == '"' || t[j] == '\'') {
        anfuehrung = t[j];
        von = j + 1;
        const std::size_t zu = t.find(anfuehrung, von);
        bis = zu == std::string::npos ? n : zu;
        j = zu == std::string::npos ? n : zu + 1;
      } else {
        while (j < n && !istLeer(t[j]) && t[j] != '>') ++j;
        bis = j;
      }
      if (gleichOhneFall(attribut, "style")) stilAttributScannen(t, von, bis, anfuehrung, regel, aus);
    }
    if (gleichOhneFall(name, "style")) {
      const std::size_t ende = endTagSuchen(t, j, n, "</style");
      if (!cssScannen(t, j, ende, regel, aus, &kontrolle)) {
        fertig = false;
        break;
      }
      i = ende;
    } else if (gleichOhneFall(name, "script")) {
      i = endTagSuchen(t, j, n, "</script");
    } else {
      i = j;
    }
  }
  aus.abschliessen();
  return fertig;
}

}  // namespace pagora

// The HTTP rules of pgx serve that need no network.
#include "serve_http.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "ascii.h"
#include "member_table.h"

namespace pagora::serve {

namespace {


// Percent-decodes `text`; with `plusBlank` a "+" is a blank. Nothing on a malformed escape.
std::optional<std::string> entschluesseln(std::string_view text, bool plusBlank) {
  // Builds the decoded bytes in one pass: each "%XX" is read from the two characters after the
  // percent sign and becomes one byte, then the index skips them. A "%" with fewer than two
  // characters after it, or with a non-hex digit, makes the whole text fail rather than pass
  // through literally.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexZiffer(text[i + 1]);
      const int lo = hexZiffer(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusBlank) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Strips only blanks and tabs, the whitespace HTTP allows around list items and parameters.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits `s` at `sep`, trimming each part.
std::vector<std::string_view> teile(std::string_view s, char sep) {
  // An empty `s` still gives one empty part, and "a,,b" gives an empty middle part, so callers
  // must skip or reject empty parts themselves.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t ende = s.find(sep, start);
    out.push_back(trim(s.substr(start, ende == std::string_view::npos ? std::string_view::npos : ende - start)));
    if (ende == std::string_view::npos) break;
    start = ende + 1;
  }
  return out;
}

// Compares both sides after kleinAscii, so "GZIP" and "gzip" are equal.
bool gleichOhneFall(std::string_view a, std::string_view b) { return kleinAscii(a) == kleinAscii(b); }

// The weight of a list entry such as "gzip;q=0.5": false when it is zero.
bool gewichtNichtNull(std::string_view eintrag) {
  // Only the first "q=" parameter decides. Its value is zero when it holds nothing but '0' and
  // '.', so "q=0", "q=0.000" and "q=." are zero, while "q=0.001" is not.
  const std::size_t semi = eintrag.find(';');
  if (semi == std::string_view::npos) return true;
  for (std::string_view p : teile(eintrag.substr(semi + 1), ';')) {
    if (p.size() >= 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
      const std::string_view wert = trim(p.substr(2));
      return wert.find_first_not_of("0.") != std::string_view::npos;
    }
  }
  return true;
}

std::string_view ohneParameter(std::string_view eintrag) {
  return trim(eintrag.substr(0, eintrag.find(';')));
}

// The empty string counts as no digits, so "?" followed by nothing never reaches the number parser
// here.
bool nurZiffern(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Upper-case hex digits are refused, so "/<name>/0123456789ABCDEF/" is not taken as a version
// segment.
bool istFassung(std::string_view segment) {
  return segment.size() == kFassungZeichen &&
         std::all_of(segment.begin(), segment.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

namespace {

// The member part of "/<name>/[<version>/]…": the start page, "?N" or "?!…" into `a`.
ZielAnfrage mitgliedLesen(ZielAnfrage a, const std::optional<std::string_view>& abfrage) {
  // No query, or a bare "?", addresses the start page; `mitglied` stays 0.
  if (!abfrage || abfrage->empty()) {
    a.ziel = Ziel::Mitglied;
    return a;
  }
  // The escaped form "%21" is accepted as well. The whole query, including the leading '!', is
  // decoded and kept, so the caller sees "!P|F1…" in either case.
  if (abfrage->front() == '!' || abfrage->starts_with("%21")) {
    const std::optional<std::string> parameter = entschluesseln(*abfrage, false);
    if (!parameter || parameter->find('\0') != std::string::npos) return ZielAnfrage{};
    a.ziel = Ziel::Rahmen;
    a.abfrage = *parameter;
    return a;
  }
  std::uint64_t n = 0;
  // Refuses a sign, blanks, "0" and any number dezimalLesen rejects; any other query on a member
  // address is Falsch.
  if (!nurZiffern(*abfrage) || !dezimalLesen(*abfrage, n) || n == 0) return ZielAnfrage{};
  a.ziel = Ziel::Mitglied;
  a.mitglied = static_cast<std::size_t>(n);
  return a;
}

}  // namespace

ZielAnfrage zielLesen(std::string_view target) {
  ZielAnfrage a;
  // The cheap checks run first: only origin form ('/' first) within kZielGrenzeBytes is
  // considered.
  if (target.empty() || target.size() > kZielGrenzeBytes || target.front() != '/') return a;
  for (const char c : target) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == '#') return a;
  }
  const std::size_t frage = target.find('?');
  const std::string_view rohPfad = target.substr(0, frage);
  const std::optional<std::string_view> abfrage =
      frage == std::string_view::npos ? std::nullopt : std::optional(target.substr(frage + 1));
  const std::optional<std::string> pfad = entschluesseln(rohPfad, false);
  // A backslash is refused again after decoding, because "%5C" would get past the raw check above.
  if (!pfad || pfad->find('\0') != std::string::npos || pfad->find('\\') != std::string::npos) return a;
  // Segments between the slashes; the leading "/" gives an empty first one.
  std::vector<std::string_view> segmente = teile(*pfad, '/');
  // Segment 0 is the empty text before the leading slash and is skipped. The one empty segment
  // allowed is the last one, from a trailing slash, so "/a/" passes but "/a//" and "//a" do not.
  for (std::size_t i = 1; i < segmente.size(); ++i) {
    const std::string_view s = segmente[i];
    if (s == "." || s == "..") return a;
    if (s.empty() && i + 1 < segmente.size()) return a;  // "//"
  }
  for (const char c : *pfad) {
    if (static_cast<unsigned char>(c) < 0x20) return a;
  }
  // With the path "/", `segmente` is {"", ""}, so this must come before segmente[1] is read as a
  // name.
  if (*pfad == "/") {
    a.ziel = abfrage && !abfrage->empty() ? Ziel::Unbekannt : Ziel::Bibliothek;
    return a;
  }
  a.name = std::string(segmente[1]);
  // "/<name>" without a trailing slash gives two segments and is sent on to "/<name>/".
  if (segmente.size() == 2) {
    a.ziel = Ziel::Umleitung;
    return a;
  }
  const std::string_view rest = segmente[2];
  // Four segments with an empty last one, for example "/lib/0123456789abcdef/", is a versioned
  // member address.
  if (segmente.size() == 4 && istFassung(rest) && segmente[3].empty()) {
    a.fassung = std::string(rest);
    return mitgliedLesen(std::move(a), abfrage);
  }
  if (segmente.size() > 3) {
    a.ziel = Ziel::Unbekannt;
    return a;
  }
  // "/<name>/": the third segment is empty because of the trailing slash.
  if (rest.empty()) return mitgliedLesen(std::move(a), abfrage);
  // A version without the trailing slash, for example "/lib/0123456789abcdef", redirects like a
  // bare name does.
  if (istFassung(rest)) {
    a.fassung = std::string(rest);
    a.ziel = Ziel::Umleitung;
    return a;
  }
  if (rest == "search") {
    a.ziel = Ziel::Suche;
    a.abfrage = std::string(abfrage.value_or(""));
    return a;
  }
  if (rest == "login") {
    a.ziel = Ziel::Anmeldung;
    a.abfrage = std::string(abfrage.value_or(""));
    return a;
  }
  a.ziel = Ziel::Unbekannt;
  return a;
}

std::optional<std::string> formWert(std::string_view text, std::string_view name) {
  // The first pair whose decoded key matches wins, so a repeated key keeps its first value. Pairs
  // with a badly escaped key are skipped, not fatal.
  for (std::string_view paar : teile(text, '&')) {
    const std::size_t gleich = paar.find('=');
    const std::optional<std::string> schluessel = entschluesseln(paar.substr(0, gleich), true);
    if (!schluessel || *schluessel != name) continue;
    // A key written without "=" yields an empty value rather than nothing.
    if (gleich == std::string_view::npos) return std::string();
    return entschluesseln(paar.substr(gleich + 1), true);
  }
  return std::nullopt;
}

std::optional<std::string> cookieWert(std::string_view header, std::string_view name) {
  for (std::string_view paar : teile(header, ';')) {
    const std::size_t gleich = paar.find('=');
    if (gleich == std::string_view::npos || trim(paar.substr(0, gleich)) != name) continue;
    std::string_view wert = trim(paar.substr(gleich + 1));
    // Only surrounding double quotes are removed; the value is not percent-decoded.
    if (wert.size() >= 2 && wert.front() == '"' && wert.back() == '"') wert = wert.substr(1, wert.size() - 2);
    return std::string(wert);
  }
  return std::nullopt;
}

bool gzipAkzeptiert(std::string_view acceptEncoding) {
  for (std::string_view e : teile(acceptEncoding, ',')) {
    const std::string_view name = ohneParameter(e);
    // "*" matches only as written, unlike the names, which are compared without case. With
    // "gzip;q=0, *" the gzip entry is refused, but the weighted "*" still accepts.
    if ((gleichOhneFall(name, "gzip") || gleichOhneFall(name, "x-gzip") || name == "*") && gewichtNichtNull(e)) {
      return true;
    }
  }
  return false;
}

bool jsonGewuenscht(std::string_view accept) {
  // List order decides, not q-values. "text/html,application/json" gives false, and entries
  // weighted zero are passed over.
  for (std::string_view e : teile(accept, ',')) {
    const std::string_view typ = ohneParameter(e);
    if (!gewichtNichtNull(e)) continue;
    if (gleichOhneFall(typ, "application/json")) return true;
    if (gleichOhneFall(typ, "text/html")) return false;
  }
  return false;
}

bool etagPasst(std::string_view ifNoneMatch, const std::vector<std::string>& etags) {
  // Strips "W/" so that a weak and a strong tag with the same opaque part compare equal, as the
  // weak comparison requires.
  const auto stark = [](std::string_view t) {
    t = trim(t);
    if (t.size() >= 2 && t.substr(0, 2) == "W/") t.remove_prefix(2);
    return t;
  };
  for (std::string_view t : teile(ifNoneMatch, ',')) {
    if (t == "*") return true;
    for (const std::string& e : etags) {
      // An empty list item, as in "a,,b", never matches anything.
      if (!t.empty() && stark(t) == stark(e)) return true;
    }
  }
  return false;
}

namespace {

// A position of a range: decimal digits only; more than fit in 64 bits saturate, so that a
// last position beyond any end is simply cut to it.
bool positionLesen(std::string_view text, std::uint64_t& wert) {
  // The digit check comes first, so the saturation below only covers overflow and never covers
  // signs or blanks.
  if (!nurZiffern(text)) return false;
  if (!dezimalLesen(text, wert)) wert = UINT64_MAX;
  return true;
}

// One range-spec of a byte range set against a representation of `groesse` bytes.
BereichsAntwort einBereich(std::string_view spec, std::uint64_t groesse) {
  BereichsAntwort a;
  a.art = BereichsAntwort::Art::Unerfuellbar;
  const std::size_t strich = spec.find('-');
  // A spec with no dash or more than one dash, such as "1-2-3", cannot be met.
  if (strich == std::string_view::npos || spec.find('-', strich + 1) != std::string_view::npos) return a;
  const std::string_view links = trim(spec.substr(0, strich));
  const std::string_view rechts = trim(spec.substr(strich + 1));
  std::uint64_t erstes = 0;
  std::uint64_t letztes = 0;
  if (links.empty()) {
    // A suffix "-n" takes the last n bytes. For a size of 300, "-100" gives [200, 299] and "-500"
    // is cut to [0, 299]. The size 0 case is refused before `groesse - 1` would wrap.
    if (!positionLesen(rechts, letztes) || letztes == 0 || groesse == 0) return a;
    a.bereich = {groesse - std::min(letztes, groesse), groesse - 1};
  } else {
    // For a size of 300, "299-" gives [299, 299], "300-" cannot be met, and "100-1000" is cut to
    // [100, 299].
    if (!positionLesen(links, erstes) || erstes >= groesse) return a;
    if (rechts.empty()) {
      letztes = groesse - 1;
    } else if (!positionLesen(rechts, letztes) || letztes < erstes) {
      return a;
    }
    a.bereich = {erstes, std::min(letztes, groesse - 1)};
  }
  a.art = BereichsAntwort::Art::Teil;
  return a;
}

}  // namespace

BereichsAntwort bereichLesen(std::string_view range, std::uint64_t groesse) {
  // The result starts as Ganz, so the early returns below mean the header is ignored.
  BereichsAntwort a;
  range = trim(range);
  if (range.empty()) return a;
  const std::size_t gleich = range.find('=');
  // Another unit is one this server does not know: the header is ignored.
  if (gleich == std::string_view::npos || !gleichOhneFall(trim(range.substr(0, gleich)), "bytes")) return a;
  const std::vector<std::string_view> specs = teile(range.substr(gleich + 1), ',');
  // A single spec is answered exactly. "bytes=" alone is one empty spec and so cannot be met.
  if (specs.size() == 1) return einBereich(specs.front(), groesse);
  // Several ranges: the whole representation when any of them can be met, as one answer
  // cheaper than a multipart body and as cacheable.
  a.art = BereichsAntwort::Art::Unerfuellbar;
  for (std::string_view spec : specs) {
    // Empty items between commas are skipped. If every item is empty, the answer stays
    // Unerfuellbar.
    if (spec.empty()) continue;
    if (einBereich(spec, groesse).art == BereichsAntwort::Art::Teil) a.art = BereichsAntwort::Art::Ganz;
  }
  return a;
}

// The length is given explicitly because the literal holds NUL bytes, which would otherwise end
// the string early.
std::string gzipKopf() {
  // ID1 ID2, deflate, no flags, no time, no extra flags, OS "unknown".
  return std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
}

std::string gzipSchluss(std::uint32_t crc, std::uint64_t groesse) {
  std::string s(8, '\0');
  // Both fields are written least significant byte first. Only the low 32 bits of `groesse` are
  // written, so the size is taken modulo 2^32. A CRC of 0x12345678 is written as the bytes 78 56
  // 34 12.
  for (int i = 0; i < 4; ++i) {
    s[static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xff);
    s[static_cast<std::size_t>(4 + i)] = static_cast<char>((groesse >> (8 * i)) & 0xff);
  }
  return s;
}

std::string htmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string urlWert(std::string_view text) {
  // Escapes use upper-case hex. A blank becomes "%20", and the UTF-8 "é" becomes "%C3%A9".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

std::string logText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The backslash and '"' are escaped as well, so the escape sequences and a quoted log field
    // cannot be faked. A newline is written as "\x0a".
    if (u < 0x20 || u > 0x7e || c == '"' || c == '\\') {
      out += "\\x";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string adressName(std::string_view dateiname, const std::vector<std::string>& vergeben) {
  const std::size_t punkt = dateiname.rfind('.');
  // Only a dot after the first character counts as an extension. ".hidden" keeps its text here and
  // loses the dot below, giving "hidden".
  if (punkt != std::string_view::npos && punkt > 0) dateiname = dateiname.substr(0, punkt);
  std::string name;
  bool luecke = false;
  for (const char c : dateiname) {
    const bool gut = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
    if (!gut) {
      luecke = true;
      continue;
    }
    // A dash is added only between kept characters, so leading gaps add nothing and trailing gaps
    // are dropped. "My Report (v2).pgx" becomes "My-Report-v2".
    if (luecke && !name.empty()) name.push_back('-');
    luecke = false;
    name.push_back(c);
  }
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (name.empty()) name = "container";
  std::string frei = name;
  // Suffixes are tried from 2 upward. With "a" and "a-2" taken, the result is "a-3".
  for (int k = 2; std::find(vergeben.begin(), vergeben.end(), frei) != vergeben.end(); ++k) {
    frei = name + "-" + std::to_string(k);
  }
  return frei;
}

}  // namespace pagora::serve

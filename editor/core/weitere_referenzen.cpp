// References beyond the three attribute scans, read as HTML tokenizes tags.
#include "weitere_referenzen.h"

#include <cstring>

namespace pagora {

namespace {

// The five characters HTML counts as blanks between tag names, attributes and values.
bool istLeer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// ASCII only: other bytes, such as those of UTF-8 letters, stay as they are.
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string kleinText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = klein(c);
  return out;
}

// Only `text` is folded, so `klein_` must already be lower case: "HREF" matches "href".
bool beginntMitKlein(std::string_view text, std::string_view klein_) {
  if (text.size() < klein_.size()) return false;
  for (std::size_t i = 0; i < klein_.size(); ++i) {
    if (klein(text[i]) != klein_[i]) return false;
  }
  return true;
}

bool istBuchstabe(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value as the reference rule takes it: TAB, LF and CR removed, trimmed.
std::string bereinigt(std::string_view roh) {
  // TAB, LF and CR are dropped anywhere in the value, not only at its ends: "a\tb.htm" becomes
  // "ab.htm".
  std::string out;
  out.reserve(roh.size());
  for (char c : roh) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  // Then every byte up to ' ' (controls and the blank) is trimmed from both ends; compared as
  // unsigned char, bytes above 127 stay.
  std::size_t a = 0;
  std::size_t e = out.size();
  while (a < e && static_cast<unsigned char>(out[a]) <= ' ') ++a;
  while (e > a && static_cast<unsigned char>(out[e - 1]) <= ' ') --e;
  return out.substr(a, e - a);
}

// Elements whose content is text, not tags.
bool istRohtext(const std::string& tag) {
  return tag == "script" || tag == "style" || tag == "textarea" || tag == "title" || tag == "xmp";
}

// Where the end tag "</tag" of a raw-text element starts, from `ab`; the text's end if none.
std::size_t rohtextEnde(const std::string& text, std::size_t ab, const std::string& tag) {
  const std::size_t n = text.size();
  for (std::size_t i = ab; i < n;) {
    // An end tag counts when "</" is followed by the tag name in any case and then a blank, ">",
    // "/" or the text's end: "</SCRIPT >" ends a script, "</scripts>" does not.
    const void* auf = std::memchr(text.data() + i, '<', n - i);
    if (auf == nullptr) return n;
    i = static_cast<std::size_t>(static_cast<const char*>(auf) - text.data());
    if (i + 1 < n && text[i + 1] == '/' &&
        beginntMitKlein(std::string_view(text).substr(i + 2), tag)) {
      const std::size_t nach = i + 2 + tag.size();
      // The "<" itself is returned, so the main loop reads this end tag next and skips it as a
      // "</" tag.
      if (nach >= n || istLeer(text[nach]) || text[nach] == '>' || text[nach] == '/') return i;
    }
    ++i;
  }
  return n;
}

bool passtUnquotiert(const std::string& wert) {
  if (wert.empty()) return false;
  for (char c : wert) {
    if (istLeer(c) || c == '"' || c == '\'' || c == '=' || c == '<' || c == '>' || c == '`') return false;
  }
  return true;
}

}  // namespace

// "a.png 1x, b.png 2x" gives (0, 5) and (10, 5); "a.png, b.png" gives (0, 5) and (7, 5);
// "a.png,b.png" has no blank and is one URL of 11 characters.
std::vector<std::pair<std::size_t, std::size_t>> srcsetAdressen(std::string_view wert) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const std::size_t n = wert.size();
  std::size_t i = 0;
  while (i < n) {
    while (i < n && (istLeer(wert[i]) || wert[i] == ',')) ++i;
    if (i >= n) break;
    const std::size_t anfang = i;
    while (i < n && !istLeer(wert[i])) ++i;
    std::size_t ende = i;
    if (wert[ende - 1] == ',') {
      // Commas at the URL's end close the candidate: it has no descriptors.
      while (ende > anfang && wert[ende - 1] == ',') --ende;
    } else {
      // Descriptors run to the next comma outside parentheses.
      int tiefe = 0;
      while (i < n) {
        const char c = wert[i];
        if (c == '(') ++tiefe;
        else if (c == ')' && tiefe > 0) --tiefe;
        else if (c == ',' && tiefe == 0) break;
        ++i;
      }
    }
    if (ende > anfang) out.emplace_back(anfang, ende - anfang);
  }
  return out;
}

bool weitereReferenzenScannen(std::string& text, const WeitereRegel& regel,
                              const std::function<bool()>& abgebrochen, bool* skripte) {
  const std::size_t n = text.size();
  std::string out;
  // kopiert is how far `text` is copied into `out`; `out` stays empty until the first replacement.
  std::size_t kopiert = 0;
  bool vollstaendig = true;
  bool skriptGesehen = false;
  constexpr std::size_t kKontrollAbstand = 4096;
  // The abort callback is polled at the first tag and then at the first "<" at least 4096 bytes
  // past the previous poll.
  std::size_t naechsteKontrolle = 0;

  // Replacements must come in order of position: each copies text from kopiert up to `anfang`,
  // adds `neu` and moves kopiert to `ende`; the forward scan and the ordered srcset candidates
  // keep anfang at or after kopiert.
  const auto ersetzen = [&](std::size_t anfang, std::size_t ende, const std::string& neu) {
    if (out.empty()) out.reserve(n + 64);
    out.append(text, kopiert, anfang - kopiert);
    out.append(neu);
    kopiert = ende;
  };
  // One attribute value between `anfang` and `ende` (without its quotes).
  const auto wertPruefen = [&](const std::string& tag, const std::string& name, std::size_t anfang,
                               std::size_t ende, bool gequotet) {
    const std::string_view roh = std::string_view(text).substr(anfang, ende - anfang);
    // Any name of "on" plus at least one more character counts as an event attribute; "on" alone
    // does not.
    if (name.size() > 2 && name[0] == 'o' && name[1] == 'n') skriptGesehen = true;
    const bool verweis = name == "href" || name == "src" || name == "background";
    // The "javascript:" check also covers quoted values, since it only reports and rewrites
    // nothing.
    if (verweis && beginntMitKlein(bereinigt(roh), "javascript:")) skriptGesehen = true;
    if ((verweis && !gequotet) || (tag == "object" && name == "data") ||
        (tag == "video" && name == "poster")) {
      const std::string wert = bereinigt(roh);
      if (wert.empty()) return;
      const std::optional<std::string> neu = regel(wert);
      if (!neu) return;
      // A quoted value takes the replacement as it is; an unquoted one only when passtUnquotiert
      // allows it, else wrapped in double quotes, and not at all when the replacement holds '"'.
      if (gequotet || passtUnquotiert(*neu)) {
        ersetzen(anfang, ende, *neu);
      } else if (neu->find('"') == std::string::npos) {
        ersetzen(anfang, ende, "\"" + *neu + "\"");
      }
      return;
    }
    if (name == "srcset" && (tag == "img" || tag == "source")) {
      for (const auto& [a, l] : srcsetAdressen(roh)) {
        const std::string wert = bereinigt(roh.substr(a, l));
        if (wert.empty()) continue;
        const std::optional<std::string> neu = regel(wert);
        // A blank would split the URL from a descriptor and a trailing comma would end the
        // candidate, so such replacements are skipped, as is one holding the quote around the
        // value (text[anfang - 1]).
        if (!neu || neu->empty() || neu->back() == ',') continue;
        bool passt = true;
        for (char c : *neu) passt = passt && !istLeer(c) && (!gequotet || c != text[anfang - 1]);
        if (!gequotet) passt = passt && passtUnquotiert(*neu);
        if (passt) ersetzen(anfang + a, anfang + a + l, *neu);
      }
    }
  };

  std::size_t i = 0;
  while (i < n) {
    const void* auf = std::memchr(text.data() + i, '<', n - i);
    if (auf == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(auf) - text.data());
    if (i >= naechsteKontrolle) {
      if (abgebrochen && abgebrochen()) {
        // On abort the text rewritten so far is kept; the remainder is appended unchanged after
        // the loop.
        vollstaendig = false;
        break;
      }
      naechsteKontrolle = i + kKontrollAbstand;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      const std::size_t e = text.find("-->", i + 4);
      // An unterminated comment hides the rest of the text.
      i = e == std::string::npos ? n : e + 3;
      continue;
    }
    std::size_t k = i + 1;
    // Declarations, processing instructions and end tags run to the next ">" and hold nothing to
    // rewrite.
    if (k < n && (text[k] == '!' || text[k] == '?' || text[k] == '/')) {
      const std::size_t e = text.find('>', k);
      i = e == std::string::npos ? n : e + 1;
      continue;
    }
    // A "<" not followed by a letter, as in "a < b", is text; scanning resumes right after it.
    if (k >= n || !istBuchstabe(text[k])) {
      i = k;
      continue;
    }
    while (k < n && !istLeer(text[k]) && text[k] != '/' && text[k] != '>') ++k;
    const std::string tag = kleinText(std::string_view(text).substr(i + 1, k - i - 1));
    if (tag == "script") skriptGesehen = true;
    // The attributes, up to the tag's ">".
    while (k < n) {
      while (k < n && (istLeer(text[k]) || text[k] == '/')) ++k;
      if (k >= n || text[k] == '>') break;
      const std::size_t nameAnfang = k;
      ++k;  // a name may begin with "="
      while (k < n && !istLeer(text[k]) && text[k] != '/' && text[k] != '>' && text[k] != '=') ++k;
      const std::string name = kleinText(std::string_view(text).substr(nameAnfang, k - nameAnfang));
      std::size_t m = k;
      while (m < n && istLeer(text[m])) ++m;
      // An attribute without "=" has no value; an "on…" name still marks script, as in "<body
      // onload>".
      if (m >= n || text[m] != '=') {
        k = m;
        if (name.size() > 2 && name[0] == 'o' && name[1] == 'n') skriptGesehen = true;
        continue;
      }
      ++m;
      while (m < n && istLeer(text[m])) ++m;
      if (m < n && (text[m] == '"' || text[m] == '\'')) {
        const std::size_t anfang = m + 1;
        std::size_t ende = text.find(text[m], anfang);
        // An unterminated quote runs the value to the text's end, which also ends the tag.
        if (ende == std::string::npos) ende = n;
        wertPruefen(tag, name, anfang, ende, true);
        k = ende < n ? ende + 1 : n;
      } else {
        std::size_t ende = m;
        while (ende < n && !istLeer(text[ende]) && text[ende] != '>') ++ende;
        wertPruefen(tag, name, m, ende, false);
        k = ende;
      }
    }
    i = k < n ? k + 1 : n;
    // Skipping a raw-text element's content means "<a href=x>" inside a script's text is never
    // rewritten.
    if (istRohtext(tag)) i = rohtextEnde(text, i, tag);
  }
  // Every value starts after a "<", so kopiert is above zero only after a replacement and `text`
  // changes only then.
  if (kopiert > 0) {
    out.append(text, kopiert, std::string::npos);
    text = std::move(out);
  }
  // `skripte` is only ever set to true; the caller's starting value stands when nothing is found.
  if (skripte != nullptr && skriptGesehen) *skripte = true;
  return vollstaendig;
}

}  // namespace pagora

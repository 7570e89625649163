// Tests of the style-sheet reference scan: the CSS forms, bad CSS, the page's <style> and
// style="", and the scan against a plain tokenizer on generated inputs.
#include "stil_referenzen.h"

#include <gtest/gtest.h>

#include <random>

#include "ascii.h"

namespace pagora {
namespace {

// Each reference met becomes "[value]".
std::string css(std::string text) {
  // The scan rewrites `text` in place, putting each callback result over the reference's raw span.
  // The callback receives the decoded value, so "url(a\2e png)" shows up as "[a.png]", while an
  // escaped blank comes back masked as "a\20 b.png".
  stilReferenzenScannen(text, [](const std::string& wert) -> std::optional<std::string> { return "[" + wert + "]"; });
  return text;
}
// Scans an HTML page instead of a style sheet. The expected outputs below show that only the
// content of <style> elements and the values of style attributes are changed; text elsewhere,
// comments and scripts are left as they are.
std::string seite(std::string text) {
  seitenStileScannen(text, [](const std::string& wert) -> std::optional<std::string> { return "[" + wert + "]"; });
  return text;
}

// Each case is one raw style-sheet text and the text after every recognized reference has been
// bracketed. Cases whose output equals their input check that the scan leaves that span alone:
// comments, strings, longer function names, empty values, and urls that are cut off or bad.
TEST(StilReferenzenTest, CssFormen) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
      {"import url double", "@import url(\"a.css\");", "@import url(\"[a.css]\");"},
      {"import string", "@import 'a.css' screen;", "@import '[a.css]' screen;"},
      {"import any case, comment", "@IMPORT /* x */ \"a.css\";", "@IMPORT /* x */ \"[a.css]\";"},
      {"import unquoted url", "@import url(a.css);", "@import url([a.css]);"},
      {"not an import", "@imports \"a.css\"; x{content:\"b.png\"}", "@imports \"a.css\"; x{content:\"b.png\"}"},
      {"url unquoted, blanks", "b{background:url(  img/x.png  )}", "b{background:url(  [img/x.png]  )}"},
      {"url apostrophes", "b{background:URL('x.png')}", "b{background:URL('[x.png]')}"},
      {"url string, blanks, comment", "b{x:url( \"x.png\" /*c*/ )}", "b{x:url( \"[x.png]\" /*c*/ )}"},
      {"font face sources", "@font-face{src:url(f.woff2) format(\"woff2\"),url(f.ttf)}",
       "@font-face{src:url([f.woff2]) format(\"woff2\"),url([f.ttf])}"},
      {"fragment kept for the rule", "i{x:url(icons.svg#home)}", "i{x:url([icons.svg#home])}"},
      {"hex escape", "i{x:url(a\\2e png)}", "i{x:url([a.png])}"},
      {"escaped blank", "i{x:url(a\\ b.png)}", "i{x:url([a\\20 b.png])}"},
      {"escaped quote in string", "i{x:url(\"a\\\"b.png\")}", "i{x:url(\"[a\\\"b.png]\")}"},
      {"continued string", "i{x:url(\"a\\\nb.png\")}", "i{x:url(\"[ab.png]\")}"},
      {"inside a comment", "/* url(x.png) */", "/* url(x.png) */"},
      {"inside a string", "i{content:\"url(x.png)\"}", "i{content:\"url(x.png)\"}"},
      {"longer name", "i{x:myurl(x.png) -url(y.png) #url(z.png)}", "i{x:myurl(x.png) -url(y.png) #url(z.png)}"},
      {"empty url", "i{x:url()}", "i{x:url()}"},
      {"empty string", "i{x:url(\"\")}", "i{x:url(\"\")}"},
      {"unclosed comment", "i{x:url(a.png)} /* url(b.png)", "i{x:url([a.png])} /* url(b.png)"},
      {"unclosed string", "@import \"a.css", "@import \"a.css"},
      {"string cut by a line", "@import \"a.css\nb{x:url(c.png)}", "@import \"a.css\nb{x:url([c.png])}"},
      {"unclosed url", "i{x:url(a.png", "i{x:url(a.png"},
      {"bad url: parenthesis", "i{x:url(a(b).png)} j{y:url(c.png)}", "i{x:url(a(b).png)} j{y:url([c.png])}"},
      {"bad url: blank inside", "i{x:url(a b.png)} j{y:url(c.png)}", "i{x:url(a b.png)} j{y:url([c.png])}"},
      {"bad url: quote inside", "i{x:url(a\"b.png)} j{y:url(c.png)}", "i{x:url(a\"b.png)} j{y:url([c.png])}"},
      {"unbalanced", "i{x:url(a.png)))} ((( j{y:url(c.png)", "i{x:url([a.png])))} ((( j{y:url([c.png])"},
      {"string after url", "i{x:url(\"a.png\" x)}", "i{x:url(\"a.png\" x)}"},
  };
  // SCOPED_TRACE adds the case name to any failure message, because all cases run inside one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(css(c.in), c.out);
  }
}

// The "quote reference" case shows that &quot; inside a double-quoted attribute acts as the CSS
// quote. An unclosed <style> element or a tag cut off at the end is still scanned up to the end of
// the text.
TEST(StilReferenzenTest, SeitenStile) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
      {"style element", "<style type=\"text/css\">@import \"a.css\"; b{x:url(b.png)}</style><p>url(c.png)</p>",
       "<style type=\"text/css\">@import \"[a.css]\"; b{x:url([b.png])}</style><p>url(c.png)</p>"},
      {"style attribute", "<div class=\"x\" STYLE=\"background:url('b.png')\">url(c.png)</div>",
       "<div class=\"x\" STYLE=\"background:url('[b.png]')\">url(c.png)</div>"},
      {"attribute in apostrophes", "<p style='background:url(\"b.png\")'>",
       "<p style='background:url(\"[b.png]\")'>"},
      {"quote reference", "<p style=\"background:url(&quot;b.png&quot;)\">",
       "<p style=\"background:url(&quot;[b.png]&quot;)\">"},
      {"unquoted attribute", "<p style=background:url(b.png)>", "<p style=background:url([b.png])>"},
      {"longer attribute name", "<p datastyle=\"x:url(b.png)\">", "<p datastyle=\"x:url(b.png)\">"},
      {"other attribute", "<p title=\"url(b.png)\" style=\"\">", "<p title=\"url(b.png)\" style=\"\">"},
      {"comment", "<!-- <style>b{x:url(b.png)}</style> -->", "<!-- <style>b{x:url(b.png)}</style> -->"},
      {"script", "<script>x='<p style=\"x:url(b.png)\">'</script>", "<script>x='<p style=\"x:url(b.png)\">'</script>"},
      {"unclosed style element", "<STYLE>b{x:url(b.png)}", "<STYLE>b{x:url([b.png])}"},
      {"cut tag", "<p style=\"x:url(b.png)", "<p style=\"x:url([b.png])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(seite(c.in), c.out);
  }
}

// The second argument is the place the value will stand: 0 for an unquoted url(...), otherwise the
// quote character around it. A blank becomes "\20", followed by a space only when the next
// character could extend the hex escape ("a b" gives "a\20 b", but " (" gives "\20\(").
TEST(StilReferenzenTest, MaskiertFuerSeinenPlatz) {
  EXPECT_EQ(stilMaskiert("sub/a b (1).png", 0), "sub/a\\20 b\\20\\(1\\).png");
  EXPECT_EQ(stilMaskiert("it's \"x\".png", '"'), "it's \\\"x\\\".png");
  EXPECT_EQ(stilMaskiert("it's.png", '\''), "it\\'s.png");
  // A newline is masked as "\a", and here needs a space because "b" is a hex digit.
  EXPECT_EQ(stilMaskiert("a\nb", '"'), "a\\a b");
  // What is masked reads back as written.
  for (const char* wert : {"sub/a b (1).png", "x\\y'z\".png", "tab\there", "\xc3\xa4 1.png"}) {
    SCOPED_TRACE(wert);
    // Every value goes through all three forms: unquoted url, double-quoted and single-quoted.
    // Returning nullopt from the callback only records the decoded value.
    for (const char q : {'\0', '"', '\''}) {
      std::string gelesen;
      std::string text = q == 0 ? "url(" + stilMaskiert(wert, 0) + ")"
                                : std::string("url(") + q + stilMaskiert(wert, q) + q + ")";
      stilReferenzenScannen(text, [&](const std::string& w) -> std::optional<std::string> {
        gelesen = w;
        return std::nullopt;
      });
      EXPECT_EQ(gelesen, wert);
    }
  }
}

// The third argument is asked whether to cancel, and a true answer makes the scan return false.
// The first answer is false and the second is true. The 20000-blank gap lets the second question
// come before the second reference, so only "a.png" is replaced.
TEST(StilReferenzenTest, AbbruchMittenImText) {
  const std::string luecke(20000, ' ');
  std::string text = "a{x:url(a.png)}" + luecke + "b{x:url(b.png)}";
  int fragen = 0;
  EXPECT_FALSE(stilReferenzenScannen(
      text, [](const std::string&) -> std::optional<std::string> { return "?9"; }, [&] { return ++fragen > 1; }));
  EXPECT_EQ(text, "a{x:url(?9)}" + luecke + "b{x:url(b.png)}");
}

// The CSS tokenizer as the syntax defines it, token by token, without any skipping: the
// reference the scan must agree with. References become "[n]".
class SchlichtesCss {
 public:
  // Only a reference to the text is kept (see m_t), so the string must outlive the object.
  explicit SchlichtesCss(const std::string& t) : m_t(t) {}

  // Works in three passes: it tokenizes all of m_t, picks the tokens that carry a reference, and
  // then rebuilds the text. Each reference's raw span is replaced by "[n]", where n is its 1-based
  // position in `werte`, and `werte` receives the decoded values in text order.
  std::string gescannt(std::vector<std::string>& werte) {
    struct Token {
      enum Art { Leer, String, Url, UrlFunktion, Import, Zu, Sonst } art = Sonst;
      // The raw span of the content inside m_t, without the quotes and without the blanks that
      // follow an unquoted url.
      std::size_t inhaltVon = 0, inhaltBis = 0;  // of a string or url
      std::string wert;
      bool gut = true;
    };
    const auto token = [](Token::Art art) {
      Token t;
      t.art = art;
      return t;
    };
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = m_t.size();
    while (i < n) {
      const char c = m_t[i];
      if (c == '/' && i + 1 < n && m_t[i + 1] == '*') {
        const std::size_t zu = m_t.find("*/", i + 2);
        i = zu == std::string::npos ? n : zu + 2;  // comments are no tokens
      } else if (leer(c)) {
        while (i < n && leer(m_t[i])) ++i;
        tokens.push_back(token(Token::Leer));
      } else if (c == '"' || c == '\'') {
        Token s = token(Token::String);
        i = string(i, s.wert, s.inhaltVon, s.inhaltBis, s.gut);
        tokens.push_back(s);
      } else if (c == '@' && i + 1 < n && namenAnfang(i + 1)) {
        std::string name;
        i = name_(i + 1, name);
        tokens.push_back(token(gleichOhneFall(name, "import") ? Token::Import : Token::Sonst));
      } else if (c == '#' && i + 1 < n && (namenZeichen(m_t[i + 1]) || gueltigesEscape(i + 1))) {
        std::string name;
        i = name_(i + 1, name);
        tokens.push_back(token(Token::Sonst));
      } else if (namenAnfang(i) || (c >= '0' && c <= '9')) {
        std::string name;
        i = name_(i, name);
        if (i < n && m_t[i] == '(' && gleichOhneFall(name, "url")) {
          // The blanks after "url(" are consumed here. That is why the string of url("…") directly
          // follows the UrlFunktion token, and why the check further down looks at k + 1 without
          // skipping blanks.
          ++i;
          while (i < n && leer(m_t[i])) ++i;
          if (i < n && (m_t[i] == '"' || m_t[i] == '\'')) {
            tokens.push_back(token(Token::UrlFunktion));
          } else {
            Token u = token(Token::Url);
            i = url(i, u.wert, u.inhaltVon, u.inhaltBis, u.gut);
            tokens.push_back(u);
          }
        } else {
          tokens.push_back(token(Token::Sonst));
        }
      } else {
        // Every other character is a one-character token. Only ')' gets its own kind, because it
        // closes url("…").
        tokens.push_back(token(c == ')' ? Token::Zu : Token::Sonst));
        ++i;
      }
    }
    // Which tokens carry a reference: url tokens, the string of url("…") and of @import.
    std::vector<const Token*> verweise;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      const Token& tk = tokens[k];
      if (tk.art == Token::Url && tk.gut) verweise.push_back(&tk);
      if (tk.art == Token::UrlFunktion) {
        std::size_t m = k + 1;
        if (m < tokens.size() && tokens[m].art == Token::String && tokens[m].gut) {
          std::size_t z = m + 1;
          while (z < tokens.size() && tokens[z].art == Token::Leer) ++z;
          // The string counts only when blanks and then ')' follow it, so url("a.png" x) yields no
          // reference.
          if (z < tokens.size() && tokens[z].art == Token::Zu) verweise.push_back(&tokens[m]);
        }
      }
      if (tk.art == Token::Import) {
        std::size_t m = k + 1;
        while (m < tokens.size() && tokens[m].art == Token::Leer) ++m;
        if (m < tokens.size() && tokens[m].art == Token::String && tokens[m].gut) verweise.push_back(&tokens[m]);
      }
    }
    // Sorting by position lets the copy loop below move only forward through m_t.
    std::sort(verweise.begin(), verweise.end(), [](const Token* a, const Token* b) { return a->inhaltVon < b->inhaltVon; });
    std::string out;
    std::size_t kopiert = 0;
    for (const Token* v : verweise) {
      // Empty values such as url() and url("") are left in the text and are not numbered.
      if (v->wert.empty()) continue;
      werte.push_back(v->wert);
      // Copies the raw text between the previous reference and this one. `kopiert` then jumps past
      // the raw content, escapes included.
      out.append(m_t, kopiert, v->inhaltVon - kopiert);
      out += "[" + std::to_string(werte.size()) + "]";
      kopiert = v->inhaltBis;
    }
    return out + m_t.substr(kopiert);
  }

 private:
  // The CSS whitespace characters. A form feed counts, a vertical tab does not.
  static bool leer(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
  // Bytes from 0x80 up count as name characters, so multi-byte UTF-8 sequences stay inside a name.
  static bool namenZeichen(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  }
  // A backslash starts an escape only when a character follows it and that character is not a line
  // break.
  bool gueltigesEscape(std::size_t i) const {
    return i + 1 < m_t.size() && m_t[i] == '\\' && m_t[i + 1] != '\n' && m_t[i + 1] != '\r' && m_t[i + 1] != '\f';
  }
  // A name starts with a letter, '_', a non-ASCII byte or a valid escape, or with '-' followed by
  // a name character or an escape. So "--x" and "-\41" start names, but "-1" does not.
  bool namenAnfang(std::size_t i) const {
    const char c = m_t[i];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) return true;
    if (c == '\\') return gueltigesEscape(i);
    if (c == '-' && i + 1 < m_t.size()) return namenZeichen(m_t[i + 1]) || gueltigesEscape(i + 1);
    return false;
  }
  // One escape at i ("\" and what follows), decoded into `wert`.
  std::size_t escape(std::size_t i, std::string& wert) const {
    ++i;
    std::size_t k = i;
    unsigned long cp = 0;
    // Reads at most six hex digits. For "\2e " this gives cp = 0x2E, and the one blank after the
    // digits is consumed as part of the escape.
    while (k < m_t.size() && k < i + 6 && std::isxdigit(static_cast<unsigned char>(m_t[k]))) {
      cp = cp * 16 + static_cast<unsigned long>(std::stoi(std::string(1, m_t[k]), nullptr, 16));
      ++k;
    }
    // With no hex digit the next character is taken literally, so "\)" appends ')' and "\""
    // appends '"'.
    if (k == i) {
      wert.push_back(m_t[i]);
      return i + 1;
    }
    if (k < m_t.size() && leer(m_t[k])) k += (m_t[k] == '\r' && k + 1 < m_t.size() && m_t[k + 1] == '\n') ? 2 : 1;
    // Zero, surrogates and values above 0x10FFFF are replaced by U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    std::u32string u(1, static_cast<char32_t>(cp));
    // Encodes the code point as UTF-8. For example, 0xE9 becomes 0xC3 (0xC0 | 3) and then 0xA9
    // (0x80 | 0x29).
    for (char32_t z : u) {
      if (z < 0x80) {
        wert.push_back(static_cast<char>(z));
      } else if (z < 0x800) {
        wert += {static_cast<char>(0xC0 | (z >> 6)), static_cast<char>(0x80 | (z & 0x3F))};
      } else if (z < 0x10000) {
        wert += {static_cast<char>(0xE0 | (z >> 12)), static_cast<char>(0x80 | ((z >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (z & 0x3F))};
      } else {
        wert += {static_cast<char>(0xF0 | (z >> 18)), static_cast<char>(0x80 | ((z >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((z >> 6) & 0x3F)), static_cast<char>(0x80 | (z & 0x3F))};
      }
    }
    return k;
  }
  // Appends name characters and decoded escapes to `name`, and returns the index of the first
  // character that belongs to neither.
  std::size_t name_(std::size_t i, std::string& name) const {
    while (i < m_t.size()) {
      if (namenZeichen(m_t[i])) {
        name.push_back(m_t[i++]);
      } else if (gueltigesEscape(i)) {
        i = escape(i, name);
      } else {
        break;
      }
    }
    return i;
  }
  // A string token from its quote at i; `gut` false when a line cut it or the text ended.
  std::size_t string(std::size_t i, std::string& wert, std::size_t& von, std::size_t& bis, bool& gut) const {
    const char q = m_t[i++];
    von = i;
    while (i < m_t.size()) {
      const char c = m_t[i];
      if (c == q) {
        bis = i;
        return i + 1;
      }
      // A raw line break ends the string as bad and is not consumed. It then becomes a Leer token,
      // so a url on the next line is still found.
      if (c == '\n' || c == '\r' || c == '\f') {
        bis = i;
        gut = false;
        return i;
      }
      if (c == '\\') {
        // A backslash as the last character leaves the loop, and the string becomes unclosed and
        // bad.
        if (i + 1 >= m_t.size()) break;
        if (m_t[i + 1] == '\n' || m_t[i + 1] == '\f') {
          i += 2;
        } else if (m_t[i + 1] == '\r') {
          i += (i + 2 < m_t.size() && m_t[i + 2] == '\n') ? 3 : 2;
        } else {
          i = escape(i, wert);
        }
        continue;
      }
      wert.push_back(c);
      ++i;
    }
    bis = m_t.size();
    gut = false;
    return m_t.size();
  }
  // A url token from its first character after "url(" and the blanks.
  std::size_t url(std::size_t i, std::string& wert, std::size_t& von, std::size_t& bis, bool& gut) const {
    von = i;
    bis = i;
    while (true) {
      if (i >= m_t.size()) {
        gut = false;
        return i;
      }
      const char c = m_t[i];
      if (c == ')') {
        bis = i;
        return i + 1;
      }
      if (leer(c)) {
        bis = i;
        while (i < m_t.size() && leer(m_t[i])) ++i;
        if (i < m_t.size() && m_t[i] == ')') return i + 1;
        gut = false;
        break;
      }
      const auto b = static_cast<unsigned char>(c);
      // Character 0, tab-like codes below 9, 11, 14 to 31 and 127 are the non-printable ones. Tab,
      // newline, 12 and 13 are already handled as blanks above.
      if (c == '"' || c == '\'' || c == '(' || b <= 8 || b == 11 || (b >= 14 && b <= 31) || b == 127) {
        gut = false;
        break;
      }
      if (c == '\\') {
        if (!gueltigesEscape(i)) {
          gut = false;
          break;
        }
        i = escape(i, wert);
        continue;
      }
      wert.push_back(c);
      ++i;
    }
    while (i < m_t.size() && m_t[i] != ')') i += gueltigesEscape(i) ? 2 : 1;
    return i < m_t.size() ? i + 1 : i;
  }

  const std::string& m_t;
};

// Texts are built from 1 to 40 random pieces chosen to split tokens at awkward points ("u" plus
// "rl(", lone quotes, escapes, comment ends). The fixed seed makes the 3000 rounds repeat the same
// way every run.
TEST(StilReferenzenTest, GleichDemSchlichtenTokenizer) {
  const std::string teile[] = {"url(", "URL(", "url( ", "@import", "@import ", "@imports", "\"", "'",
                               "a.css", "b.png", " ", "\n", ")", "(", "/*", "*/", ";", "{", "}", ":",
                               "x", "-", "#", "\\\"", "\\)", "\\2e ", "\\41", "1", "@", "\t", "u", "rl("};
  std::mt19937 zufall(14);
  for (int runde = 0; runde < 3000; ++runde) {
    std::string text;
    const int laenge = 1 + static_cast<int>(zufall() % 40);
    for (int k = 0; k < laenge; ++k) text += teile[zufall() % std::size(teile)];
    SCOPED_TRACE(text);
    std::vector<std::string> erwartet;
    // The reference tokenizer numbers its replacements "[1]", "[2]" and so on. The callback below
    // counts the same way, so the two rewritten texts can be compared directly.
    const std::string soll = SchlichtesCss(text).gescannt(erwartet);
    std::vector<std::string> gesehen;
    std::string ist = text;
    stilReferenzenScannen(ist, [&](const std::string& wert) -> std::optional<std::string> {
      gesehen.push_back(wert);
      return "[" + std::to_string(gesehen.size()) + "]";
    });
    // ASSERT stops at the first differing text, which SCOPED_TRACE prints.
    ASSERT_EQ(gesehen, erwartet);
    ASSERT_EQ(ist, soll);
  }
}

}  // namespace
}  // namespace pagora

// The references beyond the three attribute scans: objects, srcset, posters, unquoted values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sammler.h"
#include "sammler_test_hilfen.h"
#include "typen_angebot.h"
#include "weitere_referenzen.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::Aufzeichner;
using test::TempDir;
using test::writeWholeFile;

// The scan with a rule that marks every value it is given.
std::string markiert(std::string text, std::vector<std::string>* werte = nullptr, bool* skripte = nullptr) {
  // The scan rewrites text in place, calls the rule for each value found and writes the rule's
  // result where the value stood. markiert's rule wraps every value in brackets and, when werte is
  // given, records each value in the order found. skripte, when given, is where the scan reports
  // script use.
  weitereReferenzenScannen(
      text,
      [&](const std::string& wert) -> std::optional<std::string> {
        if (werte) werte->push_back(wert);
        return "[" + wert + "]";
      },
      {}, skripte);
  // The rewritten copy is returned and the caller's string is left as it was.
  return text;
}

// Rewritten are object data, video poster, srcset on img and source, and unquoted href, src and
// background. Quoted forms of those three, names that merely contain them, comments, script and
// style text, and text outside tags are left as they are.
TEST(WeitereReferenzenTest, Faelle) {
  struct Fall {
    const char* name;
    const char* in;
    const char* out;
  } faelle[] = {
      {"object data", "<object type=\"image/svg+xml\" data=\"gin.svg\">x</object>",
       "<object type=\"image/svg+xml\" data=\"[gin.svg]\">x</object>"},
      {"object data unquoted, any case", "<OBJECT DATA=a.pdf>", "<OBJECT DATA=[a.pdf]>"},
      {"object data in apostrophes", "<object data='a b.svg'>", "<object data='[a b.svg]'>"},
      {"data of another tag", "<div data=\"a.svg\">", "<div data=\"a.svg\">"},
      {"video poster", "<video poster=\"p.jpg\" src=\"v.webm\">", "<video poster=\"[p.jpg]\" src=\"v.webm\">"},
      {"poster of another tag", "<img poster=\"p.jpg\">", "<img poster=\"p.jpg\">"},
      {"img srcset", "<img srcset=\"a.png 1x, b.png 2x\">", "<img srcset=\"[a.png] 1x, [b.png] 2x\">"},
      {"source srcset with widths", "<source srcset=\"s.webp 480w,l.webp 800w\" type=\"image/webp\">",
       "<source srcset=\"[s.webp] 480w,[l.webp] 800w\" type=\"image/webp\">"},
      {"srcset without descriptors", "<img srcset=\"a.png,b.png\">", "<img srcset=\"[a.png,b.png]\">"},
      {"srcset trailing commas", "<img srcset=\"a.png, b.png,, \">", "<img srcset=\"[a.png], [b.png],, \">"},
      {"srcset comma in URL", "<img srcset=\"a,b.png 2x\">", "<img srcset=\"[a,b.png] 2x\">"},
      {"srcset parentheses", "<img srcset=\"a.png (x, y), b.png\">", "<img srcset=\"[a.png] (x, y), [b.png]\">"},
      {"srcset of another tag", "<div srcset=\"a.png\">", "<div srcset=\"a.png\">"},
      {"unquoted src", "<img src=pic.gif>", "<img src=[pic.gif]>"},
      {"unquoted href before slash", "<a href=x.htm/>", "<a href=[x.htm/]>"},
      {"unquoted background with blanks", "<body background = bg.gif text=red>",
       "<body background = [bg.gif] text=red>"},
      {"quoted three left alone", "<img src=\"a.gif\"><a href='b.htm'>", "<img src=\"a.gif\"><a href='b.htm'>"},
      {"longer names left alone", "<img data-src=a.gif xsrc=b.gif>", "<img data-src=a.gif xsrc=b.gif>"},
      {"empty unquoted", "<img src= >", "<img src= >"},
      {"comment skipped", "<!-- <img src=a.gif> --><img src=b.gif>", "<!-- <img src=a.gif> --><img src=[b.gif]>"},
      {"script text skipped", "<script>x='<img src=a.gif>'</script><img src=b.gif>",
       "<script>x='<img src=a.gif>'</script><img src=[b.gif]>"},
      {"style and end tag", "<style>a{}</style ><object data=o.svg>", "<style>a{}</style ><object data=[o.svg]>"},
      {"unclosed tag", "<object data=\"o.svg", "<object data=\"[o.svg]"},
      {"text outside tags", "data=a.svg src=b.gif <", "data=a.svg src=b.gif <"},
  };
  // In srcset, a comma right after a URL with no blank stays part of the URL, so "a.png,b.png" is
  // one candidate while "a.png, b.png" is two. Commas inside parentheses do not split, and empty
  // candidates are skipped.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(markiert(f.in), f.out);
  }
}

// The replacement is fitted to its place. A value that fits unquoted stays bare, and one with a
// blank gets double quotes. One holding a double quote, or a blank or comma inside srcset, cannot
// be placed, so the original stays.
TEST(WeitereReferenzenTest, ErsatzPasstSichDemPlatzAn) {
  const auto mit = [](std::string text, std::string ersatz) {
    weitereReferenzenScannen(text, [&](const std::string&) -> std::optional<std::string> { return ersatz; });
    return text;
  };
  EXPECT_EQ(mit("<img src=a.gif>", "?3"), "<img src=?3>");
  EXPECT_EQ(mit("<img src=a.gif>", "a b.gif"), "<img src=\"a b.gif\">");
  EXPECT_EQ(mit("<img src=a.gif>", "a\"b.gif"), "<img src=a.gif>");
  EXPECT_EQ(mit("<img srcset=\"a.gif 2x\">", "a b.gif"), "<img srcset=\"a.gif 2x\">");
  EXPECT_EQ(mit("<img srcset=\"a.gif 2x\">", "x,"), "<img srcset=\"a.gif 2x\">");
  // In an unquoted srcset, "?4#a" has no blank or comma, so it is written bare.
  EXPECT_EQ(mit("<img srcset=a.gif>", "?4#a"), "<img srcset=?4#a>");
}

// skripte is set by a script tag, by an on... attribute even without a value, or by a javascript:
// URL. The word inside another attribute's value, in plain text or in a comment does not set it.
TEST(WeitereReferenzenTest, SkripteWerdenBemerkt) {
  struct Fall {
    const char* in;
    bool skripte;
  } faelle[] = {
      {"<p>text</p>", false},
      {"<SCRIPT src=\"a.js\"></SCRIPT>", true},
      {"<body onload=\"go()\">", true},
      {"<button onclick>", true},
      {"<a href=\"javascript:void(0)\">", true},
      {"<a href=\"x.htm\" title=\"onload\">", false},
      {"<!-- <script> -->", false},
      {"<p>script</p>", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.in);
    bool skripte = false;
    markiert(f.in, nullptr, &skripte);
    EXPECT_EQ(skripte, f.skripte);
  }
}

TEST(WeitereReferenzenTest, SrcsetAdressen) {
  using Liste = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(srcsetAdressen(""), Liste{});
  EXPECT_EQ(srcsetAdressen(" , ,"), Liste{});
  EXPECT_EQ(srcsetAdressen("a.png"), (Liste{{0, 5}}));
  EXPECT_EQ(srcsetAdressen(" a.png 1x ,b.png  2x"), (Liste{{1, 5}, {11, 5}}));
  // The data URL keeps its inner comma because no blank follows it, so it runs from 0 to the blank
  // at 26. After " 1x, " the next URL starts at 31.
  EXPECT_EQ(srcsetAdressen("data:image/png;base64,AAA= 1x, c.png 2x"), (Liste{{0, 26}, {31, 5}}));
  // Descriptors of any text are skipped up to a comma outside parentheses. The comma in "((,))" is
  // nested and does not split, so c.png is found at 30.
  EXPECT_EQ(srcsetAdressen("a.png 1x 2x 3q, b.png ((,)) , c.png"), (Liste{{0, 5}, {16, 5}, {30, 5}}));
  // An unclosed parenthesis runs to the end of the value, so b.png is not found.
  EXPECT_EQ(srcsetAdressen("a.png (unclosed, b.png"), (Liste{{0, 5}}));
}

// The scan as the rules read, on a whole parse of each tag: splits at every blank, "=", quote and
// ">", with no skipping ahead. The fast scan must find the same values and write the same text.
std::string schlichtGescannt(const std::string& text, std::vector<std::string>& werte) {
  // tolower is given an unsigned char, so bytes above 127 are passed as valid values and only
  // ASCII letters change.
  const auto klein = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // These are the five characters HTML treats as blanks: space, tab, LF, CR and FF.
  const auto leer = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      out.push_back(text[i++]);
      continue;
    }
    // A comment is copied unchanged up to "-->" or, if unclosed, to the end of the text.
    if (text.compare(i, 4, "<!--") == 0) {
      std::size_t e = text.find("-->", i + 4);
      e = e == std::string::npos ? text.size() : e + 3;
      out += text.substr(i, e - i);
      i = e;
      continue;
    }
    // End tags, declarations and processing instructions are copied up to the next '>'.
    if (i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '!' || text[i + 1] == '?')) {
      std::size_t e = text.find('>', i + 1);
      e = e == std::string::npos ? text.size() : e + 1;
      out += text.substr(i, e - i);
      i = e;
      continue;
    }
    // A '<' not followed by a letter is plain text.
    if (i + 1 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t k = i + 1;
    while (k < text.size() && !leer(text[k]) && text[k] != '/' && text[k] != '>') ++k;
    // The tag name ends at a blank, '/' or '>' and is compared in lower case.
    const std::string tag = klein(text.substr(i + 1, k - i - 1));
    out += text.substr(i, k - i);
    for (;;) {
      while (k < text.size() && (leer(text[k]) || text[k] == '/')) out.push_back(text[k++]);
      // A '>' or the end of the text ends the tag's attributes.
      if (k >= text.size() || text[k] == '>') break;
      std::size_t a = k++;
      while (k < text.size() && !leer(text[k]) && text[k] != '/' && text[k] != '>' && text[k] != '=') ++k;
      const std::string name = klein(text.substr(a, k - a));
      out += text.substr(a, k - a);
      std::size_t m = k;
      while (m < text.size() && leer(text[m])) ++m;
      // With no '=' after optional blanks, the attribute has no value. The blanks are copied and
      // the next attribute is read.
      if (m >= text.size() || text[m] != '=') {
        out += text.substr(k, m - k);
        k = m;
        continue;
      }
      ++m;
      while (m < text.size() && leer(text[m])) ++m;
      out += text.substr(k, m - k);
      std::string wert;
      // A quoted value runs to the same quote or to the end of the text. An unquoted one runs to a
      // blank or '>', so unlike a name it keeps a '/', as in "x.htm/".
      bool quote = m < text.size() && (text[m] == '"' || text[m] == '\'');
      std::size_t e;
      if (quote) {
        e = text.find(text[m], m + 1);
        if (e == std::string::npos) e = text.size();
        wert = text.substr(m + 1, e - m - 1);
        out.push_back(text[m]);
      } else {
        e = m;
        while (e < text.size() && !leer(text[e]) && text[e] != '>') ++e;
        wert = text.substr(m, e - m);
      }
      // drei marks href, src and background, which count here only when unquoted.
      const bool drei = name == "href" || name == "src" || name == "background";
      std::string trimmed;
      // Tab, CR and LF are dropped from inside the value, then bytes up to space are trimmed from
      // both ends. An empty result is no reference, as in "<img src= >".
      for (char c : wert) {
        if (c != '\t' && c != '\n' && c != '\r') trimmed.push_back(c);
      }
      while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= ' ') trimmed.pop_back();
      while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= ' ') trimmed.erase(0, 1);
      if (!trimmed.empty() && ((drei && !quote) || (tag == "object" && name == "data") ||
                               (tag == "video" && name == "poster"))) {
        werte.push_back(trimmed);
        // The value becomes its count in brackets, matching what the fast scan's rule returns in
        // GleichDemSchlichtenScan.
        out += "[" + std::to_string(werte.size()) + "]";
      } else if (name == "srcset" && (tag == "img" || tag == "source")) {
        std::size_t kopiert = 0;
        // Each URL is replaced in the untrimmed value, and the text between URLs is copied as it
        // stands.
        for (const auto& [pa, pl] : srcsetAdressen(wert)) {
          werte.push_back(wert.substr(pa, pl));
          out += wert.substr(kopiert, pa - kopiert) + "[" + std::to_string(werte.size()) + "]";
          kopiert = pa + pl;
        }
        out += wert.substr(kopiert);
      } else {
        out += wert;
      }
      // The closing quote is copied only when present. For an unclosed quote, k stays at the end
      // of the text.
      if (quote && e < text.size()) out.push_back(text[e]);
      k = quote ? (e < text.size() ? e + 1 : e) : e;
    }
    if (k < text.size()) out.push_back(text[k++]);
    i = k;
    // The content of these elements is copied unscanned up to a closing tag whose name matches in
    // any case and is followed by a blank, '>', '/' or the end of the text. Any other "</" is
    // skipped.
    if (tag == "script" || tag == "style" || tag == "textarea" || tag == "title" || tag == "xmp") {
      std::size_t e = i;
      for (;; ++e) {
        e = text.find("</", e);
        if (e == std::string::npos) {
          e = text.size();
          break;
        }
        // nach is the index just past the tag name in the closing tag.
        const std::size_t nach = e + 2 + tag.size();
        if (klein(text.substr(e + 2, tag.size())) == tag &&
            (nach >= text.size() || leer(text[nach]) || text[nach] == '>' || text[nach] == '/')) {
          break;
        }
      }
      out += text.substr(i, e - i);
      i = e;
    }
  }
  return out;
}

// Builds random texts of 1 to 40 pieces over 3000 rounds. The fixed seed 27 makes a failing text
// repeat. Both scans must find the same values in the same order and produce the same text.
TEST(WeitereReferenzenTest, GleichDemSchlichtenScan) {
  const std::string teile[] = {"<", ">", "<img ", "<source ", "<object ", "<video ", "<a ", "<script>",
                               "</script>", "<!--", "-->", "</", "src", "SRC", "href", "srcset", "poster",
                               "data", "background", "=", "\"", "'", " ", "\t", "\n", ",", " 2x", " 480w",
                               "a.png", "b,c.gif", "(", ")", "/", "x", "data:x,y", "onload"};
  std::mt19937 zufall(27);
  for (int runde = 0; runde < 3000; ++runde) {
    std::string text;
    const int laenge = 1 + static_cast<int>(zufall() % 40);
    for (int k = 0; k < laenge; ++k) text += teile[zufall() % std::size(teile)];
    SCOPED_TRACE(text);
    std::vector<std::string> erwartet;
    const std::string soll = schlichtGescannt(text, erwartet);
    std::vector<std::string> gesehen;
    std::string ist = text;
    weitereReferenzenScannen(ist, [&](const std::string& wert) -> std::optional<std::string> {
      gesehen.push_back(wert);
      return "[" + std::to_string(gesehen.size()) + "]";
    });
    // Values with blanks inside srcset candidates never occur: candidates end at blanks.
    EXPECT_EQ(gesehen, erwartet);
    EXPECT_EQ(ist, soll);
  }
}

TEST(WeitereReferenzenTest, SchlechteSrcsetsOhneAbsturz) {
  std::string viele = "<img srcset=\"";
  // Each of the 10000 candidates holds one URL, so the scan must report 10000 values.
  for (int i = 0; i < 10000; ++i) viele += "p" + std::to_string(i % 7) + ".png " + std::to_string(i) + "w, ";
  viele += "\">";
  std::vector<std::string> werte;
  markiert(viele, &werte);
  EXPECT_EQ(werte.size(), 10000u);
  // These malformed or cut-off values must not throw.
  for (const char* schlecht : {"<img srcset=\",,,,\">", "<img srcset=\"a.png 1x 2x ((((\">",
                               "<img srcset=\"  \">", "<img srcset=", "<img srcset=\"a.png 1x,",
                               "<source srcset='data:image/svg+xml,<svg>,</svg> 1x'>"}) {
    SCOPED_TRACE(schlecht);
    std::string text = schlecht;
    EXPECT_NO_THROW(markiert(text));
  }
}

// The collector takes in what the new references name, offers their types and lists what
// stays outside, and takes in nothing outside the site.
TEST(WeitereReferenzenTest, SammlerNimmtAufUndZaehlt) {
  TempDir t;
  const std::string s = t.path().string();
  fs::create_directories(t / "bilder");
  for (const char* datei : {"gin.svg", "bilder/a.png", "bilder/b.png", "bilder/c.webp", "poster.jpg",
                            "bild.gif", "teil.htm", "doc.pdf"}) {
    writeWholeFile(t / datei, "x");
  }
  writeWholeFile(t / "index.htm",
                 "<a href=\"teil.htm\">t</a>"
                 "<object type=\"image/svg+xml\" data=\"gin.svg\"></object>"
                 "<picture><source srcset=\"bilder/c.webp 1x, data:image/png;base64,AA== 2x\">"
                 "<img src=\"bild.gif\" srcset=\"bilder/a.png 1x, bilder/b.png 2x, "
                 "http://example.org/x.png 4x, gone.png 5x\"></picture>"
                 "<video poster=\"poster.jpg\"></video><img src=bild.gif><object data=doc.pdf></object>"
                 "<script>var x;</script>");
  writeWholeFile(t / "teil.htm", "<img src=bild.gif>");

  // The project's list: PNG on (JPG and GIF are always taken). The rest stays outside and is
  // named in the summary.
  TProjektOptionen projekt;
  // "1PNG" ticks PNG, so SVG, WEBP and PDF stay outside.
  projekt.Dateitypen = "1PNG";
  Aufzeichner schreiber;
  {
    Sammler sammler(projekt, schreiber);
    ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
    EXPECT_TRUE(sammler.seitenMitSkripten());
    // DateiListe starts with an empty entry. The number after "?" in the pages is an entry's
    // position counted from one, so teil.htm, the third entry, becomes ?3.
    EXPECT_EQ(sammler.DateiListe(),
              (std::vector<std::string>{"", s + "/index.htm", s + "/teil.htm", s + "/bild.gif",
                                        s + "/bilder/a.png", s + "/bilder/b.png", s + "/poster.jpg"}));
    // gin.svg, c.webp and doc.pdf are untouched because their types are not taken in. The data
    // URL, the http URL and the missing gone.png are untouched as well.
    EXPECT_EQ(schreiber.seitenText(s + "/index.htm"),
              "<a href=\"?3\">t</a>"
              "<object type=\"image/svg+xml\" data=\"gin.svg\"></object>"
              "<picture><source srcset=\"bilder/c.webp 1x, data:image/png;base64,AA== 2x\">"
              "<img src=\"?4\" srcset=\"?5 1x, ?6 2x, "
              "http://example.org/x.png 4x, gone.png 5x\"></picture>"
              "<video poster=\"?7\"></video><img src=?4><object data=doc.pdf></object>"
              "<script>var x;</script>");
    // teil.htm's unquoted src reuses ?4, so one file keeps one number across pages.
    EXPECT_EQ(schreiber.seitenText(s + "/teil.htm"), "<img src=?4>");
    const OutsideSummary draussen = sammler.outsideSummary();
    std::vector<std::string> typen;
    for (const auto& typ : draussen.skippedTypes) typen.push_back(typ.extension);
    std::sort(typen.begin(), typen.end());
    // The types are sorted before comparing, so the order of skippedTypes does not matter to this
    // check.
    EXPECT_EQ(typen, (std::vector<std::string>{".PDF", ".SVG", ".WEBP"}));
    // Only gone.png is counted, not the http or data URL.
    EXPECT_EQ(draussen.missingReferences, 1u);  // gone.png
  }

  // The type question offers them, and --types auto takes them in.
  bool skripte = false;
  TProjektOptionen frage = projekt;
  frage.Startdatei = s + "/index.htm";
  // The offer lists types in the order the site uses them, and the pointer is set because
  // index.htm holds a script tag.
  const std::vector<std::string> angeboten = ungenutzteTypenDerSite(frage, {}, &skripte);
  EXPECT_EQ(angeboten, (std::vector<std::string>{".SVG", ".WEBP", ".PDF"}));
  EXPECT_TRUE(skripte);

  Aufzeichner alle;
  Sammler sammler(projekt, alle);
  // alleTypenAufnehmen is called before SammelnStarten and takes in every type, so numbers shift
  // and gin.svg, c.webp and doc.pdf get numbers too.
  sammler.alleTypenAufnehmen();
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  EXPECT_EQ(alle.seitenText(s + "/index.htm"),
            "<a href=\"?3\">t</a>"
            "<object type=\"image/svg+xml\" data=\"?5\"></object>"
            "<picture><source srcset=\"?6 1x, data:image/png;base64,AA== 2x\">"
            "<img src=\"?4\" srcset=\"?7 1x, ?8 2x, "
            "http://example.org/x.png 4x, gone.png 5x\"></picture>"
            "<video poster=\"?9\"></video><img src=?4><object data=?10></object>"
            "<script>var x;</script>");
  // Every collected path lies inside the site folder, so the http URL is not taken in. The empty
  // first entry is skipped.
  for (const std::string& pfad : sammler.DateiListe()) {
    if (!pfad.empty()) {
      EXPECT_EQ(pfad.rfind(s + "/", 0), 0u) << pfad;
    }
  }
}

}  // namespace
}  // namespace pagora

// Tests of the site collector: path helpers, reference scan, reference rule and member order.
#include "sammler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "ausserhalb.h"
#include "failure.h"
#include "lesbar.h"
#include "texte.h"
#include "pfade.h"
#include "sammler_test_hilfen.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::Aufzeichner;
using test::TempDir;
using test::readWholeFile;
using test::writeWholeFile;

// Each row gives a raw reference and the path expected back. Taken together, the rows show that
// decoding runs once, left to right: "a%2541" gives "a%41", not "aA". An escape needs two hex
// digits, so "ab%4" and "a%zz" stay. Letter case is never changed. A file: address in any case
// loses its scheme, and a drive prefix such as "C|" or "c:" is dropped as well.
TEST(PfadeTest, PfadNormalisieren) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
      {"plain stays", "Pic.GIF", "Pic.GIF"},
      {"blank decoded", "images/Logo%20Big.gif", "images/Logo Big.gif"},
      {"percent first decoded", "%41.gif", "A.gif"},
      {"a bad escape stays, the rest is decoded", "a%zz%41", "a%zzA"},
      {"a decoded percent is not decoded again", "a%2541", "a%41"},
      {"percent and blank", "50%25%20off.htm", "50% off.htm"},
      {"UTF-8 bytes", "%C3%A4rger.htm", "\xc3\xa4rger.htm"},
      {"lower-case digits", "a%2ehtm", "a.htm"},
      {"percent at the end stays", "100%", "100%"},
      {"percent too near the end", "ab%4", "ab%4"},
      {"backslash read as slash", "sub\\pic.gif", "sub/pic.gif"},
      {"file three slashes", "file:///site/sub/pic.gif", "/site/sub/pic.gif"},
      {"file any case", "FILE:///site/a.htm", "/site/a.htm"},
      {"file drive bar", "file:///C|/site/sub/pic.gif", "/site/sub/pic.gif"},
      {"file drive colon", "file:///c:/site/pic.gif", "/site/pic.gif"},
      {"file two slashes drive", "file://C|/site/pic.gif", "/site/pic.gif"},
      {"file backslashes", "file:\\\\\\C|\\site\\pic.gif", "/site/pic.gif"},
      {"case kept", "Sub/PIC.gif", "Sub/PIC.gif"},
  };
  for (const auto& c : cases) {
    // Adds the row's name to any failure message, so a failing row of the table can be found.
    SCOPED_TRACE(c.name);
    // PfadNormalisieren is called as a free function on a plain C string here, so each row is
    // checked on its own with no state carried between rows.
    EXPECT_EQ(PfadNormalisieren(c.in), c.out);
  }
}

TEST(PfadeTest, RelativerPfadUndEndung) {
  // The result is the target path with the base's leading components removed and no "./" added.
  EXPECT_EQ(relativerPfad("/site/sub/manual.pdf", "/site"), "sub/manual.pdf");
  EXPECT_EQ(relativerPfad("/site/x.pdf", "/site"), "x.pdf");
  // "/site/b" shares only the root with the target, so its two components "site" and "b" each cost
  // one "../" before "other/a/x.pdf".
  EXPECT_EQ(relativerPfad("/other/a/x.pdf", "/site/b"), "../../other/a/x.pdf");
  // Components are compared byte for byte, so "Site" and "site" differ and the path climbs out and
  // back in.
  EXPECT_EQ(relativerPfad("/Site/x.pdf", "/site"), "../Site/x.pdf");  // case counts here
  // With the root as base nothing is stripped but the leading slash.
  EXPECT_EQ(relativerPfad("/x.pdf", "/"), "x.pdf");
  // The extension runs from the last dot to the end of the string, query included, and is
  // upper-cased as a whole.
  EXPECT_EQ(endungGross("page.htm?x=1"), ".HTM?X=1");
  // A dot that stands only in a folder name gives no extension, because only the last path segment
  // is looked at.
  EXPECT_EQ(endungGross("dir.d/file"), "");
  // A backslash ends a segment just as a slash does, so "a\b.Gif" gives ".GIF".
  EXPECT_EQ(endungGross("a\\b.Gif"), ".GIF");
  // Only ASCII letters are upper-cased; the two UTF-8 bytes pass through unchanged.
  EXPECT_EQ(grossAscii("caf\xC3\xA9.htm"), "CAF\xC3\xA9.HTM");
}

TEST(PfadeTest, AufloesenExaktDannOhneFall) {
  TempDir t;
  // The folder is written "Sub" on disk while the lookups below use other spellings, so the
  // case-blind fallback is exercised.
  fs::create_directories(t / "Sub");
  writeWholeFile(t / "Sub/Pic.GIF", "a");
  writeWholeFile(t / "Sub/pic.gif", "b");
  writeWholeFile(t / "Sub/Only.Gif", "c");
  // A folder whose name looks like a page, used to check that only regular files count as found.
  fs::create_directories(t / "Sub/dir.htm");
  const std::string root = t.path().string();

  // An exact match wins even though "Pic.GIF" and "Only.Gif" sit beside it.
  auto f = pfadAufloesen(root, "Sub/pic.gif");
  EXPECT_TRUE(f.datei);
  EXPECT_EQ(f.pfad, root + "/Sub/pic.gif");
  // 'P' (0x50) sorts before 'p' (0x70), so "Pic.GIF" is chosen over "pic.gif" when no spelling
  // matches exactly.
  f = pfadAufloesen(root, "sub/PIC.GIF");  // no exact match: first in byte order
  EXPECT_TRUE(f.datei);
  EXPECT_EQ(f.pfad, root + "/Sub/Pic.GIF");
  // "../" climbs out of Sub and "./" is dropped; every remaining component is then matched without
  // regard to case.
  f = pfadAufloesen(root + "/Sub", "../SUB/./only.gif");
  EXPECT_TRUE(f.datei);
  EXPECT_EQ(f.pfad, root + "/Sub/Only.Gif");
  // The file is absent, yet the path is still built, with each folder that was found written in
  // its real case.
  f = pfadAufloesen(root, "sub/missing.gif");
  EXPECT_FALSE(f.datei);
  EXPECT_EQ(f.pfad, root + "/Sub/missing.gif");  // found folders carry their real case
  // A folder named like a page is not reported as a file.
  f = pfadAufloesen(root, "Sub/dir.htm");
  EXPECT_FALSE(f.datei);

  // A link that points at itself cannot be followed, so lookup reports no file instead of failing.
  fs::create_symlink("schleife", t / "schleife");
  f = pfadAufloesen(root, "schleife");
  EXPECT_FALSE(f.datei);
  // A relative link into Sub, looked up under another case of its own name.
  fs::create_symlink("Sub/pic.gif", t / "verweis.gif");
  f = pfadAufloesen(root, "VERWEIS.gif");
  EXPECT_TRUE(f.datei);
  EXPECT_EQ(f.pfad, root + "/verweis.gif");  // the link is followed, not resolved in the key

  // Kept folder listings give the same answers, twice over (the second from the cache).
  OrdnerListen listen;
  // The first round fills the kept listings and the second is answered from them, so both ways of
  // answering are covered.
  for (int runde = 0; runde < 2; ++runde) {
    // The list mixes existing and missing files, a scheme, folders used as files, files used as
    // folders, "..", a link loop and a path above the root.
    for (const char* ref : {"Sub/pic.gif", "sub/PIC.GIF", "SUB/only.GIF", "sub/missing.gif",
                            "Sub/dir.htm", "schleife", "VERWEIS.gif", "http://example.org/x",
                            "nope/Deeper/x.gif", "SUB/DIR.HTM/x.gif", "Sub/Pic.GIF/x.gif",
                            "sub/nope/../Only.gif", "schleife/x.gif", "../x.gif"}) {
      SCOPED_TRACE(ref);
      // The plain lookup without kept listings serves as the expected answer.
      const Fundstelle ohne = pfadAufloesen(root, ref);
      const Fundstelle mit = pfadAufloesen(root, ref, &listen);
      EXPECT_EQ(mit.pfad, ohne.pfad);
      EXPECT_EQ(mit.datei, ohne.datei);
    }
  }
}

// Files looked up one after another in one folder are answered from a listing of it: the same
// answers as looking each up on disk, for every kind of entry, and a file that appears after the
// listing was read is still found.
TEST(PfadeTest, DateiInGelistetemOrdner) {
  TempDir t;
  // Two sibling folders, so that the listing can be checked when lookups switch between folders.
  const std::string a = (t / "a").string();
  const std::string b = (t / "b").string();
  fs::create_directories(t / "a/ordner.htm");
  fs::create_directories(t / "b");
  std::vector<std::string> namen;
  // Forty ordinary pages give folder a many names to answer for besides the special entries added
  // below.
  for (int i = 0; i < 40; ++i) {
    namen.push_back("p" + std::to_string(i) + ".htm");
    writeWholeFile(t / "a" / namen.back(), "x");
  }
  writeWholeFile(t / "b/q.htm", "x");
  // A link to a regular file counts as a file, because stat follows links.
  fs::create_symlink("p1.htm", t / "a/link.htm");
  // A dangling link has no target, so stat fails and the name is no file.
  fs::create_symlink("nirgends.htm", t / "a/tot.htm");
  // A named pipe exists but is not a regular file; mkfifo must succeed or the rest of the test
  // means nothing.
  ASSERT_EQ(::mkfifo((t / "a/rohr.htm").c_str(), 0600), 0);
  // "fehlt.htm" does not exist, and "P1.htm" differs from "p1.htm" only in case, so on a
  // case-sensitive disk it must be answered false.
  for (const char* n : {"ordner.htm", "link.htm", "tot.htm", "rohr.htm", "fehlt.htm", "P1.htm"}) namen.push_back(n);
  // The expected answer for every name: stat follows links, and S_ISREG keeps only regular files.
  const auto aufDerPlatte = [](const std::string& ordner, const std::string& name) {
    struct stat st;
    return ::stat((ordner + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  OrdnerListen listen;
  // Three rounds over the same names, with folder b asked in between, so answers must not leak
  // from one folder's listing into another's.
  for (int runde = 0; runde < 3; ++runde) {
    for (const std::string& n : namen) {
      SCOPED_TRACE(n);
      // istDatei checks the exact name only; it has no case-blind fallback, which is why "P1.htm"
      // must come out false.
      EXPECT_EQ(listen.istDatei(a, n), aufDerPlatte(a, n));
    }
    // Another folder between the rounds.
    EXPECT_TRUE(listen.istDatei(b, "q.htm"));
    // "p1.htm" exists only in folder a, so folder b must say no.
    EXPECT_FALSE(listen.istDatei(b, "p1.htm"));
  }
  // A file written after folder a was listed must still be found, so a name that is missing from
  // the listing cannot simply be answered false.
  writeWholeFile(t / "a/neu.htm", "x");
  EXPECT_TRUE(listen.istDatei(a, "neu.htm"));
  // An entry listed as a folder is replaced by a file of the same name, and the answer must follow
  // the disk.
  fs::remove(t / "a/ordner.htm");
  writeWholeFile(t / "a/ordner.htm", "x");
  EXPECT_TRUE(listen.istDatei(a, "ordner.htm"));
}

TEST(EndungenTest, FestlegenAusDateitypen) {
  // The eight default extensions come first, then each type marked "1" in the order given; types
  // marked "0" are left out.
  EXPECT_EQ(EndungenFestlegen("1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE"),
            (std::vector<std::string>{".HTM", ".HTML", ".SHTM", ".SHTML", ".GIF", ".JPG", ".JPEG",
                                      ".BMP", ".WAV", ".MID"}));
  // An empty type string leaves the eight defaults alone.
  EXPECT_EQ(EndungenFestlegen("").size(), 8u);
  // Entries are trimmed of blanks and upper-cased, so " mp3" marked "1" becomes ".MP3" and ends
  // the list.
  EXPECT_EQ(EndungenFestlegen("1png /0WAV/1 mp3").back(), ".MP3");
  // "png " is the first added type, so it lands at index 8, right after the eight defaults.
  EXPECT_EQ(EndungenFestlegen("1png /0WAV/1 mp3")[8], ".PNG");
}

// The scan with a rule that marks every value it is given.
std::string gescannt(std::string text, const char* attribut, std::vector<std::string>* werte = nullptr) {
  // The rule records each value if asked, then returns the value in brackets, so the output shows
  // exactly which spans were recognised and replaced.
  referenzenScannen(text, attribut, [&](const std::string& wert) -> std::optional<std::string> {
    if (werte) werte->push_back(wert);
    return "[" + wert + "]";
  });
  // The text is changed in place by referenzenScannen, and the changed copy is returned.
  return text;
}

// Table of scanner behaviour: where a value is recognised and what text it becomes.
TEST(ReferenzScanTest, Faelle) {
  struct Case {
    const char* name;
    const char* attribut;
    const char* in;
    const char* out;
  } cases[] = {
      {"double quotes", "HREF", "<a href=\"x.htm\">x</a>", "<a href=\"[x.htm]\">x</a>"},
      {"apostrophes any case", "HREF", "<A HrEf='x.htm'>", "<A HrEf='[x.htm]'>"},
      {"blank before equals", "HREF", "<a href =\"x.htm\">", "<a href =\"x.htm\">"},
      {"blank after equals", "HREF", "<a href= \"x.htm\">", "<a href= \"x.htm\">"},
      {"unquoted", "HREF", "<a href=x.htm>", "<a href=x.htm>"},
      {"line break for equals", "HREF", "<a href\n\"x.htm\">", "<a href\n\"[x.htm]\">"},
      {"line breaks after equals", "HREF", "<a href=\r\n\t\"x.htm\">", "<a href=\r\n\t\"[x.htm]\">"},
      {"outside a tag", "HREF", "href=\"x.htm\" <b>", "href=\"x.htm\" <b>"},
      {"inside a longer name", "SRC", "<x datasrc=\"d.htm\">", "<x datasrc=\"[d.htm]\">"},
      {"value over two lines", "HREF", "<a href=\"pa\nge.htm \">", "<a href=\"[page.htm]\">"},
      {"ends at the other quote", "HREF", "<a href=\"it's.htm\">", "<a href=\"[it]'s.htm\">"},
      {"no closing quote", "HREF", "<a href=\"x.htm", "<a href=\"[x.htm]"},
      {"two tags", "SRC", "<img src=\"a.gif\"><img src='b.gif'>", "<img src=\"[a.gif]\"><img src='[b.gif]'>"},
      {"closed tag clears", "HREF", "<a href>=\"x.htm\"", "<a href>=\"x.htm\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the recognised values are wrapped; everything else must come back byte for byte.
    EXPECT_EQ(gescannt(c.in, c.attribut), c.out);
  }
}

// The scan, character by character as its rule table reads, without any skipping: the reference
// the fast scan must agree with. Each value found becomes "[n]".
std::string schlichtGescannt(const std::string& text, const std::string& a, std::vector<std::string>& werte) {
  // Built one character at a time from the original text, so the output keeps the input's case.
  std::string out;
  bool inTag = false;
  int zustand = 0;  // 0 empty, 1 the name, 2 the name and "="
  // Tab, LF and CR are the characters that may stand in for "=" or follow it; a blank is not one
  // of them.
  const auto zeile = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The comparison is made on the upper-cased character, so the attribute passed in must already
    // be upper case.
    const char c = grossZeichen(text[i]);
    out.push_back(text[i]);
    // "<" opens a tag and ">" closes it, with no nesting; outside a tag every partial match is
    // forgotten.
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    if (!inTag) {
      zustand = 0;
      continue;
    }
    // Only the first character is tested here; the rest of the name is compared below only when
    // the first matches.
    if (c == a[0]) {
      // Guards the comparison below against running past the end of the text.
      bool gleich = i + a.size() <= text.size();
      for (std::size_t k = 1; gleich && k < a.size(); ++k) gleich = grossZeichen(text[i + k]) == a[k];
      if (gleich) {
        // The rest of the name is copied unchanged and skipped, since the loop has only appended
        // its first character.
        out.append(text, i + 1, a.size() - 1);
        i += a.size() - 1;
        zustand = 1;
      }
    } else if (zustand == 1 && (c == '=' || zeile(c))) {
      zustand = 2;
    } else if (zustand == 2 && zeile(c)) {
    } else if (zustand == 2 && (c == '"' || c == '\'')) {
      // The value runs up to the next quote of either kind, or to the end of the text when none
      // follows.
      std::size_t ende = i + 1;
      while (ende < text.size() && text[ende] != '"' && text[ende] != '\'') ++ende;
      std::string wert;
      // Line-break characters are removed anywhere inside the value.
      for (std::size_t k = i + 1; k < ende; ++k) {
        if (!zeile(text[k])) wert.push_back(text[k]);
      }
      while (!wert.empty() && static_cast<unsigned char>(wert.back()) <= ' ') wert.pop_back();
      while (!wert.empty() && static_cast<unsigned char>(wert.front()) <= ' ') wert.erase(0, 1);
      werte.push_back(wert);
      // The replacement is the value's 1-based count, matching the rule used in the comparison
      // test below.
      out += "[" + std::to_string(werte.size()) + "]";
      // The closing quote is copied only when one was found.
      if (ende < text.size()) out.push_back(text[ende]);
      // Jumps to the closing quote; the loop's ++i then resumes right after it.
      i = ende;
      zustand = 0;
    } else {
      // Any other character, a blank included, breaks the pairing of name and value.
      zustand = 0;
    }
  }
  return out;
}

TEST(ReferenzScanTest, GleichDemSchlichtenScan) {
  // The fragments are chosen so that random strings hit tags, names in both cases, quotes, line
  // breaks and CSS-like text.
  const std::string teile[] = {"<", ">", "href", "HrEf", "src", "SRC", "background", "=", "\"", "'", " ",
                               "\t", "\n", "h", "S", "b", "x.htm", "a", "<a ", "datasrc", "\r\n",
                               "style=\"", "url(", ")", "<style>", "@import "};
  // A fixed seed makes every run build the same 400 texts, so a failure can be repeated.
  std::mt19937 zufall(11);
  for (int runde = 0; runde < 400; ++runde) {
    std::string text;
    // Each text has between 1 and 60 fragments.
    const int laenge = 1 + static_cast<int>(zufall() % 60);
    for (int k = 0; k < laenge; ++k) text += teile[zufall() % std::size(teile)];
    for (const char* attribut : {"HREF", "SRC", "BACKGROUND"}) {
      SCOPED_TRACE(text + " / " + attribut);
      std::vector<std::string> erwartet;
      // The slow reference scan gives both the expected values and the expected rewritten text.
      const std::string soll = schlichtGescannt(text, attribut, erwartet);
      std::vector<std::string> gesehen;
      std::string ist = text;
      referenzenScannen(ist, attribut, [&](const std::string& wert) -> std::optional<std::string> {
        gesehen.push_back(wert);
        // The same numbering as the reference scan, so the two outputs can be compared directly.
        return "[" + std::to_string(gesehen.size()) + "]";
      });
      // Both the values handed to the rule and the final text must agree with the reference.
      EXPECT_EQ(gesehen, erwartet);
      EXPECT_EQ(ist, soll);
    }
  }
}

TEST(ReferenzScanTest, LangerWertKurzErsetztUeberspringtNichts) {
  // The first value is over 300 bytes long and is replaced by two, so the scan must go on from the
  // new position and not skip the next tag.
  std::string text = "<a href=\"" + std::string(300, 'x') + ".htm\"><a href=\"y.htm\"><img href='z'>";
  int n = 0;
  referenzenScannen(text, "HREF", [&](const std::string&) -> std::optional<std::string> {
    // Returns "?1", "?2", "?3" in the order the values are met, so a skipped or repeated value
    // would shift the numbers.
    return "?" + std::to_string(++n);
  });
  // The third value is in an img tag and uses apostrophes, so it checks that scanning goes on past
  // the shrunken text and across tags.
  EXPECT_EQ(text, "<a href=\"?1\"><a href=\"?2\"><img href='?3'>");
}

TEST(ReferenzScanTest, AbbruchMittenImText) {
  // Cancel is polled every few kilobytes; a link far behind the first poll is not reached.
  const std::string luecke(20000, ' ');
  std::string text = "<a href=\"a.htm\">" + luecke + "<a href=\"b.htm\">";
  // Counts the polls; the callback answers "stop" from the second poll on.
  int fragen = 0;
  const bool fertig = referenzenScannen(
      text, "HREF", [](const std::string&) -> std::optional<std::string> { return "?9"; },
      [&] { return ++fragen > 1; });
  // A cancelled scan returns false.
  EXPECT_FALSE(fertig);
  // The first value was replaced before the second poll; the one after the 20000 blanks is left as
  // written.
  EXPECT_EQ(text, "<a href=\"?9\">" + luecke + "<a href=\"b.htm\">");
}

class SammlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test works on its own copy of the sample site inside a temporary folder, so tests may
    // write files into it.
    m_site = test::fixtureKopieren("site1", m_temp / "site").string();
    // The logo path becomes member 1, which is why "?1" in the pages below stands for the logo.
    m_projekt.LeistenBrandmarke = m_site + "/Bilder/logo.gif";
  }
  bool sammeln(const std::string& start) {
    // A fresh collector is built on every call, so options changed in a test body after SetUp
    // still take effect.
    m_sammler = std::make_unique<Sammler>(m_projekt, m_schreiber);
    return m_sammler->SammelnStarten(start);
  }

  // Declared first, so it is destroyed last, after the collector and the writer that use files
  // inside it.
  TempDir m_temp;
  std::string m_site;
  TProjektOptionen m_projekt;
  Aufzeichner m_schreiber;
  std::unique_ptr<Sammler> m_sammler;
};

TEST_F(SammlerTest, BeispielSeiteUndMitgliederfolge) {
  // Starting from index.htm collects the whole sample site.
  ASSERT_TRUE(sammeln(m_site + "/index.htm"));
  const std::string& s = m_site;
  // Entry 0 is the logo, entry 1 the start page, and the rest follow in the order they were first
  // referenced.
  EXPECT_EQ(m_sammler->DateiListe(),
            (std::vector<std::string>{s + "/Bilder/logo.gif", s + "/index.htm", s + "/sub/page.htm",
                                      s + "/other.htm", s + "/Bilder/Back.GIF", s + "/sub/pic.gif",
                                      s + "/sub/images/logo big.gif", s + "/song.wav"}));
  // Each page right after the files found before it; files in member order.
  std::vector<std::pair<bool, std::string>> folge;
  // Each member written is reduced to whether it is a page and its path, so the order can be
  // compared as a whole.
  for (const auto& m : m_schreiber.mitglieder) folge.emplace_back(m.seite, m.pfad);
  EXPECT_EQ(folge, (std::vector<std::pair<bool, std::string>>{
                       {false, s + "/Bilder/logo.gif"}, {true, s + "/index.htm"},
                       {true, s + "/sub/page.htm"},     {true, s + "/other.htm"},
                       {false, s + "/Bilder/Back.GIF"}, {false, s + "/sub/pic.gif"},
                       {false, s + "/sub/images/logo big.gif"}, {false, s + "/song.wav"}}));
  // The directory is written once collection has finished.
  EXPECT_TRUE(m_schreiber.verzeichnis);

  // Each reference becomes "?n", where n is the 1-based place of its file in DateiListe; "?5" is
  // Bilder/Back.GIF and "?3" is sub/page.htm, anchor kept.
  EXPECT_EQ(m_schreiber.seitenText(s + "/index.htm"),
            "<html><head><title>Start</title></head>\n"
            "<body background=\"?5\">\n"
            "<h1><a name=\"top\">Start</a></h1>\n"
            "<p><a href=\"?3\">Sub page</a> and <A HREF='?3#end'>its end</A>.</p>\n"
            "<p><img src=\"?1\" alt=\"logo\"><a href=\"?4\">other</a></p>\n"
            "</body></html>\n");
  // The examples of the reference rule, in a page of a subfolder.
  EXPECT_EQ(m_schreiber.seitenText(s + "/sub/page.htm"),
            "<html><body>\n"
            "<img src=\"?6\">\n"                                    // pic.gif, first image met
            "<a href=\"?2#top\">home</a>\n"                         // ../index.htm#top
            "<img src=\"?7\">\n"                                    // images/Logo%20Big.gif
            "<img src=\"?6\">\n"                                    // file:///<site>/sub/pic.gif
            "<img src=\"?6\">\n"                                    // file:///C|<site>/sub/pic.gif
            "<a href=\"sub/manual.pdf\">manual</a>\n"               // type not taken in
            "<a href=\"http://example.org/index.htm\">web</a>\n"    // scheme: unchanged
            "<a href=\"#chapter2\">chapter</a>\n"                   // anchor: unchanged
            "<a href=\"*print\">print</a>\n"                       // link command: unchanged
            "<a href=\"sub/missing.htm#x\">missing</a>\n"           // missing: relative, anchor kept
            "<img src=\"sub/shot.png\">\n"                          // PNG not taken in
            "<a name=\"end\"></a>\n"
            "</body></html>\n");
  EXPECT_EQ(m_schreiber.seitenText(s + "/other.htm"),
            "<html><body><p><a href=\"?2\">back</a> <a href=\"?3\">sub</a>\n"
            "<img src=\"?1\"><a href=\"?8\">song</a></p></body></html>\n");
  // Only the three pages are recorded as pages, in the order they were read.
  EXPECT_EQ(m_schreiber.seiten, (std::vector<std::string>{s + "/index.htm", s + "/sub/page.htm", s + "/other.htm"}));
}

TEST_F(SammlerTest, PngAlsAktiverTypWirdAufgenommen) {
  // PNG is added to the types taken in, so shot.png becomes a member.
  m_projekt.Dateitypen = "1WAV/1PNG";
  ASSERT_TRUE(sammeln(m_site + "/index.htm"));
  const std::string text = m_schreiber.seitenText(m_site + "/sub/page.htm");
  // shot.png is found in sub/page.htm before song.wav is found in other.htm, so it takes place 8
  // and song.wav moves to 9.
  EXPECT_NE(text.find("<img src=\"?8\">"), std::string::npos) << text;
  EXPECT_EQ(m_sammler->DateiListe()[7], m_site + "/sub/shot.png");
}

TEST_F(SammlerTest, OhneLogoIstMitglied1Leer) {
  // The logo path names a folder, so the logo slot cannot be filled with a file.
  m_projekt.LeistenBrandmarke = m_site + "/Bilder";  // a folder where the logo file belongs
  ASSERT_TRUE(sammeln(m_site + "/other.htm"));
  ASSERT_FALSE(m_schreiber.mitglieder.empty());
  // Member 1 is still written, as an empty page entry, so that the numbers of the later members do
  // not shift.
  EXPECT_TRUE(m_schreiber.mitglieder[0].seite);
  EXPECT_EQ(m_schreiber.mitglieder[0].pfad, "");
  EXPECT_EQ(m_schreiber.mitglieder[0].text, "");
  // The empty logo path also holds place 0 in DateiListe.
  EXPECT_EQ(m_sammler->DateiListe()[0], "");
}

TEST(SammlerSeitenTest, EinMitgliedFuerAlleSchreibweisen) {
  TempDir t;
  const std::string s = t.path().string();
  writeWholeFile(t / "a.htm", "x");
  writeWholeFile(t / "b.gif", "lower");
  writeWholeFile(t / "B.gif", "upper");
  // Seven spellings of a.htm follow: other case, "./", "sub/..", a file: address, an absolute path
  // and a percent escape. Then three spellings of two GIFs that differ only in case.
  writeWholeFile(t / "index.htm",
                 "<a href=\"A.HTM\"><a href='a.htm'><a href=\"./a.htm#k\"><a href=\"sub/../a.htm\">"
                 "<a href=\"file://" + s + "/A.htm\"><a href=\"" + s + "/a.htm\"><a href=\"a%2Ehtm\">"
                 "<img src=\"b.gif\"><img src=\"B.gif\"><img src=\"B.GIF\">");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  // Default options name no logo, so DateiListe[0] is empty and the start page is "?2".
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // "a%2Ehtm" is "a.htm" to a browser.
  EXPECT_EQ(schreiber.seitenText(s + "/index.htm"),
            "<a href=\"?3\"><a href='?3'><a href=\"?3#k\"><a href=\"?3\"><a href=\"?3\"><a href=\"?3\">"
            "<a href=\"?3\"><img src=\"?4\"><img src=\"?5\"><img src=\"?5\">");
  EXPECT_EQ(sammler.DateiListe(),
            (std::vector<std::string>{"", s + "/index.htm", s + "/a.htm", s + "/b.gif", s + "/B.gif"}));
}

TEST(SammlerSeitenTest, GegenseitigeVerweiseOhneSchleife) {
  TempDir t;
  const std::string s = t.path().string();
  // a.htm and b.htm link to each other, and b.htm also links to itself under another case.
  writeWholeFile(t / "a.htm", "<a href=\"b.htm\">b</a>");
  writeWholeFile(t / "b.htm", "<a href=\"a.htm\">a</a><a href=\"B.HTM\">self</a>");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/a.htm"));
  // Each page is collected once, so the mutual links end and the list has just the empty logo slot
  // and the two pages.
  EXPECT_EQ(sammler.DateiListe(), (std::vector<std::string>{"", s + "/a.htm", s + "/b.htm"}));
  // Three members written: the empty logo slot and the two pages.
  EXPECT_EQ(schreiber.mitglieder.size(), 3u);
  // The link back to a.htm and the self-link in upper case both resolve to members already known.
  EXPECT_EQ(schreiber.seitenText(s + "/b.htm"), "<a href=\"?2\">a</a><a href=\"?3\">self</a>");
}

TEST(SammlerSeitenTest, SonderfaelleDerRegel) {
  TempDir t;
  const std::string s = t.path().string();
  fs::create_directories(t / "sub");
  // A folder named like a picture.
  fs::create_directories(t / "ordner.gif");
  writeWholeFile(t / "sub/page.htm", "p");
  // A file whose name holds "|".
  writeWholeFile(t / "sub/x|y.gif", "bar");
  fs::create_symlink("kreis.gif", t / "kreis.gif");
  writeWholeFile(t / "index.htm",
                 "<a href=\"sub/gone.htm?x=1\">"     // query, no such file: relative with query
                 "<a href =\"sub/page.htm\">"        // blank before "=": stays, not collected
                 "<img src=\"sub/x|y.gif\">"         // "|" in the name: stays
                 "<img src=\"kreis.gif\">"           // symbolic link loop: no file
                 "<img src=\"ordner.gif\">"          // a folder where a file belongs
                 "<a href=\"mailto:ann@example.org\">");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // None of the six references becomes a member, so the page comes back unchanged.
  EXPECT_EQ(schreiber.seitenText(s + "/index.htm"),
            "<a href=\"sub/gone.htm?x=1\"><a href =\"sub/page.htm\"><img src=\"sub/x|y.gif\">"
            "<img src=\"kreis.gif\"><img src=\"ordner.gif\"><a href=\"mailto:ann@example.org\">");
  // Only the empty logo slot and the start page are members.
  EXPECT_EQ(sammler.DateiListe().size(), 2u);
}

// Names written as a browser reads them: percent-encoding decoded once, wherever it stands. What
// names no file is written back so that it reads as the same path, and never as a raw NUL or a
// quote that would end the attribute.
TEST(SammlerSeitenTest, ProzentKodierteNamen) {
  TempDir t;
  const std::string s = t.path().string();
  writeWholeFile(t / "a b.htm", "blank");
  writeWholeFile(t / "50% off.htm", "percent");
  writeWholeFile(t / "\xc3\xa4rger.htm", "umlaut");
  writeWholeFile(t / "%41.htm", "literal");
  // Each reference tests one decoding rule; the expected results follow below.
  writeWholeFile(t / "index.htm",
                 "<a href=\"a%20b.htm\">"              // a blank
                 "<a href=\"50%25%20off.htm#x\">"      // a percent sign, decoded once
                 "<a href=\"%C3%A4rger.htm\">"         // encoded from the first character on
                 "<a href=\"%2541.htm\">"              // the file named "%41.htm"
                 "<a href=\"gone%00.htm\">"            // a NUL names no file
                 "<a href=\"x%22 onclick=%22y.htm\">"  // quotes stay encoded
                 "<a href=\"100%25.pdf\">");           // a missing "100%.pdf"
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  const std::string seite = schreiber.seitenText(s + "/index.htm");
  // The four existing files become "?3" to "?6", and the anchor after "50%25%20off.htm" is kept.
  // The three that name no file are written back still encoded.
  EXPECT_EQ(seite,
            "<a href=\"?3\"><a href=\"?4#x\"><a href=\"?5\"><a href=\"?6\"><a href=\"gone%00.htm\">"
            "<a href=\"x%22 onclick=%22y.htm\"><a href=\"100%25.pdf\">");
  // No raw NUL may reach the written page.
  EXPECT_EQ(seite.find('\0'), std::string::npos);
  // "%2541.htm" was decoded once, so it reached the file literally named "%41.htm".
  EXPECT_EQ(sammler.DateiListe(),
            (std::vector<std::string>{"", s + "/index.htm", s + "/a b.htm", s + "/50% off.htm",
                                      s + "/\xc3\xa4rger.htm", s + "/%41.htm"}));
  const OutsideSummary d = sammler.outsideSummary();
  // The three encoded references that name no file are each counted as missing.
  EXPECT_EQ(d.missingReferences, 3u);
}

// Version queries as site generators write them: the file without its query is taken in once,
// whatever the query, and the query is dropped; the anchor stays.
TEST(SammlerSeitenTest, AnfrageAnStylesheetUndSkript) {
  TempDir t;
  const std::string s = t.path().string();
  // The folders "_static" and "doc" hold the style sheet, script, font and second page.
  fs::create_directories(t / "_static");
  fs::create_directories(t / "doc");
  writeWholeFile(t / "_static/theme.css", "body{}");
  writeWholeFile(t / "_static/app.js", "x=1");
  writeWholeFile(t / "_static/font.woff", "w");
  // A page in another folder names the same style sheet with another version query.
  writeWholeFile(t / "doc/b.htm", "<link href=\"../_static/theme.css?v=3\">");
  writeWholeFile(t / "index.htm",
                 "<link rel=\"stylesheet\" href=\"_static/theme.css?2022.1\">"
                 "<script src=\"_static/app.js?x=1&amp;y=2#s\"></script>"
                 "<a href=\"doc/b.htm?from=index#top\">b</a>"
                 "<link href=\"_static/gone.css?1\">"        // missing: as written, relative
                 "<link href=\"_static/font.woff?v=1\">"     // type not taken in: as written
                 "<link href=\"_STATIC/Theme.CSS?\">");      // an empty query, another spelling
  TProjektOptionen projekt;
  // Style sheets and scripts are taken in here; the font type is not.
  projekt.Dateitypen = "1CSS/1JS";
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // HREF values are scanned before SRC values, so theme.css (?3) and doc/b.htm (?4) are numbered
  // before app.js (?5) even though the script stands first.
  EXPECT_EQ(schreiber.seitenText(s + "/index.htm"),
            "<link rel=\"stylesheet\" href=\"?3\"><script src=\"?5#s\"></script><a href=\"?4#top\">b</a>"
            "<link href=\"_static/gone.css?1\"><link href=\"_static/font.woff?v=1\">"
            "<link href=\"?3\">");
  // The query "?v=3" is dropped too, and "../" from doc reaches the same member.
  EXPECT_EQ(schreiber.seitenText(s + "/doc/b.htm"), "<link href=\"?3\">");
  // theme.css appears once, whatever query or spelling named it.
  EXPECT_EQ(sammler.DateiListe(), (std::vector<std::string>{"", s + "/index.htm", s + "/_static/theme.css",
                                                            s + "/doc/b.htm", s + "/_static/app.js"}));
  const OutsideSummary draussen = sammler.outsideSummary();
  // The font is the only type left out; its file is named as the example.
  ASSERT_EQ(draussen.skippedTypes.size(), 1u);
  EXPECT_EQ(draussen.skippedTypes[0].extension, ".WOFF");
  EXPECT_EQ(draussen.skippedTypes[0].example, s + "/_static/font.woff");
  // Only gone.css counts as missing; the font exists and is counted under skipped types instead.
  EXPECT_EQ(draussen.missingReferences, 1u);
  ASSERT_EQ(draussen.firstMissing.size(), 1u);
  // A missing reference is reported exactly as written, query included.
  EXPECT_EQ(draussen.firstMissing[0].reference, "_static/gone.css?1");
}

// Without the type taken in, a query reference stays as written, and the summary names the type.
TEST(SammlerSeitenTest, AnfrageOhneAufgenommenenTyp) {
  TempDir t;
  const std::string s = t.path().string();
  writeWholeFile(t / "theme.css", "body{}");
  // The same style sheet is named with and without a query.
  writeWholeFile(t / "index.htm", "<link href=\"theme.css?v=2\"><link href=\"theme.css\">");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // CSS is not among the default types, so neither reference is rewritten.
  EXPECT_EQ(schreiber.seitenText(s + "/index.htm"), "<link href=\"theme.css?v=2\"><link href=\"theme.css\">");
  // Only the empty logo slot and the start page.
  EXPECT_EQ(sammler.DateiListe().size(), 2u);
  const OutsideSummary draussen = sammler.outsideSummary();
  ASSERT_EQ(draussen.skippedTypes.size(), 1u);
  EXPECT_EQ(draussen.skippedTypes[0].extension, ".CSS");
  EXPECT_EQ(draussen.skippedTypes[0].files, 1u);  // one file, whichever way it is named
  // A file of a type not taken in is not counted as missing.
  EXPECT_EQ(draussen.missingReferences, 0u);
}

TEST_F(SammlerTest, WasDraussenBleibt) {
  fs::create_directories(m_site + "/sub/more");
  // A second PDF, reached only through the new page.
  writeWholeFile(m_site + "/sub/more/b.pdf", "%PDF");
  // From sub/more, "../missing.htm" reaches sub/missing.htm, the same missing file that
  // sub/page.htm names; "../../other.htm" reaches an existing page.
  writeWholeFile(m_site + "/sub/more/c.htm",
                 "<a href=\"b.pdf\"><a href=\"../manual.pdf\"><img src=\"nothere.gif\">"
                 "<a href=\"../missing.htm\"><a href=\"https://example.org/x.pdf\"><a href=\"../../other.htm\">");
  // other.htm is rewritten to link the new page, so it is collected.
  writeWholeFile(m_site + "/other.htm", "<a href=\"sub/more/c.htm\"><a href=\"index.htm\">");
  ASSERT_TRUE(sammeln(m_site + "/index.htm"));
  const OutsideSummary d = m_sammler->outsideSummary();
  // Skipped types are listed in the order their first file was met, PDF before PNG.
  ASSERT_EQ(d.skippedTypes.size(), 2u);
  EXPECT_EQ(d.skippedTypes[0].extension, ".PDF");
  // Files are counted, not references: manual.pdf counts once though it is named twice.
  EXPECT_EQ(d.skippedTypes[0].files, 2u);  // manual.pdf (named twice) and b.pdf
  EXPECT_EQ(d.skippedTypes[0].example, m_site + "/sub/manual.pdf");
  EXPECT_EQ(d.skippedTypes[1].extension, ".PNG");
  EXPECT_EQ(d.skippedTypes[1].files, 1u);
  EXPECT_EQ(d.skippedTypes[1].example, m_site + "/sub/shot.png");
  // Every reference counts; sub/missing.htm is named twice, and listed once with its count and
  // the first page that names it.
  EXPECT_EQ(d.missingReferences, 3u);
  EXPECT_EQ(d.missingTargets, 2u);
  // Two targets stay below the counter's bound, so the count is exact.
  EXPECT_FALSE(d.missingTargetsAtLeast);
  ASSERT_EQ(d.firstMissing.size(), 2u);
  EXPECT_EQ(d.firstMissing[0].page, m_site + "/sub/page.htm");
  // The reference is kept as the page wrote it, anchor included, while the path is the resolved
  // file.
  EXPECT_EQ(d.firstMissing[0].reference, "missing.htm#x");
  EXPECT_EQ(d.firstMissing[0].path, m_site + "/sub/missing.htm");
  // Both references to sub/missing.htm are added to its one entry.
  EXPECT_EQ(d.firstMissing[0].references, 2u);
  // In the page's order of scanning: every HREF before every SRC.
  EXPECT_EQ(d.firstMissing[1].page, m_site + "/sub/more/c.htm");
  EXPECT_EQ(d.firstMissing[1].reference, "nothere.gif");
  EXPECT_EQ(d.firstMissing[1].references, 1u);
  EXPECT_FALSE(d.empty());
}

TEST(SammlerSeitenTest, FehlendeOderFalscheStartseite) {
  TempDir t;
  const std::string s = t.path().string();
  // Three kinds of start page that cannot be read: a folder, a link to itself and a name holding
  // "|"; a fourth case names no file at all.
  fs::create_directories(t / "ordner.htm");
  fs::create_symlink("loop.htm", t / "loop.htm");
  writeWholeFile(t / "a|b.htm", "x");
  struct Case {
    const char* name;
    std::string start;
    int code;
  } cases[] = {
      {"missing", s + "/none.htm", ENOENT},
      {"folder", s + "/ordner.htm", EISDIR},
      {"link loop", s + "/loop.htm", ELOOP},
      {"bar in the name", s + "/a|b.htm", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProjektOptionen projekt;
    Aufzeichner schreiber;
    Sammler sammler(projekt, schreiber);
    // Each start page must throw; reaching the next line means no exception was raised.
    try {
      sammler.SammelnStarten(c.start);
      ADD_FAILURE() << "no failure";
    } catch (const OrtsFehler& f) {
      EXPECT_EQ(f.ort, EditorLocation::kSeiteVerarbeiten);
      try {
        std::rethrow_exception(f.fehler);
      } catch (const IoFailure& io) {
        EXPECT_EQ(io.errorCode(), c.code);
      }
    }
    // Nothing is written when the start page fails, not even the logo slot.
    EXPECT_TRUE(schreiber.mitglieder.empty());
  }
}

TEST(SammlerSeitenTest, AbbruchMittenInDerSeite) {
  TempDir t;
  const std::string s = t.path().string();
  std::string seite;
  // 10000 repeats of a 9-byte chunk make a 90000-byte page with no references until the one link
  // at its end.
  for (int i = 0; i < 10000; ++i) seite += "<b>x</b> ";
  writeWholeFile(t / "index.htm", seite + "<a href=\"b.htm\">");
  writeWholeFile(t / "b.htm", "b");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  schreiber.abbruchNach = 5;  // a few polls into the 90 KB page
  Sammler sammler(projekt, schreiber);
  // Cancel during the start page makes SammelnStarten return false.
  EXPECT_FALSE(sammler.SammelnStarten(s + "/index.htm"));
  // The directory is not written after a cancel.
  EXPECT_FALSE(schreiber.verzeichnis);
  // Member 1, the logo slot, is written before the start page is read, so it is the only member
  // left.
  EXPECT_EQ(schreiber.mitglieder.size(), 1u);  // only member 1
}

// Style sheets read like pages: imports and url() count from the style sheet's own folder, an
// imported sheet is read in its turn, fonts and pictures become members, a fragment stays.
TEST(SammlerStilTest, ImportKetteMitBildUndSchrift) {
  TempDir t;
  const std::string s = t.path().string();
  fs::create_directories(t / "css/more");
  fs::create_directories(t / "img");
  writeWholeFile(t / "index.htm",
                 "<link rel=\"stylesheet\" href=\"css/main.css?v=2\">"
                 "<style>@import 'css/more/inline.css'; p{background:url(img/p.png)}</style>"
                 "<p style=\"background:url(&quot;img/p.png#x&quot;)\">x</p>");
  // "../img" in main.css counts from the css folder, so it reaches img/bg.png.
  writeWholeFile(t / "css/main.css", "@import url(\"more/b.css\");\nbody{background:url(../img/bg.png)}");
  writeWholeFile(t / "css/more/b.css",
                 "@font-face{font-family:F;src:url(f.woff2) format('woff2'),url('../../fonts/f.ttf')}"
                 "h1{background:url(../../img/Missing.png)}i{background:url(data:image/png;base64,AAAA)}");
  // This sheet names bg.png again from two folders deeper; it must reach the same member.
  writeWholeFile(t / "css/more/inline.css", "i{background:url(../../img/bg.png)}");
  writeWholeFile(t / "css/more/f.woff2", "w");
  fs::create_directories(t / "fonts");
  writeWholeFile(t / "fonts/f.ttf", "t");
  writeWholeFile(t / "img/bg.png", "png");
  writeWholeFile(t / "img/p.png", "png");
  TProjektOptionen projekt;
  // Style sheets, PNG pictures and both font types are taken in.
  projekt.Dateitypen = "1CSS/1PNG/1WOFF2/1TTF";
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // main.css, inline.css and p.png come from the page. b.css and bg.png come from main.css, then
  // both fonts from b.css. inline.css adds nothing new.
  EXPECT_EQ(sammler.DateiListe(),
            (std::vector<std::string>{"", s + "/index.htm", s + "/css/main.css", s + "/css/more/inline.css",
                                      s + "/img/p.png", s + "/css/more/b.css", s + "/img/bg.png",
                                      s + "/css/more/f.woff2", s + "/fonts/f.ttf"}));
  // The query after main.css is dropped, the quote style of each value is kept, and "&quot;"
  // around the url in the style attribute stays with the fragment "#x".
  EXPECT_EQ(schreiber.seitenText(s + "/index.htm"),
            "<link rel=\"stylesheet\" href=\"?3\">"
            "<style>@import '?4'; p{background:url(?5)}</style>"
            "<p style=\"background:url(&quot;?5#x&quot;)\">x</p>");
  // "?6" is b.css and "?7" is bg.png.
  EXPECT_EQ(schreiber.seitenText(s + "/css/main.css"), "@import url(\"?6\");\nbody{background:url(?7)}");
  // A missing file is named relative to the start page's folder, as in pages; data: stays.
  EXPECT_EQ(schreiber.seitenText(s + "/css/more/b.css"),
            "@font-face{font-family:F;src:url(?8) format('woff2'),url('?9')}"
            "h1{background:url(img/Missing.png)}i{background:url(data:image/png;base64,AAAA)}");
  EXPECT_EQ(schreiber.seitenText(s + "/css/more/inline.css"), "i{background:url(?7)}");
  // Member order: each style sheet is written right after the files found before it.
  ASSERT_EQ(schreiber.mitglieder.size(), 9u);
  // The style sheet in slot 3 is written as a page, since its text was rewritten.
  EXPECT_TRUE(schreiber.mitglieder[2].seite);
  EXPECT_EQ(schreiber.mitglieder[5].pfad, s + "/css/more/b.css");
  EXPECT_TRUE(schreiber.mitglieder[5].seite);
  const OutsideSummary draussen = sammler.outsideSummary();
  // Only Missing.png counts; the data: URL is not a file reference.
  EXPECT_EQ(draussen.missingReferences, 1u);
  ASSERT_EQ(draussen.firstMissing.size(), 1u);
  EXPECT_EQ(draussen.firstMissing[0].page, s + "/css/more/b.css");
  // The missing reference is reported as written in b.css, not as the path it resolved to.
  EXPECT_EQ(draussen.firstMissing[0].reference, "../../img/Missing.png");
}

// Without CSS among the types, style sheets stay outside, and the summary names them.
TEST(SammlerStilTest, OhneCssBleibtDasStylesheetDraussen) {
  TempDir t;
  const std::string s = t.path().string();
  // A stylesheet link and a style attribute with a url(), under default types that include neither
  // CSS nor PNG.
  writeWholeFile(t / "index.htm", "<link href=\"a.css\"><p style=\"background:url(b.png)\">");
  writeWholeFile(t / "a.css", "@import 'c.css';");
  writeWholeFile(t / "c.css", "");
  writeWholeFile(t / "b.png", "png");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // Neither the sheets nor the picture become members.
  EXPECT_EQ(sammler.DateiListe().size(), 2u);
  const OutsideSummary draussen = sammler.outsideSummary();
  // Both types are reported as left outside, in the order met.
  ASSERT_EQ(draussen.skippedTypes.size(), 2u);
  EXPECT_EQ(draussen.skippedTypes[0].extension, ".CSS");
  EXPECT_EQ(draussen.skippedTypes[1].extension, ".PNG");
}

TEST(SammlerStilTest, ImportSchleifenUndLangeKette) {
  TempDir t;
  const std::string s = t.path().string();
  // A sheet that imports itself twice, once in another case.
  writeWholeFile(t / "self.css", "@import 'self.css'; @import url(SELF.css);");
  writeWholeFile(t / "a.css", "@import 'b.css';");
  writeWholeFile(t / "b.css", "@import 'a.css';");
  // A chain of 1000 sheets, each importing the next, ends in k1000.css.
  constexpr int kKette = 1000;
  for (int i = 0; i < kKette; ++i) {
    writeWholeFile(t / ("k" + std::to_string(i) + ".css"), "@import \"k" + std::to_string(i + 1) + ".css\";");
  }
  writeWholeFile(t / ("k" + std::to_string(kKette) + ".css"), "p{}");
  writeWholeFile(t / "index.htm", "<link href=\"self.css\"><link href='a.css'><link href=\"k0.css\">");
  TProjektOptionen projekt;
  projekt.Dateitypen = "1CSS";
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // Two for the logo slot and the start page, three for self, a and b, and 1001 for k0 to k1000.
  EXPECT_EQ(sammler.DateiListe().size(), 2u + 3u + kKette + 1u);
  // One member is written for each entry in DateiListe.
  EXPECT_EQ(schreiber.mitglieder.size(), sammler.DateiListe().size());
  EXPECT_TRUE(schreiber.verzeichnis);
  // Both spellings of the self-import become the sheet's own number.
  EXPECT_EQ(schreiber.seitenText(s + "/self.css"), "@import '?3'; @import url(?3);");
  // b.css's import of a.css resolves to member 4, already known, so the pair does not loop.
  EXPECT_EQ(schreiber.seitenText(s + "/b.css"), "@import '?4';");
}

// Only a local file that exists is taken in; every other url() stays as written.
TEST(SammlerStilTest, SchlechteVerweise) {
  TempDir t;
  const std::string s = t.path().string();
  fs::create_directories(t / "site");
  writeWholeFile(t / "outside.png", "png");
  writeWholeFile(t / "site/x.png", "png");
  const std::string sheet =
      "a{b:url(data:image/png;base64,iVBOR)}"
      "a{b:url(https://example.org/x.png)}"
      "a{b:url(\"http://example.org/x.png\")}"
      "a{b:url(file://" + s + "/site/x.png)}"
      "a{b:url(file:///nowhere/y.png)}"
      "a{b:url(../outside.png)}"
      "a{b:url(../../../../../../../../etc/none.png)}"
      "a{b:url()}a{b:url('')}"
      "a{b:url(x.png) /* unclosed";
  writeWholeFile(t / "site/s.css", sheet);
  // A quoted value cut by a line break, a bad url() followed by a good one, and an unclosed url()
  // at the end.
  writeWholeFile(t / "site/u.css", "a{b:url(\"x.png)}\n a{b:url(x.png)))((( a{b:url(x.png");
  writeWholeFile(t / "site/index.htm", "<link href=\"s.css\"><link href=\"u.css\">");
  TProjektOptionen projekt;
  // CSS and PNG are taken in.
  projekt.Dateitypen = "1CSS/1PNG";
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/site/index.htm"));
  // The file: address of an existing file becomes a member, "?5", while a file: address of a
  // missing file stays as written.
  EXPECT_EQ(schreiber.seitenText(s + "/site/s.css"),
            "a{b:url(data:image/png;base64,iVBOR)}"
            "a{b:url(https://example.org/x.png)}"
            "a{b:url(\"http://example.org/x.png\")}"
            "a{b:url(?5)}"
            "a{b:url(file:///nowhere/y.png)}"
            "a{b:url(?6)}"
            "a{b:url(" + relativerPfad("/etc/none.png", s + "/site") + ")}"
            "a{b:url()}a{b:url('')}"
            "a{b:url(?5) /* unclosed");
  // A string cut by a line and a bad url() stay as written; the url() after them counts.
  EXPECT_EQ(schreiber.seitenText(s + "/site/u.css"), "a{b:url(\"x.png)}\n a{b:url(?5)))((( a{b:url(x.png");
  // x.png is found first from s.css, and outside.png after it.
  EXPECT_EQ(sammler.DateiListe(), (std::vector<std::string>{"", s + "/site/index.htm", s + "/site/s.css",
                                                            s + "/site/u.css", s + "/site/x.png",
                                                            s + "/outside.png"}));
}

// A large style sheet is read once and scanned in one pass, as a page is.
TEST(SammlerStilTest, GrossesStylesheet) {
  TempDir t;
  const std::string s = t.path().string();
  std::string gross;
  // 50 MiB reserved up front so that appending rules does not reallocate over and over.
  gross.reserve(50u << 20);
  const std::string regel = "p.x{color:red;background:url(x.png)} /* filler filler filler */\n";
  while (gross.size() < (50u << 20)) gross += regel;
  writeWholeFile(t / "big.css", gross);
  writeWholeFile(t / "x.png", "png");
  writeWholeFile(t / "index.htm", "<link href=\"big.css\">");
  TProjektOptionen projekt;
  projekt.Dateitypen = "1CSS/1PNG";
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  // The four members are the empty logo slot, index.htm, big.css and x.png.
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  EXPECT_EQ(sammler.DateiListe().size(), 4u);
  const std::string text = schreiber.seitenText(s + "/big.css");
  // x.png is member 4, so each rule's "x.png" (5 bytes) becomes "?4" (2 bytes), and the text
  // shrinks by 3 bytes per rule.
  EXPECT_EQ(text.size(), gross.size() - (gross.size() / regel.size()) * 3);  // "x.png" became "?4"
}

// pgx build --types auto: every type the site names and has is taken in, style sheets'
// references included, and the build says which types those were.
TEST(SammlerStilTest, AlleTypenDerSite) {
  TempDir t;
  const std::string s = t.path().string();
  writeWholeFile(t / "index.htm",
                 "<link href=\"a.css\"><script src=\"app.js\"></script><img src=\"logo.svg\">"
                 "<a href=\"song.wav\">s</a><a href=\"gone.pdf\">g</a><a href=\"README\">r</a>"
                 "<a href=\"odd.name!\">o</a>");
  // The sheet adds a PNG and a WOFF, which are reached only through it.
  writeWholeFile(t / "a.css", "p{background:url(bg.png)}@font-face{src:url(f.woff)}");
  for (const char* datei : {"app.js", "logo.svg", "song.wav", "bg.png", "f.woff", "README", "odd.name!"}) {
    writeWholeFile(t / datei, "x");
  }
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  // Must be called before collection starts so that new types are taken in as they are met.
  sammler.alleTypenAufnehmen();
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  // Types are listed in the order first met: the page's href (CSS), its src values (JS, SVG), then
  // the sheet's url()s (PNG, WOFF).
  EXPECT_EQ(sammler.zusaetzlicheTypen(), (std::vector<std::string>{".CSS", ".JS", ".SVG", ".PNG", ".WOFF"}));
  // Six files beyond the logo slot and start page; gone.pdf is missing, so its type is never
  // added.
  EXPECT_EQ(sammler.DateiListe().size(), 2u + 6u);  // WAV was on already
  // README has no extension and "odd.name!" holds "!", so both types stay outside.
  EXPECT_EQ(sammler.outsideSummary().skippedTypes.size(), 2u);  // no extension, and "!" in it
}

// Which values stand in a page's script text: those between "<script ...>" and "</script", in
// any case, also where the script's own "<" and ">" do not pair up; not the tag's own src.
TEST(ReferenzScanTest, SkriptTextWirdErkannt) {
  struct Case {
    const char* name;
    const char* in;
    std::vector<bool> imSkript;  // for each value, in order
  } cases[] = {
      {"a string in a script", "<script>x='<img src=\"a.gif\">'</script><img src=\"b.gif\">", {true, false}},
      {"the tag's own src", "<script src=\"a.js\"></script>", {false}},
      {"upper case and attributes", "<SCRIPT type=\"text/javascript\">x='<a src=\"a\">'</SCRIPT ><i src=\"b\">",
       {true, false}},
      {"a lone < in the script", "<script>if (a<b) s='<x src=\"a\">';</script><p src=\"b\">", {true, false}},
      {"never closed", "<script>s='<x src=\"a\">'", {true}},
      {"a longer name", "<scripts><x src=\"a\">", {false}},
      {"two scripts", "<script>'<x src=\"a\">'</script><y src=\"b\"><script>'<z src=\"c\">'</script>",
       {true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.in;
    std::vector<bool> gesehen;
    bool imSkript = false;
    // The last argument is the flag that referenzenScannen sets before each call of the rule.
    referenzenScannen(
        text, "SRC",
        [&](const std::string&) {
          gesehen.push_back(imSkript);
          return std::nullopt;
        },
        {}, &imSkript);
    EXPECT_EQ(gesehen, c.imSkript);
  }
}

// The count of different files is exact up to its bound and then says that it stopped.
TEST(UnterschiedszaehlerTest, ZaehltBisZurGrenze) {
  // The counter's bound is 1000 keys.
  Unterschiedszaehler z(1000);
  // k * 7919 gives 1000 distinct keys, and each is new when first counted.
  for (std::uint64_t k = 0; k < 1000; ++k) EXPECT_TRUE(z.zaehlen(k * 7919));
  // Counting a known key again returns false.
  for (std::uint64_t k = 0; k < 1000; ++k) EXPECT_FALSE(z.zaehlen(k * 7919));
  EXPECT_EQ(z.anzahl(), 1000u);
  EXPECT_FALSE(z.voll());
  // 7919 * 5 is among the keys already counted.
  EXPECT_FALSE(z.zaehlen(7919 * 5));  // known: no change
  EXPECT_FALSE(z.voll());
  // A new key past the bound is not counted; it sets voll instead.
  EXPECT_FALSE(z.zaehlen(123456789));  // a new key beyond the bound
  EXPECT_TRUE(z.voll());
  // The count stays at the bound once full.
  EXPECT_EQ(z.anzahl(), 1000u);
}

// References that only a page's script text holds are not missing files: a script's strings are
// built at run time and rarely name a file as they stand.
TEST(SammlerSeitenTest, SkriptTextZaehltNichtAlsFehlend) {
  TempDir t;
  const std::string s = t.path().string();
  writeWholeFile(t / "index.htm",
                 "<script>var a='<img src=\"gone1.png\">'; if (a<b) x='<a href=\"gone2.htm\">';</script>"
                 "<a href=\"gone3.htm\"><script src=\"gone4.gif\"></script><script>'<a href=\"gone3.htm\">'</script>");
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  const OutsideSummary d = sammler.outsideSummary();
  // Only the two references outside script text are counted; the gone3 inside the script adds
  // nothing to its count.
  EXPECT_EQ(d.missingReferences, 2u);
  EXPECT_EQ(d.missingTargets, 2u);
  ASSERT_EQ(d.firstMissing.size(), 2u);
  // gone3.htm is listed before gone4.gif, since HREF values are scanned before SRC.
  EXPECT_EQ(d.firstMissing[0].path, s + "/gone3.htm");
  EXPECT_EQ(d.firstMissing[0].references, 1u);
  EXPECT_EQ(d.firstMissing[1].path, s + "/gone4.gif");
}

// With a folder to stay inside, nothing beyond it is taken in, whichever way a reference leaves
// it; what stays outside is listed, and what lies inside is taken in as always.
TEST(SammlerSeitenTest, NurInnerhalbDesOrdners) {
  TempDir t;
  const std::string s = t.path().string();
  fs::create_directories(t / "site/sub");
  writeWholeFile(t / "secret.png", "secret");
  writeWholeFile(t / "secret.htm", "<img src=\"site/x.png\">");
  writeWholeFile(t / "more.css", "p{}");
  writeWholeFile(t / "site/x.png", "png");
  writeWholeFile(t / "site/sub/y.png", "png");
  // A link inside the folder that points at a file outside it.
  fs::create_symlink(t / "secret.png", t / "site/link.png");
  // A link inside the folder that points to the parent folder, so "up/" leads outside.
  fs::create_symlink(t.path(), t / "site/up");
  struct Case {
    const char* name;
    std::string page;
    std::string sheet;            // site/s.css, when set
    // The first two cases keep everything inside and so count the logo slot, the start page and
    // one picture.
    std::size_t members;          // DateiListe's entries (logo and start page included)
    std::size_t outside;          // references listed as beyond the folder
    std::string firstOutside;     // the first file listed
  };
  const Case cases[] = {
      {"a file inside", "<img src=\"sub/y.png\">", "", 3, 0, ""},
      {"out and back in", "<img src=\"../site/x.png\">", "", 3, 0, ""},
      {"the parent folder", "<img src=\"../secret.png\">", "", 2, 1, s + "/secret.png"},
      {"a page beyond", "<a href=\"../secret.htm\">", "", 2, 1, s + "/secret.htm"},
      {"an absolute path", "<img src=\"" + s + "/secret.png\">", "", 2, 1, s + "/secret.png"},
      {"a file: address", "<img src=\"file://" + s + "/secret.png\">", "", 2, 1, s + "/secret.png"},
      {"percent-encoded dots", "<img src=\"sub/%2e%2e/%2E%2E/secret.png\">", "", 2, 1, s + "/secret.png"},
      {"a link to a file beyond", "<img src=\"link.png\">", "", 2, 1, s + "/site/link.png"},
      {"a link to a folder beyond", "<img src=\"up/secret.png\">", "", 2, 1, s + "/site/up/secret.png"},
      {"a missing file beyond", "<img src=\"../none.png\">", "", 2, 1, s + "/none.png"},
      {"CSS escapes", "<link href=\"s.css\">", "a{b:url(\\2e\\2e/secret.png)}", 3, 1, s + "/secret.png"},
      {"@import with escapes", "<link href=\"s.css\">", "@import '\\2e\\2e/more.css';", 3, 1, s + "/more.css"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeWholeFile(t / "site/index.htm", c.page);
    if (!c.sheet.empty()) writeWholeFile(t / "site/s.css", c.sheet);
    TProjektOptionen projekt;
    projekt.Dateitypen = "1PNG/1CSS";
    Aufzeichner schreiber;
    Sammler sammler(projekt, schreiber);
    // All files collected must lie in this folder.
    sammler.nurInnerhalb(s + "/site");
    ASSERT_TRUE(sammler.SammelnStarten(s + "/site/index.htm"));
    EXPECT_EQ(sammler.DateiListe().size(), c.members);
    // Index 0 is the empty logo slot, so the check starts at 1.
    for (std::size_t i = 1; i < sammler.DateiListe().size(); ++i) {
      EXPECT_EQ(sammler.DateiListe()[i].rfind(s + "/site/", 0), 0u) << sammler.DateiListe()[i];
    }
    const OutsideSummary d = sammler.outsideSummary();
    EXPECT_EQ(d.insideFolder, s + "/site");
    EXPECT_EQ(d.outsideReferences, c.outside);
    // A file outside the folder is counted as outside, never as missing, even if it does not
    // exist.
    EXPECT_EQ(d.missingReferences, 0u);
    if (c.outside > 0) {
      ASSERT_EQ(d.firstOutside.size(), 1u);
      EXPECT_EQ(d.firstOutside[0].path, c.firstOutside);
    }
    // Without the limit the same site takes in what lies beyond (the default stays as it was).
    Aufzeichner frei;
    Sammler ohne(projekt, frei);
    ASSERT_TRUE(ohne.SammelnStarten(s + "/site/index.htm"));
    // Without the limit, each outside file that exists becomes an extra member; the missing one
    // does not.
    if (c.outside > 0 && c.name != std::string("a missing file beyond")) {
      EXPECT_GT(ohne.DateiListe().size(), c.members);
    } else {
      EXPECT_EQ(ohne.DateiListe().size(), c.members);
    }
    // With no inside folder set, nothing is counted as outside.
    EXPECT_EQ(ohne.outsideSummary().outsideReferences, 0u);
  }
  // A start page beyond the folder is refused before anything is written.
  Aufzeichner schreiber;
  TProjektOptionen projekt;
  Sammler sammler(projekt, schreiber);
  // The inside folder is sub, but the start page lies in site.
  sammler.nurInnerhalb(s + "/site/sub");
  EXPECT_THROW(sammler.SammelnStarten(s + "/site/index.htm"), OrtsFehler);
  // The start page is refused before member 1 is written.
  EXPECT_TRUE(schreiber.mitglieder.empty());
}

// Memory that does not grow with broken references: millions of different ones keep counts and
// a bounded list, and the count says when it stopped being exact.
TEST(SammlerSeitenTest, FehlendeVerweiseMitBegrenzterListe) {
  TempDir t;
  const std::string s = t.path().string();
  std::string seite;
  // Fifty more distinct missing files than the summary lists.
  const std::size_t anzahl = OutsideSummary::kMissingExamples + 50;
  for (std::size_t i = 0; i < anzahl; ++i) seite += "<a href=\"g" + std::to_string(i) + ".htm\">";
  // g0 and g1 are named a second time; "G0.htm" is a new name on a case-sensitive disk.
  seite += "<a href=\"g0.htm\"><a href=\"g1.htm\"><img src=\"G0.htm\">";
  writeWholeFile(t / "index.htm", seite);
  TProjektOptionen projekt;
  Aufzeichner schreiber;
  Sammler sammler(projekt, schreiber);
  ASSERT_TRUE(sammler.SammelnStarten(s + "/index.htm"));
  const OutsideSummary d = sammler.outsideSummary();
  // Every reference counts: anzahl distinct ones plus three more.
  EXPECT_EQ(d.missingReferences, anzahl + 3);
  EXPECT_EQ(d.missingTargets, anzahl + 1);  // G0.htm is another name on a case-sensitive disk
  // The list of examples stops at its bound even though more files are missing.
  ASSERT_EQ(d.firstMissing.size(), OutsideSummary::kMissingExamples);
  // The repeated references add to the entries already listed, so g0 and g1 have 2 each while g2
  // has 1.
  EXPECT_EQ(d.firstMissing[0].references, 2u);
  EXPECT_EQ(d.firstMissing[1].references, 2u);
  EXPECT_EQ(d.firstMissing[2].references, 1u);
}

// The summary's lines: distinct files with their counts, singular forms, no "-" or "." as a
// type, and bytes that cannot be shown escaped.
TEST(AusserhalbZeilenTest, Faelle) {
  // English texts are used, so the expected lines can be written out literally.
  const AusserhalbTexte texte = ausserhalbTexteEditor(kSprachIndexEnglisch);
  const std::string site = "/site";
  // Builds a missing-file entry with a fixed reference text, since only page, path and count reach
  // the lines.
  const auto fehlend = [](std::string page, std::string path, std::size_t n) {
    return OutsideSummary::MissingReference{std::move(page), "ref", std::move(path), n};
  };
  struct Case {
    const char* name;
    OutsideSummary summary;
    std::vector<std::string> zeilen;
  };
  std::vector<Case> cases;
  {
    Case c{"one file named often", {}, {}};
    // When one file has more than one reference, the line says "the first in" followed by the
    // page.
    c.summary.missingReferences = 1169;
    c.summary.missingTargets = 1;
    c.summary.firstMissing = {fehlend("/site/a/index.htm", "/site/img/logo.png", 1169)};
    c.zeilen = {"References to missing files: 1169, to 1 different file:",
                "  img/logo.png: 1169 references, the first in a/index.htm"};
    cases.push_back(c);
  }
  {
    Case c{"files without a type and ending in a dot", {}, {}};
    // Types "" and "." are both shown on the "without a file type" line: 2 + 1 = 3 files, with
    // README, the first of them, as the example.
    c.summary.skippedTypes = {{"", 2, "/site/README"}, {".", 1, "/site/odd."}, {".PDF", 1, "/site/m.pdf"}};
    // Only ".PDF" is listed under the types header.
    c.zeilen = {texte.typen, "  .PDF: 1 file, m.pdf", "Left outside, without a file type: 3 files, for example README"};
    cases.push_back(c);
  }
  {
    Case c{"one file without a type", {}, {}};
    c.summary.skippedTypes = {{"", 1, "/site/LICENSE"}};
    // One file gets the singular "file".
    c.zeilen = {"Left outside, without a file type: 1 file, LICENSE"};
    cases.push_back(c);
  }
  {
    Case c{"unprintable bytes", {}, {}};
    c.summary.missingReferences = 2;
    c.summary.missingTargets = 2;
    // The path holds a NUL: "/site/a" (7 bytes), NUL (1) and "b.htm" (5) give 13 bytes, and the
    // length is given so the NUL is kept.
    c.summary.firstMissing = {fehlend("/site/in\x1b[2Jdex.htm", std::string("/site/a\0b.htm", 13), 1),
                              fehlend("/site/index.htm", "/site/c\x07.htm", 1)};
    // Paths and pages are shown relative to the site and passed through lesbar, so escape and
    // control bytes cannot reach the output as they stand.
    c.zeilen = {"References to missing files: 2, to 2 different files:",
                "  " + lesbar(std::string("a\0b.htm", 7)) + ": 1 reference, in " + lesbar("in\x1b[2Jdex.htm"),
                "  " + lesbar("c\x07.htm") + ": 1 reference, in index.htm"};
    cases.push_back(c);
  }
  {
    Case c{"more files than listed, and more than counted", {}, {}};
    c.summary.missingReferences = 3000000;
    c.summary.missingTargets = 524288;
    // The target count is a lower bound, so the lines say "more than".
    c.summary.missingTargetsAtLeast = true;
    c.summary.firstMissing = {fehlend("/site/s.css", "/site/m1.png", 1)};
    c.zeilen = {"References to missing files: 3000000, to more than 524288 different files:",
                "  m1.png: 1 reference, in s.css", "  ... and more than 524287 more files"};
    cases.push_back(c);
  }
  {
    Case c{"one more file", {}, {}};
    c.summary.missingReferences = 2;
    c.summary.missingTargets = 2;
    // Two missing files, but only one is shown below.
    c.summary.firstMissing = {fehlend("/site/i.htm", "/site/a.htm", 1), fehlend("/site/i.htm", "/site/b.htm", 1)};
    c.zeilen = {"References to missing files: 2, to 2 different files:", "  a.htm: 1 reference, in i.htm",
                "  ... and 1 more file"};
    cases.push_back(c);
  }
  {
    Case c{"beyond the inside folder", {}, {}};
    c.summary.insideFolder = "/site";
    c.summary.outsideReferences = 3;
    c.summary.outsideTargets = 1;
    c.summary.firstOutside = {fehlend("/site/i.htm", "/etc/passwd", 3)};
    // A target outside the site is shown relative to it, here climbing out as "../etc/passwd".
    c.zeilen = {"References outside /site, not taken in: 3, to 1 file:",
                "  ../etc/passwd: 3 references, the first in i.htm"};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the "one more file" case shows a single file; all others show the usual number.
    const std::size_t gezeigt = std::string(c.name) == "one more file" ? 1 : kAusserhalbVerweise;
    // ausserhalbZeilen turns the summary into lines, naming paths relative to the site folder.
    EXPECT_EQ(ausserhalbZeilen(c.summary, site, gezeigt, texte), c.zeilen);
  }
}

}  // namespace
}  // namespace pagora

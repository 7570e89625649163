// Tests of the offer of file types: which types a site uses, ticking them, the question.
#include "typen_angebot.h"

#include <gtest/gtest.h>

#include "sammler_test_hilfen.h"

namespace pagora {
namespace {

using test::TempDir;
using test::writeWholeFile;

TEST(TypenAngebotTest, TypenDerSiteAuchAusStylesheets) {
  TempDir t;
  writeWholeFile(t / "index.htm",
                 "<link href=\"a.css\"><img src=\"logo.png\"><a href=\"b.htm\">b</a><a href=\"song.wav\">s</a>"
                 "<a href=\"missing.pdf\">m</a>");
  writeWholeFile(t / "b.htm", "<script src=\"app.js\"></script><img src=\"logo.png\">");
  writeWholeFile(t / "a.css", "p{background:url(bg.svg)}");
  for (const char* datei : {"logo.png", "song.wav", "app.js", "bg.svg"}) writeWholeFile(t / datei, "x");
  TProjektOptionen projekt;
  projekt.Startdatei = (t / "index.htm").string();
  // The stylesheet's bg.svg is listed before b.htm's app.js, so a.css is followed before the
  // linked page. logo.png is listed once although referenced twice, and missing.pdf names no file,
  // so it is not offered.
  EXPECT_EQ(ungenutzteTypenDerSite(projekt), (std::vector<std::string>{".CSS", ".PNG", ".SVG", ".JS"}));
  // A type listed but not ticked is offered; a ticked one is not.
  projekt.Dateitypen = "1WAV/0PNG/1css";
  // "1css" counts as ticked although it is in lower case, so matching ignores case. "0PNG" is
  // listed but unticked, so PNG is still offered.
  EXPECT_EQ(ungenutzteTypenDerSite(projekt), (std::vector<std::string>{".PNG", ".SVG", ".JS"}));
  projekt.Startdatei = (t / "none.htm").string();
  // A start page that does not exist gives an empty offer rather than an error.
  EXPECT_TRUE(ungenutzteTypenDerSite(projekt).empty());
}

TEST(TypenAngebotTest, AusDerZusammenfassung) {
  OutsideSummary s;
  s.skippedTypes = {{".PNG", 3, "a.png"}, {"", 2, "README"}, {".CSS", 1, "a.css"}, {".TOOLONG", 1, "x.toolong"}};
  // The entry with an empty extension and .TOOLONG are left out. The remaining entries keep their
  // order.
  EXPECT_EQ(ungenutzteTypen(s), (std::vector<std::string>{".PNG", ".CSS"}));
}

// Each entry is a tick flag and a name, separated by "/". A given type may come with or without
// its dot and in any case, and it either ticks the matching entry in place, keeping that entry's
// spelling, or is appended as "1" plus the upper-case name.
TEST(TypenAngebotTest, DateitypenMit) {
  struct Case {
    const char* name;
    const char* liste;
    std::vector<std::string> typen;
    const char* erwartet;
  } cases[] = {
      {"appended", "1WAV/1MID/0TXT", {".CSS", ".PNG"}, "1WAV/1MID/0TXT/1CSS/1PNG"},
      {"unticked entry ticked", "1WAV/0png/0TXT", {".PNG"}, "1WAV/1png/0TXT"},
      {"ticked stays", "1CSS", {"css"}, "1CSS"},
      {"empty list", "", {".WOFF2"}, "1WOFF2"},
      {"nothing to add", "1WAV", {}, "1WAV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dateitypenMit(c.liste, c.typen), c.erwartet);
  }
  // With a limit of 3 the list grows only until it holds three entries, so .D is not added.
  EXPECT_EQ(dateitypenMit("1A/1B", {".C", ".D"}, 3), "1A/1B/1C");
}

// Names lose their dot and are joined with commas, with "and" or "und" before the last one. Index
// 0 gives English and 1 gives German.
TEST(TypenAngebotTest, FrageInBeidenSprachen) {
  EXPECT_EQ(typenFrage({".CSS", ".PNG", ".JS", ".SVG"}, 0),
            "This site also uses CSS, PNG, JS and SVG files, which are not taken in. Take them in?");
  EXPECT_EQ(typenFrage({".CSS"}, 0), "This site also uses CSS files, which are not taken in. Take them in?");
  EXPECT_EQ(typenFrage({".CSS", ".PNG"}, 1),
            "Diese Site verwendet auch Dateien der Typen CSS und PNG, die nicht aufgenommen werden. Sollen sie "
            "aufgenommen werden?");
}

}  // namespace
}  // namespace pagora

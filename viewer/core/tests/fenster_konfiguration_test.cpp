// FensterEinrichten: the window's decisions from the header, as a table.
#include <gtest/gtest.h>

#include "fenster_konfiguration.h"
#include "meldung.h"
#include "test_util.h"

namespace pagora {
namespace {

using F = FensterKonfiguration;
// The screen size used only for centring; the loop derives each expected left and top offset from
// it.
constexpr int kBildschirmBreite = 1280;
constexpr int kBildschirmHoehe = 1024;

// Each case edits a copy of the standard header and states only the fields that differ from the
// configuration expected for the untouched standard header.
TEST(FensterEinrichten, Decisions) {
  struct Case {
    const char* name;
    // kopf edits the header that goes in; erwartet edits the baseline expectation built in the
    // loop.
    std::function<void(TKopfdaten&)> kopf;
    std::function<void(F&)> erwartet;  // changes to the configuration of the standard header
  };
  const Case cases[] = {
      {"standard window", [](TKopfdaten&) {}, [](F&) {}},
      {"maximized keeps its border",
       [](TKopfdaten& k) { k.FensterArt = "1"; },
       [](F& f) {
         // Mode "1" maximizes and takes the design size instead of the standard size; the border
         // and buttons stay as for the standard window.
         f.maximiert = true;
         f.breitePx = kEntwurfBreitePx;
         f.hoehePx = kEntwurfHoehePx;
       }},
      {"maximized without border, no exit button",
       [](TKopfdaten& k) {
         k.FensterArt = "1";
         // FensterRahmen "1" removes the border, and with it the system menu, both title buttons
         // and the size grip.
         k.FensterRahmen = "1";
       },
       [](F& f) {
         f.maximiert = true;
         f.breitePx = kEntwurfBreitePx;
         f.hoehePx = kEntwurfHoehePx;
         f.rahmen = F::Rahmen::Keiner;
         f.systemMenue = f.minimierenKnopf = f.maximierenKnopf = f.groessenGriff = false;
       }},
      {"maximized without border with exit button",
       [](TKopfdaten& k) {
         k.FensterArt = "1";
         k.FensterRahmen = "1";
         // FensterBeenden "0" adds the separate exit window to a borderless window, which
         // otherwise has no way to close.
         k.FensterBeenden = "0";
       },
       [](F& f) {
         f.maximiert = true;
         f.breitePx = kEntwurfBreitePx;
         f.hoehePx = kEntwurfHoehePx;
         f.rahmen = F::Rahmen::Keiner;
         f.systemMenue = f.minimierenKnopf = f.maximierenKnopf = f.groessenGriff = false;
         f.beendenFenster = true;
       }},
      {"special size fixed",
       [](TKopfdaten& k) {
         // Mode "2" takes the header's width and height; the height " 768" has a leading blank and
         // still reads as 768. FensterFixiert "0" means a fixed single border without a maximize
         // button or size grip.
         k.FensterArt = "2";
         k.FensterBreite = "1024";
         k.FensterHoehe = " 768";
         k.FensterFixiert = "0";
       },
       [](F& f) {
         f.breitePx = 1024;
         f.hoehePx = 768;
         f.rahmen = F::Rahmen::EinfachFest;
         f.maximierenKnopf = f.groessenGriff = false;
       }},
      {"special size resizable",
       [](TKopfdaten& k) {
         k.FensterArt = "2";
         k.FensterBreite = "1024";
         k.FensterHoehe = " 768";
         // FensterFixiert "1" keeps the resizable border and all buttons; only the size changes.
         k.FensterFixiert = "1";
       },
       [](F& f) {
         f.breitePx = 1024;
         f.hoehePx = 768;
       }},
      {"unknown mode keeps the design",
       [](TKopfdaten& k) { k.FensterArt = "7"; },
       [](F& f) {
         // An unknown mode number raises no error and uses the design size, but it does not
         // maximize.
         f.breitePx = kEntwurfBreitePx;
         f.hoehePx = kEntwurfHoehePx;
       }},
      {"bars hidden",
       [](TKopfdaten& k) { k.LeistenMenue = k.LeistenNav = k.LeistenStat = "1"; },
       [](F& f) { f.menueLeiste = f.navLeiste = f.statusLeiste = false; }},
      {"unknown bar values keep them",
       [](TKopfdaten& k) { k.LeistenMenue = k.LeistenNav = k.LeistenStat = "5"; },
       [](F&) {}},
      {"copying off",
       [](TKopfdaten& k) { k.EinschraenkungenKopieren = "1"; },
       [](F& f) {
         // With copying off, text selection is blocked and every copy and select-all entry
         // disappears from both the menu and the popup.
         f.noSelect = true;
         f.menKopieren = f.popKopieren = f.popLinkKopieren = false;
         f.menAllesauswaehlen = f.popAllesAuswaehlen = false;
       }},
      {"printing off", [](TKopfdaten& k) { k.EinschraenkungenDrucken = "1"; }, [](F& f) { f.sbDrucken = false; }},
      {"page search off, full text on: the button stays",
       [](TKopfdaten& k) { k.EinschraenkungenSuchen = "1"; },
       [](F& f) { f.menTextsuchen = f.popTextSuchen = false; }},
      {"full text off, page search on: the button stays",
       [](TKopfdaten& k) { k.VolltextsucheAktivieren = "1"; },
       [](F& f) { f.menVolltextsuche = f.popVolltextsuche = false; }},
      {"copying and page search off, full text on: Edit keeps the full-text entry",
       [](TKopfdaten& k) { k.EinschraenkungenKopieren = k.EinschraenkungenSuchen = "1"; },
       [](F& f) {
         // The Edit menu and the search button stay because the full-text entry is still on.
         f.noSelect = true;
         f.menKopieren = f.popKopieren = f.popLinkKopieren = false;
         f.menAllesauswaehlen = f.popAllesAuswaehlen = false;
         f.menTextsuchen = f.popTextSuchen = false;
       }},
      {"everything off: Edit hidden, button removed, separator hidden",
       [](TKopfdaten& k) {
         k.EinschraenkungenKopieren = k.EinschraenkungenSuchen = k.VolltextsucheAktivieren = "1";
       },
       [](F& f) {
         f.noSelect = true;
         f.menKopieren = f.popKopieren = f.popLinkKopieren = false;
         f.menAllesauswaehlen = f.popAllesAuswaehlen = false;
         f.menTextsuchen = f.popTextSuchen = false;
         f.menVolltextsuche = f.popVolltextsuche = false;
         // Only when copying, page search and full text are all off is the search button removed
         // outright; the Edit menu and the popup's second separator go with it.
         f.sbSuchen = F::Knopf::Entfernt;
         f.menBearbeiten = f.popTrennstrich2 = false;
       }},
      {"page search off, full text unknown: the button is only hidden",
       [](TKopfdaten& k) {
         k.EinschraenkungenSuchen = "1";
         k.VolltextsucheAktivieren = "3";
       },
       [](F& f) {
         // A full-text value of "3" is a number, so it raises no error, but it is no known choice:
         // the button is only hidden, not removed.
         f.sbSuchen = F::Knopf::Versteckt;
         f.menTextsuchen = f.popTextSuchen = false;
       }},
      {"key lock", [](TKopfdaten& k) { k.EinschraenkungenTastenkombinationen = "1"; },
       [](F& f) { f.tastenSperre = true; }},
      {"key lock unknown value", [](TKopfdaten& k) { k.EinschraenkungenTastenkombinationen = "2"; },
       [](F& f) { f.tastenSperre.reset(); }},
      {"save image off",
       [](TKopfdaten& k) { k.EinschraenkungenBildSpeichernUnter = "1"; },
       [](F& f) { f.popBildSpeichernUnter = f.popTrennstrich1 = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh standard header, so edits from one row never leak into the
    // next.
    TKopfdaten k = test::standardKopf();
    c.kopf(k);
    F erwartet;
    // The baseline is the standard size with the key lock off. tastenSperre can be emptied with
    // reset(), which the case with the unknown value "2" uses to expect no decision.
    erwartet.breitePx = kStandardBreitePx;
    erwartet.hoehePx = kStandardHoehePx;
    erwartet.tastenSperre = false;
    c.erwartet(erwartet);
    // Centring is computed after the case has set the size, so no row states offsets. For example,
    // a 1024-wide window on the 1280 screen gives (1280 − 1024) / 2 = 128.
    erwartet.linksPx = (kBildschirmBreite - erwartet.breitePx) / 2;
    erwartet.obenPx = (kBildschirmHoehe - erwartet.hoehePx) / 2;
    // The second argument is the language field, which is read as a number the same way (see
    // CheckedLanguage).
    EXPECT_EQ(FensterEinrichten(k, "00", kBildschirmBreite, kBildschirmHoehe), erwartet);
  }
}

// C++ integer division truncates toward zero, so a negative half-pixel offset is rounded up rather
// than down.
TEST(FensterEinrichten, CentringRoundsTowardsZero) {
  TKopfdaten k = test::standardKopf();
  k.FensterArt = "2";
  k.FensterBreite = "1001";
  k.FensterHoehe = " 601";
  const F f = FensterEinrichten(k, "00", 800, 600);
  EXPECT_EQ(f.linksPx, -100);  // (800 − 1001) / 2 = −100.5
  EXPECT_EQ(f.obenPx, 0);      // (600 − 601) / 2 = −0.5
}

TEST(FensterEinrichten, CheckedLanguage) {
  // The language is a blank-padded number like the header fields: " 3" becomes index 3.
  EXPECT_EQ(FensterEinrichten(test::standardKopf(), " 3", 800, 600).sprachIndex, 3);
}

// Every field that must be a number but is not ends in an EndeMeldung at location 11. This
// includes a width of blanks only in mode 2 and a single blank for the menu bar.
TEST(FensterEinrichten, FieldThatIsNoNumberEndsWithLocation11) {
  struct Case {
    const char* name;
    std::function<void(TKopfdaten&)> kopf;
  };
  const Case cases[] = {
      {"mode", [](TKopfdaten& k) { k.FensterArt = "x"; }},
      {"empty width in mode 2", [](TKopfdaten& k) {
         k.FensterArt = "2";
         k.FensterBreite = "    ";
       }},
      {"menu bar", [](TKopfdaten& k) { k.LeistenMenue = " "; }},
      {"full text", [](TKopfdaten& k) { k.VolltextsucheAktivieren = "j"; }},
      {"save image", [](TKopfdaten& k) { k.EinschraenkungenBildSpeichernUnter = "-"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKopfdaten k = test::standardKopf();
    c.kopf(k);
    try {
      FensterEinrichten(k, "00", 800, 600);
      // This line is reached only if no exception was thrown; FAIL records the acceptance as an
      // error.
      FAIL() << "accepted";
    } catch (const EndeMeldung& e) {
      // Only EndeMeldung is caught; any other exception type would escape and fail the test.
      EXPECT_EQ(e.meldung().ort, 11);
    }
  }
}

// Mode "0" takes the header's size but clamps it to the screen: 2400 × 1600 on a 1600 × 1000
// screen becomes 1600 × 1000. An empty or zero width falls back to the standard size, and the
// window is always resizable and never maximized.
TEST(FensterEinrichten, StandardWindowTakesTheHeadersSizeWithinTheScreen) {
  struct Case {
    const char* name;
    const char* breite;
    const char* hoehe;
    int erwartetBreitePx, erwartetHoehePx;
  };
  const Case cases[] = {
      {"a new project's defaults", " 795", " 570", 795, 570},
      {"larger than the screen", "2400", "1600", 1600, 1000},
      {"empty fields keep the old standard size", "    ", "    ", kStandardBreitePx, kStandardHoehePx},
      {"zero width keeps the old standard size", "   0", " 570", kStandardBreitePx, kStandardHoehePx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKopfdaten k = test::standardKopf();
    k.FensterArt = "0";
    k.FensterBreite = c.breite;
    k.FensterHoehe = c.hoehe;
    const F f = FensterEinrichten(k, "00", 1600, 1000);
    EXPECT_EQ(f.breitePx, c.erwartetBreitePx);
    EXPECT_EQ(f.hoehePx, c.erwartetHoehePx);
    EXPECT_EQ(f.linksPx, (1600 - c.erwartetBreitePx) / 2);
    EXPECT_EQ(f.rahmen, F::Rahmen::Veraenderbar);
    EXPECT_FALSE(f.maximiert);
  }
}

TEST(BeendenFenster, PositionAndClamping) {
  F f;
  f.obenPx = 100;
  f.breitePx = 783;
  // The exit window sits at x = window width − its width − 30 and y = top + 5 + 47 while the
  // navigation bar is shown: 783 − 110 − 30 = 643 and 100 + 5 + 47 = 152.
  EXPECT_EQ(beendenFensterPosition(f, 47, 110), (Position{783 - 110 - 30, 100 + 5 + 47}));
  f.navLeiste = false;
  // Without the navigation bar the 47 is not added: 100 + 5 = 105.
  EXPECT_EQ(beendenFensterPosition(f, 47, 110), (Position{643, 105}));

  // Clamping a 110 × 40 window to a 1024 × 768 screen moves x = 1000 to 1024 − 110 = 914 and y =
  // 760 to 768 − 40 = 728. A y of 700 fits and stays, and negative coordinates become 0.
  EXPECT_EQ(beendenFensterKlemmen({1000, 700}, 110, 40, 1024, 768), (Position{914, 700}));
  EXPECT_EQ(beendenFensterKlemmen({1000, 760}, 110, 40, 1024, 768), (Position{914, 728}));
  EXPECT_EQ(beendenFensterKlemmen({-5, -9}, 110, 40, 1024, 768), (Position{0, 0}));
  // A window wider than the screen ends at the left edge.
  EXPECT_EQ(beendenFensterKlemmen({50, 10}, 2000, 40, 1024, 768), (Position{0, 10}));
}

TEST(BeendenFenster, ClampingKeepsTheSizeAndFollowsItsOrder) {
  struct Case {
    const char* name;
    Position vorschlag;
    int breitePx, hoehePx;
    Position erwartet;
  };
  // A window exactly flush with the right edge (914 + 110 = 1024) is kept, so the limit is
  // inclusive; only the position changes, never the size.
  const Case cases[] = {
      {"inside the screen", {300, 200}, 110, 40, {300, 200}},
      {"dragged past the bottom right corner", {1020, 767}, 110, 40, {914, 728}},
      {"flush with the right edge already", {914, 10}, 110, 40, {914, 10}},
      // Right and bottom first, then left and top: a window taller than the screen ends at the top.
      {"taller than the screen", {10, 10}, 110, 900, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(beendenFensterKlemmen(c.vorschlag, c.breitePx, c.hoehePx, 1024, 768), c.erwartet);
  }
}

}  // namespace
}  // namespace pagora

// The access passwords: header fields, the comparison, the prompts and the window's decisions.
#include <gtest/gtest.h>

#include <QFile>

#include "offene_kopien.h"
#include "passwort.h"
#include "sprache.h"
#include "test_util.h"

namespace pagora {
namespace {

// Only the ASCII letters a to z match regardless of case. Bytes of accented letters, in UTF-8 or a
// single byte, must match exactly, and the neighbours of the letter ranges ([ and {, @ and `)
// count as different characters.
TEST(Passwort, ComparisonUpperCasesOnlyAToZ) {
  struct Case {
    const char* name;
    std::string erwartet;
    std::string eingabe;
    bool stimmt;
  };
  // Blanks are not trimmed in the comparison itself, and an empty expected password is matched
  // only by an empty input.
  const Case cases[] = {
      {"same text", "Geheim7", "Geheim7", true},
      {"typed in capitals", "Geheim7", "GEHEIM7", true},
      {"typed in small letters", "GeHeIm", "geheim", true},
      {"added trailing blank", "Geheim", "Geheim ", false},
      {"added leading blank", "Geheim", " Geheim", false},
      {"one letter short", "Geheim", "Gehei", false},
      {"accented letter in other case (UTF-8)", "M\xC3\xBCller", "M\xC3\x9CLLER", false},
      {"accented letter in same case (UTF-8)", "M\xC3\xBCller", "M\xC3\xBCLLER", true},
      {"accented letter in other case (one byte)", "caf\xE9", "CAF\xC9", false},
      {"brackets are not letters", "a[b", "A{B", false},
      {"at sign and grave accent", "@", "`", false},
      {"both empty", "", "", true},
      {"empty expected, text typed", "", "x", false},
      {"expected, nothing typed", "x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(passwortStimmt(c.erwartet, c.eingabe), c.stimmt);
  }
}

// startPasswort and endePasswort give a value only when their Aktiv field is "1", and that value
// is the stored text with its leading and trailing blanks removed.
TEST(Passwort, HeaderFieldsAreTrimmedAndAskedOnlyWhenOn) {
  TKopfdaten kopf = leererKopf();
  kopf.PasswortStartAktiv = "1";
  kopf.PasswortStart = "        Sesam offen ";
  kopf.PasswortEndeAktiv = "0";
  kopf.PasswortEnde = "             Schluss";
  EXPECT_EQ(startPasswort(kopf), std::optional<std::string>("Sesam offen"));
  EXPECT_EQ(endePasswort(kopf), std::nullopt);

  // A blank Aktiv field counts as off, so the start password is no longer asked although its text
  // is still set.
  kopf.PasswortStartAktiv = " ";
  kopf.PasswortEndeAktiv = "1";
  EXPECT_EQ(startPasswort(kopf), std::nullopt);
  EXPECT_EQ(endePasswort(kopf), std::optional<std::string>("Schluss"));

  // A switched-on password left empty is asked for, and only the empty text passes it.
  kopf.PasswortEnde = std::string(20, ' ');
  // Twenty blanks trim to the empty string, which is still returned as a present password rather
  // than nullopt.
  EXPECT_EQ(endePasswort(kopf), std::optional<std::string>(""));
}

// A fresh Sprache gives the English prompts, and spracheWaehlen(1) gives the German ones.
TEST(Passwort, PromptsCarryAColon) {
  Sprache sprache;
  EXPECT_EQ(passwortPrompt(PasswortArt::Start, sprache),
            "In order to view this file you need a password:");
  EXPECT_EQ(passwortPrompt(PasswortArt::Ende, sprache),
            "In order to close the program you need a password:");
  sprache.spracheWaehlen(1);
  EXPECT_EQ(passwortPrompt(PasswortArt::Ende, sprache),
            "Um das Programm beenden zu k\xC3\xB6nnen, ben\xC3\xB6tigen Sie ein Passwort:");
}

// Each case starts a fresh PasswortZustand. ok() with the typed text, or abbruch() for Cancel,
// returns the next step, and darfSchliessen() then tells whether the dialog may close.
TEST(Passwort, WindowDecisions) {
  using Folge = PasswortZustand::Folge;
  struct Case {
    const char* name;
    PasswortArt art;
    const char* eingabe;  // nullptr: Cancel
    Folge folge;
    bool darfSchliessen;
  };
  // A wrong text keeps the window open for either kind. Cancel on the start prompt ends the
  // program, Cancel on the end prompt keeps it open, and both let the window close.
  const Case cases[] = {
      {"start, right", PasswortArt::Start, "sesam", Folge::Weiter, true},
      {"start, wrong", PasswortArt::Start, "sesam ", Folge::Falsch, false},
      {"start, cancel", PasswortArt::Start, nullptr, Folge::ProgrammEnde, true},
      {"end, right", PasswortArt::Ende, "SESAM", Folge::Beenden, true},
      {"end, wrong", PasswortArt::Ende, "sezam", Folge::Falsch, false},
      {"end, cancel", PasswortArt::Ende, nullptr, Folge::OffenBleiben, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasswortZustand z;
    z.PasswortInit("Sesam", c.art);
    // Right after PasswortInit the window may not close until an answer decides it.
    EXPECT_FALSE(z.darfSchliessen());
    EXPECT_EQ(c.eingabe ? z.ok(c.eingabe) : z.abbruch(), c.folge);
    EXPECT_EQ(z.darfSchliessen(), c.darfSchliessen);
  }
}

// "Grüße-aus-Köln-2024!" is 20 characters and 23 bytes; outputs built before held its first
// 20 bytes. The author's password, typed whole, opens them; so does the whole password stored
// whole. Nothing shorter than the stored form does.
TEST(Passwort, APasswordStoredCutStillOpensWithTheWholeOne) {
  const std::string ganz = "Gr\xC3\xBC\xC3\x9F" "e-aus-K\xC3\xB6ln-2024!";
  const std::string alt = "Gr\xC3\xBC\xC3\x9F" "e-aus-K\xC3\xB6ln-20";
  ASSERT_EQ(ganz.size(), 23u);
  // alt is the first 20 of ganz's 23 bytes, and wieGespeichert yields exactly that cut, while a
  // 3-byte text stays whole.
  EXPECT_EQ(wieGespeichert(ganz), alt);
  EXPECT_EQ(wieGespeichert("abc"), "abc");
  // A cut inside a character goes back to its start; blanks before the cut go with it.
  EXPECT_EQ(wieGespeichert(std::string(19, 'a') + "\xC3\xBC" + "x"), std::string(19, 'a'));
  // Here the first 20 bytes are 18 letters and two blanks; the blanks are dropped, leaving 18. In
  // the line before, 19 a's and a two-byte letter put byte 20 inside that letter, so the cut falls
  // back to 19.
  EXPECT_EQ(wieGespeichert("abcdefghijklmnopqr  xyz"), "abcdefghijklmnopqr");
  struct Case {
    const char* name;
    std::string erwartet;
    std::string eingabe;
    bool stimmt;
  };
  // A typed text passes when it, or its own stored form, matches the stored text
  // case-insensitively. So the whole password opens an old output, the stored form does not open a
  // new one, and a long text whose cut differs from a short password fails.
  const Case cases[] = {
      {"old output, whole password typed", alt, ganz, true},
      {"old output, whole password in capitals", alt, "GR\xC3\xBC\xC3\x9F" "E-AUS-K\xC3\xB6LN-2024!", true},
      {"old output, its stored form typed", alt, alt, true},
      {"old output, shorter text", alt, "Gr\xC3\xBC\xC3\x9F" "e-aus-K\xC3\xB6ln-2", false},
      {"new output, whole password", ganz, ganz, true},
      {"new output, stored form is not the password", ganz, alt, false},
      {"a short password and a long text", "abc", "abcdefghijklmnopqrstuvwxyz", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasswortZustand z;
    z.PasswortInit(c.erwartet, PasswortArt::Start);
    EXPECT_EQ(z.ok(c.eingabe) == PasswortZustand::Folge::Weiter, c.stimmt);
  }
}

// After five wrong tries the window is still held open, and the right password typed in capitals
// is still accepted.
TEST(Passwort, WrongTriesLeaveTheWindowOpenUntilARightOne) {
  PasswortZustand z;
  z.PasswortInit("abc", PasswortArt::Start);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(z.ok("abd"), PasswortZustand::Folge::Falsch);
  }
  EXPECT_FALSE(z.darfSchliessen());
  EXPECT_EQ(z.ok("ABC"), PasswortZustand::Folge::Weiter);
  EXPECT_TRUE(z.darfSchliessen());
}

// alleLoeschen removes the files it can and passes over the missing path and the folder, yet the
// list is emptied anyway. The failures sit between the two files, so both files must still be
// deleted.
TEST(OffeneKopien, DeletesWhatItCanAndEmptiesTheList) {
  test::TempDir dir;
  test::writeWholeFile(dir / "a.pdf", "a");
  test::writeWholeFile(dir / "b.wav", "b");
  std::filesystem::create_directories(dir / "ordner.doc");  // cannot be removed as a file
  OffeneKopien kopien;
  for (const char* name : {"a.pdf", "fehlt.txt", "ordner.doc", "b.wav"}) {
    kopien.hinzufuegen(QString::fromStdString((dir / name).string()));
  }
  kopien.alleLoeschen();
  EXPECT_TRUE(kopien.pfade().isEmpty());
  EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir / "b.wav"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ordner.doc"));
}

}  // namespace
}  // namespace pagora

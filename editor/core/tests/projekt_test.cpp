// Tests of the new-project values and of loading and saving .pgj project files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "codec.h"
#include "header.h"
#include "projekt.h"

namespace pagora {
namespace {

// The build must define PAGORA_FIXTURES as the fixtures folder. The project files sit in its
// projekt subfolder, and the trailing slash lets names be appended directly.
const std::string kFixtures = std::string(PAGORA_FIXTURES) + "/projekt/";

// The option block of a new project made in an English editor.
const std::string kNeuerBlock = std::string("00001") + " 795" + " 570" + "00000001" +
                                std::string(20, ' ') + "0010" + std::string(20, ' ') + "0" +
                                std::string(20, ' ') + "0" + "00000000";

// Returns the whole file. A failed open is recorded as a test failure, but the helper still
// returns whatever readAll gives for the unopened file.
std::string lesen(const std::string& pfad) {
  QFile f(QString::fromStdString(pfad));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad;
  return f.readAll().toStdString();
}

// An ASSERT inside a void helper ends only this helper on failure, not the calling test. The
// second check catches a short write.
void schreiben(const std::string& pfad, const std::string& bytes) {
  QFile f(QString::fromStdString(pfad));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad;
  ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

// A project file around `klartext`, as a writer of `version` forms it.
std::string pgj(std::string_view version, const std::string& klartext) {
  // Builds the 21-byte header the loader checks: "*PGJ*", a two-character version, the scrambled
  // body's length right-aligned in 6 characters, and the 8-character checksum of the scrambled
  // body.
  const std::string koerper = Verwuerfeln(klartext, kKopfschluessel);
  return "*PGJ*" + std::string(version) + linksAuffuellen(std::to_string(koerper.size()), 6) +
         PruefsummeHex(koerper) + koerper;
}

// Uses the English index unless told otherwise. The folder "/opt/pagora" fixes the logo path
// "/opt/pagora/Branding/qmark.gif" that the expected bodies below spell out.
OffenesProjekt neuesProjekt(int sprachIndex = kSprachIndexEnglisch) {
  OffenesProjekt offen;
  NeuesProjekt(offen, "/opt/pagora", sprachIndex);
  return offen;
}

// Each test in this fixture gets its own fresh temporary folder, which QTemporaryDir removes with
// its contents when the test ends.
class ProjektTest : public ::testing::Test {
 protected:
  // pfad("") yields the folder itself followed by "/". The failure tests use it as a target that
  // is a folder rather than a file.
  std::string pfad(const std::string& name) const {
    return (m_dir.path() + "/" + QString::fromStdString(name)).toStdString();
  }
  QTemporaryDir m_dir;
};

// Fields are filled with old values first, so the checks show which ones NeuesProjekt resets and
// that Kennung is kept.
TEST(NeuesProjektTest, SetsTheNewProjectValues) {
  OffenesProjekt offen;
  offen.Kopfdaten.Kennung = "QXYZ";
  offen.Kopfdaten.VerzeichnisAnfang = "      1234";
  offen.Projekt.Startdatei = "/old/index.htm";
  offen.Projekt.Gespeichert = false;
  NeuesProjekt(offen, "/opt/pagora", kSprachIndexEnglisch);

  // The 95-character block begins with the two-character language choice and ends with the eight
  // reserve zeros.
  EXPECT_EQ(optionsblock(offen.Kopfdaten), kNeuerBlock);
  EXPECT_EQ(kNeuerBlock.size(), 95u);
  EXPECT_EQ(offen.Kopfdaten.Kennung, "QXYZ");
  // The directory start and end fields become ten blanks and StartNummer becomes " 2", whatever
  // they held before.
  EXPECT_EQ(offen.Kopfdaten.VerzeichnisAnfang, std::string(10, ' '));
  EXPECT_EQ(offen.Kopfdaten.VerzeichnisEnde, std::string(10, ' '));
  EXPECT_EQ(offen.Kopfdaten.StartNummer, " 2");
  EXPECT_EQ(offen.Kopfdaten.Reserve255, std::string(255, ' '));

  // A default-built TProjektOptionen differs from a new project only in the logo path, so the
  // struct's defaults are the remaining new-project values.
  TProjektOptionen erwartet;
  erwartet.LeistenBrandmarke = "/opt/pagora/Branding/qmark.gif";
  EXPECT_EQ(offen.Projekt, erwartet);
  EXPECT_TRUE(offen.Projekt.Gespeichert);
  EXPECT_EQ(offen.Projekt.AusgabedateiArt, "0");
  EXPECT_EQ(offen.Projekt.Dateitypen, "1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE");
}

// Only the language choice "01" differs from the English block, and the folder's trailing slash is
// not doubled when the logo path is joined.
TEST(NeuesProjektTest, GermanEditorAndFolderWithSlash) {
  OffenesProjekt offen;
  NeuesProjekt(offen, "/opt/pagora/", kSprachIndexDeutsch);
  EXPECT_EQ(offen.Kopfdaten.SpracheAuswahl, "01");
  EXPECT_EQ(optionsblock(offen.Kopfdaten), "01" + kNeuerBlock.substr(2));
  EXPECT_EQ(offen.Projekt.LeistenBrandmarke, "/opt/pagora/Branding/qmark.gif");
}

TEST_F(ProjektTest, SavesThePlainBodyOfANewProject) {
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Startdatei = "/site/index.htm";
  offen.Projekt.Ausgabedatei = "/site/index";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("neu.pgj")));

  const std::string datei = lesen(pfad("neu.pgj"));
  ASSERT_GT(datei.size(), 21u);
  // Bytes 0 to 20 are the header, so substr(21) is the scrambled body. Unscrambled, it reads:
  // start file, bar, output file, bar, the one-character output kind glued to the logo path, bar,
  // file types, bar, then the option block with no closing bar.
  EXPECT_EQ(Entwuerfeln(datei.substr(21), kKopfschluessel),
            "/site/index.htm|/site/index|0/opt/pagora/Branding/qmark.gif|"
            "1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE|" + kNeuerBlock);
}

TEST_F(ProjektTest, HandBuiltFileEqualsWhatIsSavedAndReadsBack) {
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Startdatei = "/home/ann/site/index.htm";
  offen.Projekt.Ausgabedatei = "/home/ann/out/tour.pgx";
  offen.Projekt.AusgabedateiArt = "1";
  offen.Projekt.LeistenBrandmarke = "/home/ann/logo.gif";
  offen.Projekt.Dateitypen = "1WAV/0PDF";
  offen.Projekt.Gespeichert = false;
  TKopfdaten& k = offen.Kopfdaten;
  // SpracheAuswahl is two characters wide and keeps its leading blank. The last check shows " 3"
  // survives a save and a load unchanged.
  k.SpracheAuswahl = " 3";
  k.FensterArt = "2";
  k.FensterBreite = "1024";
  k.FensterHoehe = " 768";
  k.LeistenStat = "1";
  k.EinschraenkungenDrucken = "1";
  k.VolltextsucheAktivieren = "0";
  // linksAuffuellen pads on the left to the given width, so "hits" becomes 16 blanks followed by
  // "hits", as spelled out in the body below.
  k.VolltextsucheErgebnisframe = linksAuffuellen("hits", 20);
  k.PasswortEndeAktiv = "1";
  k.PasswortEnde = linksAuffuellen("tschuess", 20);

  const std::string klartext = std::string() +
      "/home/ann/site/index.htm" + "|" +  // Startdatei
      "/home/ann/out/tour.pgx" + "|" +    // Ausgabedatei
      "1" +                               // AusgabedateiArt
      "/home/ann/logo.gif" + "|" +        // LeistenBrandmarke
      "1WAV/0PDF" + "|" +                 // Dateitypen
      " 3" +                              // SpracheAuswahl: Italian, as the dialogs write it
      "2" +                               // FensterArt: special size
      "0" +                               // FensterRahmen
      "1" +                               // FensterBeenden
      "1024" +                            // FensterBreite
      " 768" +                            // FensterHoehe
      "0" +                               // FensterFixiert
      "0" +                               // LeistenMenue
      "0" +                               // LeistenNav
      "1" +                               // LeistenStat
      "0" +                               // EinschraenkungenKopieren
      "1" +                               // EinschraenkungenDrucken
      "0" +                               // EinschraenkungenSuchen
      "0" +                               // VolltextsucheAktivieren: offered
      "                hits" +            // VolltextsucheErgebnisframe
      "0" +                               // EinschraenkungenExterneLinks
      "0" +                               // EinschraenkungenTastenkombinationen
      "1" +                               // EinschraenkungenBildSpeichernUnter
      "0" +                               // PasswortStartAktiv
      "                    " +            // PasswortStart
      "1" +                               // PasswortEndeAktiv
      "            tschuess" +            // PasswortEnde
      "0" +                               // Reserve1
      "00000000";                         // Reserve8
  // The checksum is taken over the scrambled body, not over the plain text.
  const std::string koerper = Verwuerfeln(klartext, kKopfschluessel);
  const std::string erwartet = std::string() +
      "*PGJ*" +                                           // magic
      "03" +                                              // version
      "   " + std::to_string(klartext.size()) +           // body length, 3 digits
      PruefsummeHex(koerper) +                            // checksum of the scrambled body
      koerper;                                            // the body, scrambled
  // 173 = 24 + 22 + 18 + 9 path and type characters, plus 4 bars, 1 kind character and 95 block
  // characters. Three blanks plus "173" fill the six-character length field only because the count
  // has three digits.
  ASSERT_EQ(klartext.size(), 173u);

  // A successful save records this file as the project file and marks the project saved, even
  // though Gespeichert was set to false above.
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("p.pgj")));
  EXPECT_EQ(lesen(pfad("p.pgj")), erwartet);
  EXPECT_EQ(offen.Projekt.Projektdatei, pfad("p.pgj"));
  EXPECT_TRUE(offen.Projekt.Gespeichert);

  // Loading into a German new project shows that every field, the language choice included, comes
  // from the file and not from the defaults.
  OffenesProjekt geladen = neuesProjekt(kSprachIndexDeutsch);
  const ProjektErgebnis ergebnis = ProjektLaden(geladen, pfad("p.pgj"));
  ASSERT_TRUE(ergebnis) << ergebnis.grund;
  EXPECT_EQ(geladen.Projekt, offen.Projekt);
  EXPECT_EQ(geladen.Kopfdaten, offen.Kopfdaten);
  EXPECT_EQ(geladen.Kopfdaten.SpracheAuswahl, " 3");
}

// An empty type list leaves nothing between its two bars. Loading then gives back the empty
// string, not the default list.
TEST_F(ProjektTest, EmptyFileTypeListIsTwoBarsInARow) {
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Dateitypen.clear();
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("leer.pgj")));
  const std::string klartext = Entwuerfeln(lesen(pfad("leer.pgj")).substr(21), kKopfschluessel);
  EXPECT_EQ(klartext, "||0/opt/pagora/Branding/qmark.gif||" + kNeuerBlock);

  OffenesProjekt geladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(geladen, pfad("leer.pgj")));
  EXPECT_EQ(geladen.Projekt.Dateitypen, "");
}

TEST_F(ProjektTest, LengthFieldIsRightAlignedAndChecksumUpperCase) {
  OffenesProjekt offen = neuesProjekt();
  // 412 = the paths and types here + 4 bars + the kind + 95 option characters.
  const std::size_t rest = 412 - 95 - 5 - offen.Projekt.Dateitypen.size() -
                           offen.Projekt.LeistenBrandmarke.size();
  // With the 34-character type list and the 30-character logo, rest = 412 - 95 - 5 - 34 - 30 =
  // 248. A 247-character start file plus the one-character output file "/" use it up, so the body
  // is exactly 412 bytes.
  offen.Projekt.Startdatei = "/" + std::string(rest - 2, 's');
  offen.Projekt.Ausgabedatei = "/";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("lang.pgj")));
  const std::string datei = lesen(pfad("lang.pgj"));
  // Bytes 7 to 12 hold the length right-aligned: three blanks, then "412".
  EXPECT_EQ(datei.substr(0, 13), "*PGJ*03   412");
  EXPECT_EQ(datei.size(), 21u + 412u);
  // Bytes 13 to 20 are the checksum: eight hex digits, with letters in upper case only.
  for (char c : datei.substr(13, 8)) {
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
  }
}

// Blanks around the paths are written out but dropped on load. An empty output kind is saved and
// comes back empty.
TEST_F(ProjektTest, BlanksAroundPathsAreLostOnLoad) {
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Startdatei = "  /site/index.htm ";
  offen.Projekt.Ausgabedatei = " /site/out";
  offen.Projekt.AusgabedateiArt = "";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("blanks.pgj")));
  OffenesProjekt geladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(geladen, pfad("blanks.pgj")));
  EXPECT_EQ(geladen.Projekt.Startdatei, "/site/index.htm");
  EXPECT_EQ(geladen.Projekt.Ausgabedatei, "/site/out");
  EXPECT_EQ(geladen.Projekt.AusgabedateiArt, "");
}

// Fixtures written by erzeugen.py, a separate implementation of the format.
TEST(ProjektFixtureTest, LoadsEveryReadableVersion) {
  struct Case {
    const char* name;
    const char* datei;
    const char* dateitypen;
    const char* volltext;
    std::string frame;
  };
  // Older versions lack fields, and the loader supplies them. Version 01 gets the default type
  // list, full-text search "1" and a blank result frame. Version 02 keeps its own full-text fields
  // but still gets the default type list.
  const Case cases[] = {
      {"version 01 lacks file types and full-text search", "alt_v01.pgj",
       "1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE", "1", std::string(20, ' ')},
      {"version 02 lacks file types", "alt_v02.pgj", "1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE", "0",
       linksAuffuellen("hits", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OffenesProjekt offen = neuesProjekt();
    const ProjektErgebnis ergebnis = ProjektLaden(offen, kFixtures + c.datei);
    ASSERT_TRUE(ergebnis) << ergebnis.grund;
    const TProjektOptionen& p = offen.Projekt;
    EXPECT_EQ(p.Startdatei, "/home/ann/site/index.htm");
    EXPECT_EQ(p.Ausgabedatei, "/home/ann/out/tour");
    EXPECT_EQ(p.AusgabedateiArt, "0");
    EXPECT_EQ(p.LeistenBrandmarke, "/home/ann/logo.gif");
    EXPECT_EQ(p.Dateitypen, c.dateitypen);
    // Projektdatei takes the path the file was loaded from.
    EXPECT_EQ(p.Projektdatei, kFixtures + c.datei);
    const TKopfdaten& k = offen.Kopfdaten;
    EXPECT_EQ(k.SpracheAuswahl, " 4");
    EXPECT_EQ(k.FensterArt, "2");
    EXPECT_EQ(k.FensterBreite, " 800");
    EXPECT_EQ(k.FensterHoehe, " 600");
    EXPECT_EQ(k.FensterFixiert, "1");
    EXPECT_EQ(k.LeistenStat, "1");
    EXPECT_EQ(k.EinschraenkungenKopieren, "1");
    EXPECT_EQ(k.EinschraenkungenSuchen, "1");
    EXPECT_EQ(k.VolltextsucheAktivieren, c.volltext);
    EXPECT_EQ(k.VolltextsucheErgebnisframe, c.frame);
    EXPECT_EQ(k.EinschraenkungenExterneLinks, "1");
    EXPECT_EQ(k.EinschraenkungenBildSpeichernUnter, "1");
    EXPECT_EQ(k.PasswortStartAktiv, "1");
    EXPECT_EQ(k.PasswortStart, linksAuffuellen("geheim", 20));
    EXPECT_EQ(k.PasswortEnde, std::string(20, ' '));
    EXPECT_EQ(k.Reserve1, "0");
    EXPECT_EQ(k.Reserve8, "00000000");
  }
}

// A version 03 file loaded and saved again comes back byte for byte. This needs the empty logo,
// kind "1" and the short type list to round-trip exactly.
TEST_F(ProjektTest, FixtureOfVersion03SavesBackByteForByte) {
  OffenesProjekt offen = neuesProjekt();
  const ProjektErgebnis ergebnis = ProjektLaden(offen, kFixtures + "beispiel_v03.pgj");
  ASSERT_TRUE(ergebnis) << ergebnis.grund;
  EXPECT_EQ(offen.Projekt.AusgabedateiArt, "1");
  EXPECT_EQ(offen.Projekt.LeistenBrandmarke, "");
  EXPECT_EQ(offen.Projekt.Dateitypen, "0WAV/1PDF");
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("wieder.pgj")));
  EXPECT_EQ(lesen(pfad("wieder.pgj")), lesen(kFixtures + "beispiel_v03.pgj"));
}

TEST_F(ProjektTest, Version00LoadsLikeVersion01) {
  std::string alt = lesen(kFixtures + "alt_v01.pgj");
  // Bytes 5 and 6 are the version after the magic, so this turns "01" into "00". The checksum
  // covers only the body, so the file stays otherwise valid.
  alt[6] = '0';
  schreiben(pfad("v00.pgj"), alt);
  OffenesProjekt offen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(offen, pfad("v00.pgj")));
  EXPECT_EQ(offen.Kopfdaten.VolltextsucheAktivieren, "1");
  EXPECT_EQ(offen.Kopfdaten.PasswortStart, linksAuffuellen("geheim", 20));
}

TEST_F(ProjektTest, ReservedFieldsAreSteppedOver) {
  OffenesProjekt offen = neuesProjekt();
  std::string klartext = "||0||" + kNeuerBlock;
  // The last 9 block characters are Reserve1 and Reserve8. Whatever the file holds there, the
  // loader sets "0" and "00000000".
  klartext.replace(klartext.size() - 9, 9, "X12345678");
  schreiben(pfad("reserve.pgj"), pgj("03", klartext));
  ASSERT_TRUE(ProjektLaden(offen, pfad("reserve.pgj")));
  EXPECT_EQ(offen.Kopfdaten.Reserve1, "0");
  EXPECT_EQ(offen.Kopfdaten.Reserve8, "00000000");
}

// Every way ProjektLaden refuses a file, with the message it names and the editor's records
// left exactly as they were.
TEST_F(ProjektTest, EveryLoadFailureNamesItsMessage) {
  const std::string gut = lesen(kFixtures + "beispiel_v03.pgj");
  const std::string koerper = gut.substr(21);
  // Overwrites stelle.size() bytes at pos and keeps the file length, so only the named header
  // field is wrong.
  auto mitKopf = [&](std::string_view stelle, std::size_t pos) {
    std::string d = gut;
    d.replace(pos, stelle.size(), stelle);
    return d;
  };
  std::string kleineSumme = gut;
  // Lowering bytes 13 to 20 changes only the checksum's letters. A checksum made only of digits
  // would not change, which the next assertion rules out.
  for (std::size_t i = 13; i < 21; ++i) {
    kleineSumme[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(kleineSumme[i])));
  }
  ASSERT_NE(kleineSumme, gut) << "the fixture's checksum must hold a letter";
  std::string gekippt = gut;
  // Byte 40 lies in the body, past the 21 header bytes. Flipping its lowest bit keeps the length
  // but breaks the checksum match.
  gekippt[40] = static_cast<char>(gekippt[40] ^ 0x01);

  struct Case {
    const char* name;
    std::string inhalt;  // written to the file; "-" writes no file
    int text;
    MeldungSymbol symbol;
  };
  // A missing file gives 59, an unknown version 55, and any other malformed file 33. "version 99
  // with a bad length" still gives 55, so the version is judged before the length field.
  const Case cases[] = {
      {"no file", "-", 59, MeldungSymbol::Warnung},
      {"empty file", "", 33, MeldungSymbol::Warnung},
      {"20 bytes", gut.substr(0, 20), 33, MeldungSymbol::Warnung},
      {"wrong magic", mitKopf("*PGX*", 0), 33, MeldungSymbol::Warnung},
      {"magic in lower case", mitKopf("*pgj*", 0), 33, MeldungSymbol::Warnung},
      {"version not digits", mitKopf("0A", 5), 33, MeldungSymbol::Warnung},
      {"version with blank", mitKopf(" 3", 5), 33, MeldungSymbol::Warnung},
      {"version 04", mitKopf("04", 5), 55, MeldungSymbol::Warnung},
      {"version 99 with a bad length", mitKopf("99  x  ", 5), 55, MeldungSymbol::Warnung},
      {"length blank", mitKopf("      ", 7), 33, MeldungSymbol::Warnung},
      {"length not digits", mitKopf("  15x ", 7), 33, MeldungSymbol::Warnung},
      {"length negative", mitKopf("  -155", 7), 33, MeldungSymbol::Warnung},
      {"length over 65001", mitKopf(" 65002", 7), 33, MeldungSymbol::Warnung},
      {"one byte short", gut.substr(0, gut.size() - 1), 33, MeldungSymbol::Warnung},
      {"checksum in lower case", kleineSumme, 33, MeldungSymbol::Warnung},
      {"body changed", gekippt, 33, MeldungSymbol::Warnung},
      {"body without bars", pgj("03", std::string(120, 'x')), 33, MeldungSymbol::Warnung},
      {"option block short", pgj("03", "a|b|0c|d|" + kNeuerBlock.substr(1)), 33,
       MeldungSymbol::Warnung},
      {"old option block short", pgj("01", "a|b|0c|" + std::string(73, '0')), 33,
       MeldungSymbol::Warnung},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string datei = pfad(std::string("fall-") + c.name + ".pgj");
    // A "-" case writes no file, and each case has its own file name, so nothing is left over from
    // an earlier case.
    if (c.inhalt != "-") schreiben(datei, c.inhalt);
    OffenesProjekt offen = neuesProjekt();
    offen.Projekt.Startdatei = "/vorher.htm";
    // The copy taken before loading lets the checks show that a refused load changes neither
    // record.
    const OffenesProjekt vorher = offen;
    const ProjektErgebnis ergebnis = ProjektLaden(offen, datei);
    EXPECT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.meldung.text, c.text) << ergebnis.grund;
    EXPECT_EQ(ergebnis.meldung.titel, "Pagora");
    EXPECT_EQ(ergebnis.meldung.symbol, c.symbol);
    EXPECT_EQ(ergebnis.meldung.knoepfe, MeldungKnoepfe::Ok);
    EXPECT_EQ(offen.Projekt, vorher.Projekt);
    EXPECT_EQ(offen.Kopfdaten, vorher.Kopfdaten);
  }
}

// pfad("") is the temporary folder itself. A folder and an empty path are both treated as a
// missing file, message 59.
TEST_F(ProjektTest, FolderAndEmptyPathAreNoProject) {
  for (const std::string& p : {pfad(""), std::string()}) {
    SCOPED_TRACE(p);
    OffenesProjekt offen = neuesProjekt();
    EXPECT_EQ(ProjektLaden(offen, p).meldung.text, 59);
  }
}

TEST(ProjektLadenTest, InputOutputErrorGivesMessage46) {
  // A regular file that opens but cannot be read at offset 0 (EIO), even for root.
  OffenesProjekt offen = neuesProjekt();
  const ProjektErgebnis ergebnis = ProjektLaden(offen, "/proc/self/mem");
  EXPECT_FALSE(ergebnis);
  EXPECT_EQ(ergebnis.meldung.text, 46) << ergebnis.grund;
  // Unlike the format failures, this read failure carries the symbol Fehler, not Warnung.
  EXPECT_EQ(ergebnis.meldung.symbol, MeldungSymbol::Fehler);
}

TEST_F(ProjektTest, EveryCutOfAFileIsRefused) {
  const std::string gut = lesen(kFixtures + "beispiel_v03.pgj");
  // Every prefix of a valid file is refused with 33, the empty prefix included. An existing empty
  // file counts as malformed, not missing.
  for (std::size_t laenge = 0; laenge < gut.size(); ++laenge) {
    SCOPED_TRACE(laenge);
    schreiben(pfad("kurz.pgj"), gut.substr(0, laenge));
    OffenesProjekt offen = neuesProjekt();
    EXPECT_EQ(ProjektLaden(offen, pfad("kurz.pgj")).meldung.text, 33);
  }
}

TEST_F(ProjektTest, BytesAfterTheBodyAreIgnored) {
  // The length field bounds the body, so bytes past it are not read and the type list still loads.
  schreiben(pfad("mehr.pgj"), lesen(kFixtures + "beispiel_v03.pgj") + "trailing");
  OffenesProjekt offen = neuesProjekt();
  EXPECT_TRUE(ProjektLaden(offen, pfad("mehr.pgj")));
  EXPECT_EQ(offen.Projekt.Dateitypen, "0WAV/1PDF");
}

// A save that cannot be done writes nothing, keeps an existing file and changes no record.
// The folder a build must stay inside travels after the option block, where an editor that does
// not know it stops reading: the file is the same as before up to there, loads in such an
// editor with everything else, and reads back whole here. Without it the file is as always.
TEST_F(ProjektTest, InsideFolderFollowsTheOptionBlock) {
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Startdatei = "/site/index.htm";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("ohne.pgj")));
  offen.Projekt.NurInnerhalb = "/site";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("mit.pgj")));
  const std::string ohne = Entwuerfeln(lesen(pfad("ohne.pgj")).substr(21), kKopfschluessel);
  const std::string mit = Entwuerfeln(lesen(pfad("mit.pgj")).substr(21), kKopfschluessel);
  EXPECT_EQ(ohne, "/site/index.htm||0/opt/pagora/Branding/qmark.gif|1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE|" +
                      kNeuerBlock);
  // The folder is written as the item "NurInnerhalb=/site|" after the block. Without a folder, no
  // item is written.
  EXPECT_EQ(mit, ohne + "NurInnerhalb=/site|");

  // An editor that does not know the item reads the fields up to the option block and no more:
  // the same project as the file without it.
  OffenesProjekt geladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(geladen, pfad("mit.pgj")));
  EXPECT_EQ(geladen.Projekt.NurInnerhalb, "/site");
  EXPECT_EQ(geladen.Kopfdaten, offen.Kopfdaten);
  OffenesProjekt ohneGeladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(ohneGeladen, pfad("ohne.pgj")));
  EXPECT_EQ(ohneGeladen.Projekt.NurInnerhalb, "");
  // Clearing the folder and copying the file path across leaves nothing else to differ, so the
  // extra item changed no other field.
  geladen.Projekt.NurInnerhalb.clear();
  geladen.Projekt.Projektdatei = ohneGeladen.Projekt.Projektdatei;
  EXPECT_EQ(geladen.Projekt, ohneGeladen.Projekt);

  // Items this editor does not know are passed over; a relative folder counts from the file.
  schreiben(pfad("neuer.pgj"), pgj("03", ohne + "Kommend=1|NurInnerhalb=site|ohne Gleichheitszeichen|"));
  OffenesProjekt neuer = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(neuer, pfad("neuer.pgj")));
  EXPECT_EQ(neuer.Projekt.NurInnerhalb, "site");
  projektPfadeAufloesen(neuer, pfad("neuer.pgj"));
  EXPECT_EQ(neuer.Projekt.NurInnerhalb, pfad("site"));
}

TEST_F(ProjektTest, RefusedSavesLeaveFileAndRecordsAlone) {
  struct Case {
    const char* name;
    void (*aendern)(OffenesProjekt&);
  };
  // Each case makes the body unwritable: a bar inside a field would split it, the kind must be one
  // character, and an option must fit its fixed width.
  const Case cases[] = {
      {"bar in Startdatei", [](OffenesProjekt& o) { o.Projekt.Startdatei = "/a|b/index.htm"; }},
      {"bar in Ausgabedatei", [](OffenesProjekt& o) { o.Projekt.Ausgabedatei = "/out|put"; }},
      {"bar in LeistenBrandmarke", [](OffenesProjekt& o) { o.Projekt.LeistenBrandmarke = "|"; }},
      {"bar in Dateitypen", [](OffenesProjekt& o) { o.Projekt.Dateitypen = "1WAV|1MID"; }},
      {"bar in NurInnerhalb", [](OffenesProjekt& o) { o.Projekt.NurInnerhalb = "/site|x"; }},
      {"kind of two characters", [](OffenesProjekt& o) { o.Projekt.AusgabedateiArt = "01"; }},
      {"option wider than its field",
       [](OffenesProjekt& o) { o.Kopfdaten.FensterBreite = "12345"; }},
  };
  const std::string alt = lesen(kFixtures + "beispiel_v03.pgj");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old file is written again before each case, so each refused save is checked against the
    // same original bytes.
    schreiben(pfad("alt.pgj"), alt);
    OffenesProjekt offen = neuesProjekt();
    offen.Projekt.Gespeichert = false;
    c.aendern(offen);
    const OffenesProjekt vorher = offen;
    const ProjektErgebnis ergebnis = ProjektSpeichern(offen, pfad("alt.pgj"));
    EXPECT_FALSE(ergebnis);
    EXPECT_EQ(ergebnis.meldung.text, 45) << ergebnis.grund;
    EXPECT_EQ(ergebnis.meldung.titel, "Pagora");
    EXPECT_EQ(ergebnis.meldung.symbol, MeldungSymbol::Fehler);
    EXPECT_EQ(lesen(pfad("alt.pgj")), alt);
    EXPECT_EQ(offen.Projekt, vorher.Projekt);
    EXPECT_EQ(offen.Kopfdaten, vorher.Kopfdaten);
  }
  // Refused saves leave no temporary or partial file beside the target.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"alt.pgj"});
}

TEST_F(ProjektTest, SaveThatCannotCreateTheFileGivesMessage45) {
  // A missing folder, the folder itself and an empty path all fail with 45, leaving Gespeichert
  // false and Projektdatei empty.
  for (const std::string& ziel : {pfad("fehlt/p.pgj"), pfad(""), std::string()}) {
    SCOPED_TRACE(ziel);
    OffenesProjekt offen = neuesProjekt();
    offen.Projekt.Gespeichert = false;
    const ProjektErgebnis ergebnis = ProjektSpeichern(offen, ziel);
    EXPECT_EQ(ergebnis.meldung.text, 45) << ergebnis.grund;
    EXPECT_FALSE(offen.Projekt.Gespeichert);
    EXPECT_EQ(offen.Projekt.Projektdatei, "");
  }
}

TEST_F(ProjektTest, SaveOverwritesAnExistingProject) {
  // The 500 junk bytes are replaced by a file that loads as the saved project.
  schreiben(pfad("p.pgj"), std::string(500, 'x'));
  OffenesProjekt offen = neuesProjekt();
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("p.pgj")));
  OffenesProjekt geladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(geladen, pfad("p.pgj")));
  EXPECT_EQ(geladen.Projekt, offen.Projekt);
}

TEST(ErstellenMoeglichTest, FollowsTheBuildRule) {
  struct Case {
    const char* name;
    const char* start;
    const char* ausgabe;
    const char* logo;
    const char* nav;
    bool moeglich;
  };
  // Building needs a start file and an output file. It also needs a logo unless LeistenNav is "1",
  // the case named as the navigation bar hidden.
  const Case cases[] = {
      {"all set", "/s/i.htm", "/s/o", "/l.gif", "0", true},
      {"no start", "", "/s/o", "/l.gif", "0", false},
      {"no output", "/s/i.htm", "", "/l.gif", "0", false},
      {"no logo with navigation bar", "/s/i.htm", "/s/o", "", "0", false},
      {"no logo, navigation bar hidden", "/s/i.htm", "/s/o", "", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OffenesProjekt offen = neuesProjekt();
    offen.Projekt.Startdatei = c.start;
    offen.Projekt.Ausgabedatei = c.ausgabe;
    offen.Projekt.LeistenBrandmarke = c.logo;
    offen.Kopfdaten.LeistenNav = c.nav;
    EXPECT_EQ(erstellenMoeglich(offen), c.moeglich);
  }
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// The body as a reader that knows nothing after the option block takes it: four items ended
// by "|", the output kind's one character in front of the logo, then the 95 block characters.
struct AlterLeser {
  // The four bar-ended items; the third still begins with the output kind character.
  std::vector<std::string> items;
  // The kOptionsblockZeichen characters that follow the fourth bar.
  std::string block;
};
// Unscrambles the body, splits off four items at the bars and takes the block. A missing bar or a
// short rest is recorded as a failure.
AlterLeser alsAlterLeser(const std::string& datei) {
  std::string_view rest;
  const std::string klar = Entwuerfeln(datei.substr(21), kKopfschluessel);
  rest = klar;
  AlterLeser l;
  for (int i = 0; i < 4; ++i) {
    const std::size_t strich = rest.find('|');
    EXPECT_NE(strich, std::string_view::npos);
    l.items.emplace_back(rest.substr(0, strich));
    rest.remove_prefix(strich + 1);
  }
  EXPECT_GE(rest.size(), kOptionsblockZeichen);
  l.block = std::string(rest.substr(0, kOptionsblockZeichen));
  return l;
}

TEST_F(ProjektTest, PagesScriptsSurviveSaveAndLoadAndAreOffWhenAbsent) {
  OffenesProjekt offen = neuesProjekt();
  // A new project starts with page scripts off.
  EXPECT_FALSE(seitenSkripteErlaubt(offen.Kopfdaten));
  offen.Projekt.Startdatei = "/site/index.htm";
  offen.Projekt.Ausgabedatei = "/site/index";
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("ohne.pgj")));
  seitenSkripteSetzen(offen.Kopfdaten, true);
  ASSERT_TRUE(ProjektSpeichern(offen, pfad("mit.pgj")));

  // Without the option the file is what it always was; with it one item follows the block.
  const std::string ohne = lesen(pfad("ohne.pgj"));
  const std::string mit = lesen(pfad("mit.pgj"));
  // Switching scripts on adds only the item "scripts|" after the block, so the two unscrambled
  // bodies differ by exactly that.
  EXPECT_EQ(Entwuerfeln(mit.substr(21), kKopfschluessel),
            Entwuerfeln(ohne.substr(21), kKopfschluessel) + "scripts|");

  // A reader that stops after the block reads the same project from both.
  const AlterLeser a = alsAlterLeser(ohne);
  const AlterLeser b = alsAlterLeser(mit);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.block, b.block);

  OffenesProjekt geladen = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(geladen, pfad("mit.pgj")));
  EXPECT_TRUE(seitenSkripteErlaubt(geladen.Kopfdaten));
  // Loading over a project that had it on: absence reads as off.
  ASSERT_TRUE(ProjektLaden(geladen, pfad("ohne.pgj")));
  EXPECT_FALSE(seitenSkripteErlaubt(geladen.Kopfdaten));
  // Every fixture of the older versions reads as off; unknown items after the block are skipped.
  for (const char* name : {"alt_v01.pgj", "alt_v02.pgj", "beispiel_v03.pgj"}) {
    OffenesProjekt alt = neuesProjekt();
    // The option is switched on before loading, so each fixture must actively turn it off.
    seitenSkripteSetzen(alt.Kopfdaten, true);
    ASSERT_TRUE(ProjektLaden(alt, kFixtures + name)) << name;
    EXPECT_FALSE(seitenSkripteErlaubt(alt.Kopfdaten)) << name;
  }
  const std::string klartext = Entwuerfeln(ohne.substr(21), kKopfschluessel);
  // The unknown "future" item is skipped, and the "scripts" item after it still counts.
  schreiben(pfad("fremd.pgj"), pgj("03", klartext + "future|scripts|"));
  OffenesProjekt fremd = neuesProjekt();
  ASSERT_TRUE(ProjektLaden(fremd, pfad("fremd.pgj")));
  EXPECT_TRUE(seitenSkripteErlaubt(fremd.Kopfdaten));
  // Without its closing bar, "scripts" is not taken as the item, so the option reads off even
  // though fremd had it on.
  schreiben(pfad("halb.pgj"), pgj("03", klartext + "scripts"));
  ASSERT_TRUE(ProjektLaden(fremd, pfad("halb.pgj")));
  EXPECT_FALSE(seitenSkripteErlaubt(fremd.Kopfdaten));
  // A new project turns it off again.
  NeuesProjekt(geladen, "/opt/pagora", kSprachIndexEnglisch);
  EXPECT_FALSE(seitenSkripteErlaubt(geladen.Kopfdaten));
}

}  // namespace
}  // namespace pagora

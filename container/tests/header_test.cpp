// The header table against the documented layout, and exact encoded bytes.
#include "header.h"

#include <gtest/gtest.h>

#include "codec.h"
#include "failure.h"

namespace pagora {
namespace {

// Walks kKopfFelder in order and adds up widths to get each field's 1-based start. Example:
// VerzeichnisAnfang covers 1 to 10, so VerzeichnisEnde starts at 11.
TEST(HeaderLayout, FieldsStandAtTheirDocumentedCharacters) {
  struct Case {
    const char* name;
    std::size_t first;  // 1-based header character in a version "2" header
    std::size_t width;
  };
  const Case cases[] = {
      {"VerzeichnisAnfang", 1, 10}, {"VerzeichnisEnde", 11, 10}, {"Kennung", 21, 4},
      {"StartNummer", 25, 2}, {"Reserve255", 27, 255}, {"Reserve8A", 282, 8},
      {"SpracheAuswahl", 290, 2}, {"FensterArt", 292, 1}, {"FensterRahmen", 293, 1},
      {"FensterBeenden", 294, 1}, {"FensterBreite", 295, 4}, {"FensterHoehe", 299, 4},
      {"FensterFixiert", 303, 1}, {"LeistenMenue", 304, 1}, {"LeistenNav", 305, 1},
      {"LeistenStat", 306, 1}, {"EinschraenkungenKopieren", 307, 1},
      {"EinschraenkungenDrucken", 308, 1}, {"EinschraenkungenSuchen", 309, 1},
      {"VolltextsucheAktivieren", 310, 1}, {"VolltextsucheErgebnisframe", 311, 20},
      {"EinschraenkungenExterneLinks", 331, 1}, {"EinschraenkungenTastenkombinationen", 332, 1},
      {"EinschraenkungenBildSpeichernUnter", 333, 1}, {"PasswortStartAktiv", 334, 1},
      {"PasswortStart", 335, 20}, {"PasswortEndeAktiv", 355, 1}, {"PasswortEnde", 356, 20},
      {"Reserve1", 376, 1}, {"Reserve8", 377, 8},
  };
  // Equal counts let the loop index cases and kKopfFelder in step.
  ASSERT_EQ(std::size(cases), kKopfFelder.size());
  std::size_t position = 1;
  for (std::size_t i = 0; i < kKopfFelder.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_STREQ(kKopfFelder[i].name, cases[i].name);
    EXPECT_EQ(position, cases[i].first);
    EXPECT_EQ(kKopfFelder[i].width, cases[i].width);
    position += kKopfFelder[i].width;
  }
  // The widths add up to 384 plain characters, ending with Reserve8 at 377 to 384. Both lengths
  // checked here are 8 above the plain lengths 384 and 363.
  EXPECT_EQ(kKopfLaenge, 392u);
  EXPECT_EQ(kKopfLaengeV1, 371u);
}

// Every value has the exact width of its field. The two long text fields go through feldSetzen,
// which ExactBytes shows padding on the left.
TKopfdaten sampleKopf() {
  TKopfdaten k = leererKopf();
  k.Kennung = "QWER";
  k.StartNummer = " 2";
  k.SpracheAuswahl = " 1";
  k.FensterArt = "2";
  k.FensterRahmen = "0";
  k.FensterBeenden = "1";
  k.FensterBreite = " 800";
  k.FensterHoehe = " 600";
  k.FensterFixiert = "0";
  k.LeistenMenue = "0";
  k.LeistenNav = "1";
  k.LeistenStat = "0";
  k.EinschraenkungenKopieren = "1";
  k.EinschraenkungenDrucken = "0";
  k.EinschraenkungenSuchen = "0";
  k.VolltextsucheAktivieren = "0";
  // Index 20 in the layout table is VolltextsucheErgebnisframe, and index 25 is PasswortStart.
  feldSetzen(k, kKopfFelder[20], "results");
  k.EinschraenkungenExterneLinks = "1";
  k.EinschraenkungenTastenkombinationen = "0";
  k.EinschraenkungenBildSpeichernUnter = "0";
  k.PasswortStartAktiv = "1";
  feldSetzen(k, kKopfFelder[25], "open sesame");
  k.PasswortEndeAktiv = "0";
  return k;
}

TEST(HeaderEncoding, ExactBytes) {
  TKopfdaten k = sampleKopf();
  k.VerzeichnisAnfang = "0000001234";
  k.VerzeichnisEnde = "0000005678";
  std::string plain;
  plain += "0000001234";           // VerzeichnisAnfang, plain
  plain += "0000005678";           // VerzeichnisEnde, plain
  plain += "QWER";                 // Kennung
  plain += " 2";                   // StartNummer
  plain += std::string(255, ' ');  // Reserve255
  plain += std::string(8, ' ');    // Reserve8A
  plain += " 1";                   // SpracheAuswahl
  plain += "2";                    // FensterArt
  plain += "0";                    // FensterRahmen
  plain += "1";                    // FensterBeenden
  plain += " 800";                 // FensterBreite
  plain += " 600";                 // FensterHoehe
  plain += "0";                    // FensterFixiert
  plain += "0";                    // LeistenMenue
  plain += "1";                    // LeistenNav
  plain += "0";                    // LeistenStat
  plain += "1";                    // EinschraenkungenKopieren
  plain += "0";                    // EinschraenkungenDrucken
  plain += "0";                    // EinschraenkungenSuchen
  plain += "0";                    // VolltextsucheAktivieren
  plain += "             results"; // VolltextsucheErgebnisframe
  plain += "1";                    // EinschraenkungenExterneLinks
  plain += "0";                    // EinschraenkungenTastenkombinationen
  plain += "0";                    // EinschraenkungenBildSpeichernUnter
  plain += "1";                    // PasswortStartAktiv
  plain += "         open sesame"; // PasswortStart
  plain += "0";                    // PasswortEndeAktiv
  plain += std::string(20, ' ');   // PasswortEnde
  plain += "0";                    // Reserve1
  plain += "00000000";             // Reserve8
  ASSERT_EQ(plain.size(), 384u);
  EXPECT_EQ(kopfKlartext(k), plain);

  // The first 20 characters, the two directory positions, stay plain. The rest is scrambled with
  // kKopfschluessel, and the checksum of the scrambled part is appended.
  const std::string scrambled = Verwuerfeln(plain.substr(20), kKopfschluessel);
  const std::string expected = plain.substr(0, 20) + scrambled + PruefsummeHex(scrambled);
  const std::string stored = kopfKodieren(k);
  EXPECT_EQ(stored, expected);

  // Decoding fills Pruefsumme, which k never set, so it is cleared before the whole struct is
  // compared.
  TKopfdaten decoded = kopfDekodieren(stored, '2');
  EXPECT_EQ(decoded.Pruefsumme, PruefsummeHex(scrambled));
  decoded.Pruefsumme.clear();
  EXPECT_EQ(decoded, k);
}

TEST(HeaderEncoding, VersionOneLacksSearchFields) {
  TKopfdaten k = sampleKopf();
  k.VerzeichnisAnfang = "0000000999";
  k.VerzeichnisEnde = "0000001999";
  // A version-1 header: the 384 characters without the 21 of the two search fields.
  const std::string full = kopfKlartext(k);
  // 0-based 309 to 329 are VolltextsucheAktivieren and VolltextsucheErgebnisframe, 1 + 20
  // characters. Cutting them gives 384 - 21 = 363.
  const std::string v1plain = full.substr(0, 309) + full.substr(330);
  ASSERT_EQ(v1plain.size(), 363u);
  const std::string scrambled = Verwuerfeln(v1plain.substr(20), kKopfschluessel);
  const std::string stored = v1plain.substr(0, 20) + scrambled + PruefsummeHex(scrambled);

  const TKopfdaten decoded = kopfDekodieren(stored, '1');
  // sampleKopf set "0", so the "1" shows a version-1 header decodes this absent field as "1".
  EXPECT_EQ(decoded.VolltextsucheAktivieren, "1");
  EXPECT_EQ(getrimmt(decoded.VolltextsucheErgebnisframe), "");
  EXPECT_EQ(decoded.EinschraenkungenExterneLinks, "1");
  EXPECT_EQ(getrimmt(decoded.PasswortStart), "open sesame");
  EXPECT_EQ(decoded.Reserve8, "00000000");
}

TEST(HeaderEncoding, PaddingAndLimits) {
  // Pads on the left with spaces up to the width. An empty value becomes all spaces, and a value
  // longer than the width throws RangeFailure.
  EXPECT_EQ(linksAuffuellen("2", 2), " 2");
  EXPECT_EQ(linksAuffuellen("", 3), "   ");
  EXPECT_THROW(linksAuffuellen("toolong", 4), RangeFailure);
  TKopfdaten k = leererKopf();
  k.StartNummer = "2";  // not padded: the encoder refuses it rather than shift every field
  EXPECT_THROW(kopfKodieren(k), RangeFailure);
}

// The option block is the plain text from 0-based 289, character 290 SpracheAuswahl, through
// Reserve8, which makes 384 - 289 = 95 characters. It round-trips through optionsblockSetzen.
TEST(HeaderEncoding, OptionBlockIsFieldsSevenToThirty) {
  const TKopfdaten k = sampleKopf();
  const std::string block = optionsblock(k);
  ASSERT_EQ(block.size(), kOptionsblockZeichen);
  EXPECT_EQ(block, kopfKlartext(k).substr(289));
  TKopfdaten copy = leererKopf();
  optionsblockSetzen(copy, block);
  EXPECT_EQ(optionsblock(copy), block);
  // A block one character short is refused with ConvertFailure.
  EXPECT_THROW(optionsblockSetzen(copy, block.substr(1)), ConvertFailure);
}

TEST(HeaderEncoding, WrongChecksumOrLengthIsDefective) {
  TKopfdaten k = sampleKopf();
  k.VerzeichnisAnfang = "0000000000";
  k.VerzeichnisEnde = "0000000000";
  std::string stored = kopfKodieren(k);
  // Both a stored header one character short and a changed character fail the decode.
  EXPECT_THROW(kopfDekodieren(stored.substr(1), '2'), DefectFailure);
  // Index 384 lies past the 20 plain and 364 scrambled characters, in the checksum, so toggling it
  // makes the checksum disagree.
  stored[384] = stored[384] == '0' ? '1' : '0';
  EXPECT_THROW(kopfDekodieren(stored, '2'), DefectFailure);
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// "scripts" counts only as a whole word between whitespace, tabs included, and case matters. So
// "nosscripts", "scriptsx" and "SCRIPTS" do not enable scripts.
TEST(SeitenSkripte, TheWordInReserve255DecidesAndOtherWordsStay) {
  struct Fall {
    std::string feld;     // Reserve255 without its padding
    bool erlaubt;
  };
  const Fall faelle[] = {
      {"", false},
      {"scripts", true},
      {"other scripts more", true},
      {"nosscripts scriptsx", false},
      {"SCRIPTS", false},
      {"a\tscripts", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.feld);
    TKopfdaten kopf = leererKopf();
    kopf.Reserve255 = linksAuffuellen(f.feld, 255);
    EXPECT_EQ(seitenSkripteErlaubt(kopf), f.erlaubt);
  }
}

TEST(SeitenSkripte, SettingKeepsTheFieldBlankPaddedAndOtherWords) {
  TKopfdaten kopf = leererKopf();
  // Setting twice yields the same field, and clearing leaves only padding; the word sits
  // right-aligned like any padded value.
  seitenSkripteSetzen(kopf, true);
  EXPECT_EQ(kopf.Reserve255, std::string(248, ' ') + "scripts");
  EXPECT_TRUE(seitenSkripteErlaubt(kopf));
  seitenSkripteSetzen(kopf, true);
  EXPECT_EQ(kopf.Reserve255, std::string(248, ' ') + "scripts");
  seitenSkripteSetzen(kopf, false);
  EXPECT_EQ(kopf.Reserve255, std::string(255, ' '));

  kopf.Reserve255 = linksAuffuellen("future", 255);
  seitenSkripteSetzen(kopf, true);
  EXPECT_EQ(getrimmt(kopf.Reserve255), "scripts future");
  seitenSkripteSetzen(kopf, false);
  EXPECT_EQ(getrimmt(kopf.Reserve255), "future");

  // A full field loses its last word, never the option.
  kopf.Reserve255 = std::string(120, 'a') + " " + std::string(134, 'b');
  seitenSkripteSetzen(kopf, true);
  EXPECT_EQ(kopf.Reserve255.size(), 255u);
  EXPECT_TRUE(seitenSkripteErlaubt(kopf));
  EXPECT_EQ(getrimmt(kopf.Reserve255), "scripts " + std::string(120, 'a'));

  // The word survives encoding and decoding.
  TKopfdaten voll = leererKopf();
  seitenSkripteSetzen(voll, true);
  EXPECT_TRUE(seitenSkripteErlaubt(kopfDekodieren(kopfKodieren(voll), '2')));
}

}  // namespace
}  // namespace pagora

// The language table: integrity tags, equal numbering, lookup, fallback and the report texts.
#include <gtest/gtest.h>

#include <set>

#include "codec.h"
#include "meldung.h"
#include "sprache.h"

namespace pagora {
namespace {

// Each stored entry is a four-character tag followed by its text. The test recomputes the tag with
// Pruefzeichen from that text and from the entry's full number cast to 16 bits, so any entry whose
// tag and text disagree fails here.
TEST(SprachTabelle, EveryStoredTagMatchesItsText) {
  const SprachTabelle t = SprachTabelle::eingebaut();
  ASSERT_FALSE(t.alle().empty());
  for (const auto& [nummer, gespeichert] : t.alle()) {
    SCOPED_TRACE(nummer);
    // substr(4) throws std::out_of_range on an entry shorter than four characters, so this ASSERT
    // ends the entry's checks before that can happen.
    ASSERT_GE(gespeichert.size(), 4u);
    EXPECT_EQ(gespeichert.substr(0, 4),
              Pruefzeichen(gespeichert.substr(4), static_cast<std::uint16_t>(nummer)));
  }
}

// Each full key is split into a language (the quotient by kSprachSchritt) and a text number (the
// remainder). Every language must then carry exactly the same set of text numbers, so a text added
// to one language alone, or missing from one, fails here.
TEST(SprachTabelle, EightLanguagesHoldTheSameNumbers) {
  const SprachTabelle t = SprachTabelle::eingebaut();
  std::vector<std::set<int>> nummern(kSprachenAnzahl);
  for (const auto& [voll, text] : t.alle()) {
    const int sprache = voll / kSprachSchritt;
    // This is an ASSERT and not an EXPECT because the quotient is used next as an index into a
    // vector of kSprachenAnzahl sets.
    ASSERT_LT(sprache, kSprachenAnzahl) << voll;
    nummern[static_cast<std::size_t>(sprache)].insert(voll % kSprachSchritt);
  }
  // The gaps in this set are numbers that no language stores. MissingTextIsDefective depends on 5
  // and 51 being among them.
  const std::set<int> erwartet{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 24, 26, 27, 28, 29,
                               30, 31, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 61, 70, 71, 72, 73,
                               74, 75, 76, 77, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 200, 201, 202};
  for (int l = 0; l < kSprachenAnzahl; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(nummern[static_cast<std::size_t>(l)], erwartet);
  }
}

// In every language, text 29 must end with the web constant and texts 49 and 50 must equal the
// mail and web constants exactly, so a translation cannot carry another address.
TEST(SprachTabelle, AddressesAreTheProductsOwnInEveryLanguage) {
  Sprache s;
  for (int l = 0; l < kSprachenAnzahl; ++l) {
    SCOPED_TRACE(l);
    // spracheWaehlen takes the language index directly, and each pass reselects on the same
    // object.
    s.spracheWaehlen(l);
    EXPECT_TRUE(s.SprachText(29).ends_with(kProduktWebAdresse));
    EXPECT_EQ(s.SprachText(49), kProduktMailAdresse);
    EXPECT_EQ(s.SprachText(50), kProduktWebAdresse);
  }
}

// A fresh Sprache starts in language 0: its selection string is "00" and text 3 is "Back".
TEST(Sprache, TextsOfTheCurrentLanguage) {
  Sprache s;
  EXPECT_EQ(s.SpracheAuswahl(), "00");
  EXPECT_EQ(s.SprachText(3), "Back");
  // Text 30 holds four %s placeholders, and meldungsBox fills them in order (see
  // Meldung.BoxTexts).
  EXPECT_EQ(s.SprachText(30),
            "During the execution of this program\nan error occurred:\n\nVersion: %s\nPoint: "
            "%s\nMessage: %s\nErrortype: %s");
  // The header field is two characters wide. A leading blank is accepted, so " 3" selects language
  // 3 and sprachIndex reports 3.
  s.spracheAusKopf(" 3");
  EXPECT_EQ(s.SprachText(3), "Indietro");
  EXPECT_EQ(s.sprachIndex(), 3);
  s.spracheWaehlen(1);
  // After spracheWaehlen(1) the selection string is "1" with no padding, whereas a header field is
  // kept exactly as written.
  EXPECT_EQ(s.SpracheAuswahl(), "1");
  EXPECT_EQ(s.SprachText(4), "Vorwärts");
  // text() returns the same entry as a QString decoded from UTF-8, so the umlaut comes through
  // intact.
  EXPECT_EQ(s.text(4), QString::fromUtf8("Vorwärts"));
}

// The header values 9, 99 and -1 name no language that has texts, so the selection stays "00".
// Accepted fields are kept verbatim, including "07" with its zero and " 4" with its blank.
TEST(Sprache, HeaderLanguageWithoutTextsFallsBackToEnglish) {
  struct Case {
    const char* name;
    std::string feld;
    std::string erwartet;
  };
  const Case cases[] = {
      {"language 9", " 9", "00"},
      {"language 99", "99", "00"},
      {"negative", "-1", "00"},
      {"two digits", "07", "07"},
      {"blank and digit", " 4", " 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sprache s;
    s.spracheAusKopf(c.feld);
    EXPECT_EQ(s.SpracheAuswahl(), c.erwartet);
  }
  // A rejected header leaves language 0 in force: text 0 is "English" and the index is 0.
  Sprache s;
  s.spracheAusKopf(" 9");
  EXPECT_EQ(s.SprachText(0), "English");
  EXPECT_EQ(s.sprachIndex(), 0);
}

// A field that is not a number throws an EndeMeldung with place 8 and type name ConvertFailure,
// and the selection stays "00", so a failed parse changes nothing. Two blanks count as not a
// number.
TEST(Sprache, HeaderLanguageThatIsNoNumberFails) {
  for (const char* feld : {" x", "  ", "1x"}) {
    SCOPED_TRACE(feld);
    Sprache s;
    try {
      s.spracheAusKopf(feld);
      FAIL() << "accepted";
    } catch (const EndeMeldung& e) {
      EXPECT_EQ(e.meldung().ort, 8);
      EXPECT_EQ(e.meldung().typName, "ConvertFailure");
    }
    EXPECT_EQ(s.SpracheAuswahl(), "00");
  }
}

// sprachNamen lists text 0 of each language in index order.
TEST(Sprache, MenuNamesInIndexOrder) {
  const Sprache s;
  const std::vector<std::string> erwartet{"English",  "Deutsch",    "Español",   "Italiano",
                                          "Français", "Nederlands", "Esperanto", "Português"};
  EXPECT_EQ(s.sprachNamen(), erwartet);
}

// Only languages 0, 1 and 3 exist here. The menu ends at the missing language 2 and never reaches
// 3. Each entry comes from sprachEintrag, given the text and the full number its tag is built for.
TEST(Sprache, MenuStopsAtTheFirstMissingLanguage) {
  const Sprache s(SprachTabelle({{0, sprachEintrag("A", 0)},
                                 {1000, sprachEintrag("B", 1000)},
                                 {3000, sprachEintrag("D", 3000)}}));
  EXPECT_EQ(s.sprachNamen(), (std::vector<std::string>{"A", "B"}));
}

// The tag is checked per entry at read time. Only text 3 of language 1 fails, while text 4 of the
// same language and text 3 of language 0 still read normally.
TEST(Sprache, AlteredTagIsDetectedOnlyForThatText) {
  std::map<int, std::string> texte = SprachTabelle::eingebaut().alle();
  std::string& zurueck = texte.at(1003);
  // Swapping '0' and '1' changes the first tag character whatever its current value, so the tag is
  // always altered.
  zurueck[0] = zurueck[0] == '0' ? '1' : '0';
  Sprache s{SprachTabelle(texte)};
  s.spracheWaehlen(1);
  EXPECT_THROW(s.SprachText(3), TextDefectFailure);
  EXPECT_EQ(s.SprachText(4), "Vorwärts");
  s.spracheWaehlen(0);
  EXPECT_EQ(s.SprachText(3), "Back");
}

// Appending to the text while leaving its tag alone is caught on read in the same way.
TEST(Sprache, AlteredTextIsDetected) {
  std::map<int, std::string> texte = SprachTabelle::eingebaut().alle();
  texte.at(8) += "!";
  const Sprache s{SprachTabelle(texte)};
  EXPECT_THROW(s.SprachText(8), TextDefectFailure);
}

// Absent numbers, including the negative one, throw TextDefectFailure rather than returning an
// empty text.
TEST(Sprache, MissingTextIsDefective) {
  const Sprache s;
  EXPECT_THROW(s.SprachText(5), TextDefectFailure);
  EXPECT_THROW(s.SprachText(51), TextDefectFailure);
  EXPECT_THROW(s.SprachText(-1), TextDefectFailure);
}

// FehlerAnzeigen fills text 30 with the version, the place, the message and the type name, and it
// sets the error symbol. The other kinds put in the file name, reduced to its last path part, and
// show no error symbol.
TEST(Meldung, BoxTexts) {
  Sprache s;
  Meldung fehler{MeldungArt::FehlerAnzeigen, 24, "bad", "ConvertFailure", {}};
  EXPECT_EQ(meldungsBox(fehler, s).text,
            "During the execution of this program\nan error occurred:\n\nVersion: 1.3\nPoint: "
            "24\nMessage: bad\nErrortype: ConvertFailure");
  EXPECT_TRUE(meldungsBox(fehler, s).fehlerSymbol);

  // The blanks around the path are dropped together with its folders, which leaves "Book.pgx".
  const Meldung keine{MeldungArt::KeineDateiAnzeigen, 0, {}, {}, "  /home/ann/Book.pgx "};
  EXPECT_EQ(meldungsBox(keine, s).text, "The file \"Book.pgx\" is not a Pagora-file !!!");
  EXPECT_FALSE(meldungsBox(keine, s).fehlerSymbol);

  const Meldung version{MeldungArt::VersionFehlerAnzeigen, 0, {}, {}, "/home/ann/Book.pgx"};
  EXPECT_EQ(meldungsBox(version, s).text,
            "In order to view the file 'Book.pgx' you need\na newer version of this viewer,\n"
            "which can be found on the internet:\n\nhttps://pagora.example/");

  const Meldung defekt{MeldungArt::DefektAnzeigen, 0, {}, {}, {}};
  EXPECT_EQ(meldungsBox(defekt, s).text,
            "The Pagora file is defective.\nPlease turn to the producer of the file.");
  // The same Meldung gives the German text after the switch, so the box text is looked up when the
  // box is built, not when the Meldung is made.
  s.spracheWaehlen(1);
  EXPECT_EQ(meldungsBox(defekt, s).text,
            "Die Pagora-Datei ist fehlerhaft.\nBitte wenden Sie sich an den Ersteller der Datei.");
}

// With text 30 erased, meldungsBox does not throw. It falls back to a fixed English text, so a
// damaged table still produces a report.
TEST(Meldung, DamagedTableGivesTheFixedText) {
  std::map<int, std::string> texte = SprachTabelle::eingebaut().alle();
  texte.erase(30);
  const Sprache s{SprachTabelle(texte)};
  const Meldung fehler{MeldungArt::FehlerAnzeigen, 10, "x", "RangeFailure", {}};
  EXPECT_EQ(meldungsBox(fehler, s).text, "The Pagora-file is defective.");
}

// bewacht turns each failure type into an EndeMeldung. Of these cases, ConvertFailure and
// IoFailure become FehlerAnzeigen stamped with the place passed in (12). The others carry their
// own report kind and place 0.
TEST(Meldung, FailuresMapToTheirReports) {
  struct Case {
    const char* name;
    std::function<void()> wirf;
    MeldungArt art;
    int ort;
  };
  const Case cases[] = {
      {"defect", [] { throw DefectFailure("d"); }, MeldungArt::DefektAnzeigen, 0},
      {"text", [] { throw TextDefectFailure("t"); }, MeldungArt::DefektAnzeigenFest, 0},
      {"no container", [] { throw NotAContainerFailure("n"); }, MeldungArt::KeineDateiAnzeigen, 0},
      {"newer", [] { throw NewerVersionFailure("v"); }, MeldungArt::VersionFehlerAnzeigen, 0},
      {"convert", [] { throw ConvertFailure("c"); }, MeldungArt::FehlerAnzeigen, 12},
      {"io", [] { throw IoFailure(5, "i"); }, MeldungArt::FehlerAnzeigen, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The path is the third argument, and none of the checks here depends on it.
      bewacht(12, c.wirf, "/x/y.pgx");
      FAIL() << "no report";
    } catch (const EndeMeldung& e) {
      EXPECT_EQ(e.meldung().art, c.art);
      EXPECT_EQ(e.meldung().ort, c.ort);
    }
  }
}

// The inner bewacht converts the RangeFailure first, with place 10, its message and its type name.
// The outer call then receives an EndeMeldung and passes it on unchanged, so place 24 never
// appears.
TEST(Meldung, InnerReportWins) {
  try {
    bewacht(24, [] { bewacht(10, [] { throw RangeFailure("member 9"); }); });
    FAIL() << "no report";
  } catch (const EndeMeldung& e) {
    EXPECT_EQ(e.meldung(), (Meldung{MeldungArt::FehlerAnzeigen, 10, "member 9", "RangeFailure", {}}));
  }
}

// meldungsTitel keeps only the last path part and lower-cases all of it, extension included.
TEST(Meldung, CaptionIsTheProgramFileInLowerCase) {
  EXPECT_EQ(meldungsTitel("/opt/Books/MyBOOK"), "mybook");
  EXPECT_EQ(meldungsTitel("/usr/bin/Pagorun.Bin"), "pagorun.bin");
}

}  // namespace
}  // namespace pagora

// Tests of the editor's text table, its language setting and the editor's report texts.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <set>

#include "berichte.h"
#include "texte.h"

namespace pagora {
namespace {

// The numbers that hold a text; all other numbers up to the last are unused.
const std::set<int> kNummern = {
    3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 24, 25, 27, 28, 29, 30, 31, 32, 33,
    34, 35, 36, 37, 38, 39, 40, 41, 42, 45, 46, 47, 49, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
    63, 65, 66, 67, 68, 69, 70, 72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83, 88, 89, 90, 91, 92, 93,
    94, 95, 97, 98, 99, 100, 101, 102, 104, 105, 106, 107, 108, 113, 115, 116, 117, 118, 119, 120,
    121, 122, 123, 124, 125, 126, 128, 131, 133, 134, 135, 137, 138, 139, 140, 141, 142, 143, 144,
    145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 160, 161, 162, 163, 164, 165, 166, 167, 168,
    169, 170, 171, 185, 186, 190, 191, 195, 196, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
    210, 211, 212, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
    256, 260, 261, 262};

// Checks the numbering against kNummern through every lookup path, so adding or removing a text
// means changing kNummern as well.
TEST(TexteTest, EveryNumberHasBothLanguagesAndNoOtherExists) {
  // The count checks the set literal itself: std::set drops a repeated number, so a number typed
  // twice or left out changes the size from 174.
  EXPECT_EQ(kNummern.size(), 174u);
  // The loop runs five past kLetzteTextNummer, so a text stored beyond the last number also fails
  // the test.
  for (int n = 0; n <= kLetzteTextNummer + 5; ++n) {
    SCOPED_TRACE(n);
    const bool benutzt = kNummern.count(n) > 0;
    // An empty string marks an unused number, and a used number must be non-empty in both
    // languages.
    EXPECT_EQ(!editorText(n, kSprachIndexEnglisch).empty(), benutzt);
    EXPECT_EQ(!editorText(n, kSprachIndexDeutsch).empty(), benutzt);
    // The pointer lookup takes one number with the language folded in: English at n and German at
    // n + kDeutschVersatz, with a null pointer for an unused number.
    EXPECT_EQ(textUnterNummer(n) != nullptr, benutzt);
    EXPECT_EQ(textUnterNummer(n + kDeutschVersatz) != nullptr, benutzt);
  }
  std::set<int> tabelle;
  // The table's own entries must equal kNummern exactly, with nothing missing and nothing extra.
  for (const TextEintrag& e : textTabelle()) tabelle.insert(e.nummer);
  EXPECT_EQ(tabelle, kNummern);
}

// Pins the wording of sample texts, including the format strings whose %s places the reports fill
// in order, so any change of wording or placeholders shows up here.
TEST(TexteTest, ExactTexts) {
  struct Case {
    int nummer;
    int sprache;
    const char* text;
  };
  const Case cases[] = {
      {33, kSprachIndexEnglisch, "The chosen file is not a Pagora-project."},
      {33, kSprachIndexDeutsch,
       "Bei der zu ladenen Datei handelt es sich nicht um ein Pagora-Projekt."},
      {17, kSprachIndexEnglisch,
       "During the execution of Pagora an error occured:\n\nVersion: %s\nPoint: %s\nMessage: %s"},
      {17, kSprachIndexDeutsch,
       "Bei der Ausführung von Pagora ist ein Fehler aufgetreten:\n\nVersion: %s\nOrtscode: "
       "%s\nMeldung: %s"},
      {55, kSprachIndexEnglisch,
       "The selected file was created with a newer version of Pagora and therefore it can't be "
       "loaded."},
      {128, kSprachIndexEnglisch, "untitled"},
      {128, kSprachIndexDeutsch, "untitled"},
      {140, kSprachIndexDeutsch, "Zurück"},
      {154, kSprachIndexDeutsch, "Englisch\nDeutsch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nummer);
    // The comparison is against std::string, so the whole text must match, newlines included.
    EXPECT_EQ(editorText(c.nummer, c.sprache), c.text);
  }
  // The German text is reached here through the pointer lookup, with the number already offset.
  EXPECT_EQ(*textUnterNummer(1059), "Die gewählte Pagora-Projekt-Datei existiert nicht.");
  // editorTextLookup returns a callable bound to one language, which is then called with the
  // number alone.
  EXPECT_EQ(editorTextLookup(kSprachIndexDeutsch)(25), "Abbruch");
}

// List texts keep one entry per line, separated by "\n", and editorTextZeilen splits them, so text
// 3 yields eight entries.
TEST(TexteTest, ListTextsSplitIntoLines) {
  const std::vector<std::string> viewer = editorTextZeilen(3, kSprachIndexEnglisch);
  ASSERT_EQ(viewer.size(), 8u);
  EXPECT_EQ(viewer[3], "Italian");
  EXPECT_EQ(viewer[7], "Portuguese");
  EXPECT_EQ(editorTextZeilen(154, kSprachIndexEnglisch),
            (std::vector<std::string>{"English", "German"}));
  EXPECT_EQ(editorTextZeilen(3, kSprachIndexDeutsch)[5], "Niederländisch");
  // An unused number yields an empty vector rather than one empty line.
  EXPECT_TRUE(editorTextZeilen(2, kSprachIndexEnglisch).empty());
}

// meldungText puts the message's arguments into the text of its number in the chosen language. The
// quotes around the path come from the text itself.
TEST(TexteTest, MessageTextFillsItsArgument) {
  EditorMeldung m;
  m.text = 21;
  m.argumente = {"/home/ann/out/tour"};
  EXPECT_EQ(meldungText(m, kSprachIndexEnglisch),
            "File '/home/ann/out/tour' already exists.\nDo you want to overwrite the existing "
            "file ?");
  EXPECT_EQ(meldungText(m, kSprachIndexDeutsch),
            "Die Datei '/home/ann/out/tour' existiert bereits.\nMöchten Sie die vorhandene Datei "
            "überschreiben ?");
  EditorMeldung ohne;
  ohne.text = 46;
  // A message with no arguments gives its text unchanged.
  EXPECT_EQ(meldungText(ohne, kSprachIndexEnglisch),
            "The selected Pagora-project could not be loaded.");
}

// Only "Deutsch" selects German, with case and surrounding blanks ignored. Any other value,
// including a missing value and the English word "German", gives English.
TEST(SpracheTest, ReadsTheLanguageSetting) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    const char* wert;  // nullptr: no value
    int erwartet;
  };
  const Case cases[] = {
      {"no value", nullptr, kSprachIndexEnglisch},
      {"Deutsch", "Deutsch", kSprachIndexDeutsch},
      {"lower case with blanks", " deutsch ", kSprachIndexDeutsch},
      {"English", "English", kSprachIndexEnglisch},
      {"another language", "Français", kSprachIndexEnglisch},
      {"German in English", "German", kSprachIndexEnglisch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes to its own ini file, so a value set by one case cannot turn up as the "no
    // value" of another.
    QSettings settings(dir.filePath(QString("s-%1.ini").arg(c.name)), QSettings::IniFormat);
    if (c.wert != nullptr) settings.setValue("Language", QString::fromUtf8(c.wert));
    EXPECT_EQ(SprachIndexLesen(settings), c.erwartet);
  }
}

// Writing stores the language name rather than the index, and reading it back gives the same
// index.
TEST(SpracheTest, WritesTheLanguageSetting) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
  SprachIndexSchreiben(settings, kSprachIndexDeutsch);
  EXPECT_EQ(settings.value("Language").toString(), "Deutsch");
  EXPECT_EQ(SprachIndexLesen(settings), kSprachIndexDeutsch);
  SprachIndexSchreiben(settings, kSprachIndexEnglisch);
  EXPECT_EQ(settings.value("Language").toString(), "English");
}

// For a locale string, "de_DE.UTF-8" and plain "de" give German, while "en_US.UTF-8", "C" and an
// empty string give English.
TEST(SpracheTest, PgxFollowsLang) {
  EXPECT_EQ(sprachIndexFuerLang("de_DE.UTF-8"), kSprachIndexDeutsch);
  EXPECT_EQ(sprachIndexFuerLang("de"), kSprachIndexDeutsch);
  EXPECT_EQ(sprachIndexFuerLang("en_US.UTF-8"), kSprachIndexEnglisch);
  EXPECT_EQ(sprachIndexFuerLang("C"), kSprachIndexEnglisch);
  EXPECT_EQ(sprachIndexFuerLang(""), kSprachIndexEnglisch);
}

// FehlerBericht fills text 17 with the version, the point (here 4) and the failure's message. The
// caption is derived from the program path, and programmEndet is set.
TEST(BerichteTest, GeneralReportShowsThreeLinesAndEnds) {
  const Bericht b = FehlerBericht(kSprachIndexEnglisch, "/usr/lib/pagora/Pagora",
                                  RangeFailure("member 9 out of range"), 4);
  EXPECT_EQ(b.titel, "pagora");
  EXPECT_EQ(b.text,
            "During the execution of Pagora an error occured:\n\nVersion: 1.3\nPoint: 4\n"
            "Message: member 9 out of range");
  EXPECT_TRUE(b.programmEndet);
  // In this overload the fourth argument, the failure's name, does not appear in the text. Only
  // the message and the point do.
  EXPECT_EQ(FehlerBericht(kSprachIndexDeutsch, "pagora", "kaputt", "ZipFailure", 1).text,
            "Bei der Ausführung von Pagora ist ein Fehler aufgetreten:\n\nVersion: 1.3\n"
            "Ortscode: 1\nMeldung: kaputt");
}

// For an output failure the report continues the program, and its second paragraph depends on the
// errno value.
TEST(BerichteTest, OutputReportPicksTheTextOfTheCode) {
  struct Case {
    int fehler;
    int sprache;
    const char* zweiter;
  };
  const Case cases[] = {
      {EBUSY, kSprachIndexEnglisch, "The output is in use at the moment."},
      {EACCES, kSprachIndexEnglisch, "Access to the output file was denied."},
      {EROFS, kSprachIndexEnglisch, "The disk is write-protected."},
      {ENOSPC, kSprachIndexDeutsch, "Die Festplatte ist voll."},
      {EIO, kSprachIndexEnglisch, "Input/output error: /out/tour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fehler);
    const Bericht b = AusgabeFehlerBericht(c.sprache, "/opt/PAGORA",
                                           IoFailure(c.fehler, "Input/output error: /out/tour"));
    EXPECT_EQ(b.titel, "pagora");
    // The first paragraph is always text 52 in the same language, followed by one blank line.
    EXPECT_EQ(b.text, editorText(52, c.sprache) + "\n\n" + c.zweiter);
    EXPECT_FALSE(b.programmEndet);
  }
}

// The caption is the last path component in lower case. Only the ASCII letters change: "Ünï" keeps
// its letters while ".BIN" becomes ".bin".
TEST(BerichteTest, CaptionIsTheLowerCaseFileName) {
  EXPECT_EQ(berichtTitel("/home/Ann/Bin/TOUR"), "tour");
  EXPECT_EQ(berichtTitel("Pagora"), "pagora");
  EXPECT_EQ(berichtTitel("/x/Ünï.BIN"), "Ünï.bin");
}

}  // namespace
}  // namespace pagora

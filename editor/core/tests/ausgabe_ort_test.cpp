// Tests of where outputs are proposed, of missing output folders and of the system's error texts
// in the editor's languages.
#include "ausgabe_ort.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "berichte.h"
#include "sammler_test_hilfen.h"
#include "systemfehler.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::writeWholeFile;

TEST(AusgabeOrtTest, WhichFoldersAreTheAuthors) {
  TempDir temp;
  const fs::path eigen = temp.path() / "site";
  const fs::path nurLesen = temp.path() / "readonly";
  fs::create_directories(eigen);
  fs::create_directories(nurLesen);
  ASSERT_EQ(::chmod(nurLesen.c_str(), 0555), 0);
  struct Case {
    const char* name;
    std::string ordner;
    bool erwartet;
  };
  const Case cases[] = {
      {"own writable folder", eigen.string(), true},
      // Read-only by its permissions, also for root, who could write into it.
      {"read-only folder", nurLesen.string(), false},
      {"a package's documentation", "/usr/share/doc", false},
      {"/opt", "/opt", false},
      {"the system's configuration", "/etc", false},
      {"a folder that does not exist", (temp.path() / "none").string(), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ordnerDesAutors(c.ordner), c.erwartet);
  }
  ::chmod(nurLesen.c_str(), 0755);
}

TEST(AusgabeOrtTest, ProposalBesideThePageOrInTheProjectsFolder) {
  TempDir temp;
  const fs::path site = temp.path() / "site";
  const fs::path nurLesen = temp.path() / "readonly";
  const fs::path projekte = temp.path() / "projects";
  fs::create_directories(site);
  fs::create_directories(nurLesen);
  fs::create_directories(projekte);
  writeWholeFile(site / "index.html", "<p>x</p>");
  writeWholeFile(nurLesen / "index.en.html", "<p>x</p>");
  ASSERT_EQ(::chmod(nurLesen.c_str(), 0555), 0);
  EXPECT_EQ(ausgabeVorschlag((site / "index.html").string(), projekte.string()), (site / "index.html").string());
  EXPECT_EQ(ausgabeVorschlag((nurLesen / "index.en.html").string(), projekte.string()),
            (projekte / "index.en.html").string());
  EXPECT_EQ(ausgabeVorschlag((nurLesen / "index.en.html").string(), projekte.string() + "/"),
            (projekte / "index.en.html").string());
  EXPECT_EQ(ausgabeVorschlag("/usr/share/doc/python3/html/index.html", "/home/ann"), "/home/ann/index.html");
  ::chmod(nurLesen.c_str(), 0755);

  // The projects folder: the last folder used while it exists, else home.
  EXPECT_EQ(projekteOrdner(projekte.string(), "/home/ann"), projekte.string());
  EXPECT_EQ(projekteOrdner((temp.path() / "gone").string(), "/home/ann"), "/home/ann");
  EXPECT_EQ(projekteOrdner("", "/home/ann"), "/home/ann");
}

TEST(AusgabeOrtTest, MissingOutputFolderIsFoundAndMade) {
  TempDir temp;
  const fs::path datei = temp.path() / "a_file";
  writeWholeFile(datei, "x");
  EXPECT_EQ(fehlenderAusgabeOrdner((temp.path() / "out.pgx").string()), std::nullopt);
  EXPECT_EQ(fehlenderAusgabeOrdner("out.pgx"), std::nullopt);
  const std::string tief = (temp.path() / "new" / "deep").string();
  EXPECT_EQ(fehlenderAusgabeOrdner(tief + "/out.pgx"), tief);
  // A folder path through a file cannot be reached: nothing to create, the build reports it.
  EXPECT_EQ(fehlenderAusgabeOrdner((datei / "sub" / "out.pgx").string()), std::nullopt);
  EXPECT_EQ(ordnerAnlegen(tief), 0);
  EXPECT_TRUE(fs::is_directory(tief));
  EXPECT_EQ(ordnerAnlegen(tief), 0);
  EXPECT_EQ(ordnerAnlegen((datei / "sub").string()), ENOTDIR);
}

TEST(SystemFehlerTest, CommonErrorsInBothLanguages) {
  struct Case {
    int err;
    const char* englisch;
    const char* deutsch;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory", "Datei oder Verzeichnis nicht gefunden"},
      {EACCES, "Permission denied", "Keine Berechtigung"},
      {EROFS, "Read-only file system", "Das Dateisystem ist nur lesbar"},
      {ENOSPC, "No space left on device", "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"},
      {ENOTDIR, "Not a directory", "Ist kein Verzeichnis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.englisch);
    EXPECT_EQ(systemFehlerText(c.err, 0), c.englisch);
    EXPECT_EQ(systemFehlerText(c.err, 1), c.deutsch);
  }
  // A rare code gives the C library's English text in both languages.
  EXPECT_EQ(systemFehlerText(EDOM, 1), systemFehlerText(EDOM, 0));
  EXPECT_FALSE(systemFehlerText(EDOM, 0).empty());

  // A failure's message keeps what follows the system's text.
  EXPECT_EQ(meldungInSprache(std::string(std::strerror(ENOENT)) + ": /x/out.pgx", ENOENT, 1),
            "Datei oder Verzeichnis nicht gefunden: /x/out.pgx");
  EXPECT_EQ(meldungInSprache("something else: /x", ENOENT, 1), "something else: /x");
  EXPECT_EQ(meldungInSprache("Permission denied", 0, 1), "Permission denied");
}

TEST(SystemFehlerTest, GermanOutputReportHasNoEnglishSystemText) {
  // An output that cannot be written: the system's text in German, with its path.
  const Bericht aus = AusgabeFehlerBericht(1, "/bin/pagora", ENOENT, std::string(std::strerror(ENOENT)) + ": /x/o.pgx", "");
  EXPECT_EQ(aus.text.find("No such file"), std::string::npos) << aus.text;
  EXPECT_NE(aus.text.find("Datei oder Verzeichnis nicht gefunden: /x/o.pgx"), std::string::npos) << aus.text;
  // An input that cannot be read: the input is named, with the reason in German.
  const Bericht ein = AusgabeFehlerBericht(1, "/bin/pagora", ENOENT, std::string(std::strerror(ENOENT)) + ": /x/o.pgx",
                                           "/site/pic.gif");
  EXPECT_EQ(ein.text.find("No such file"), std::string::npos) << ein.text;
  EXPECT_NE(ein.text.find("'/site/pic.gif' konnte nicht gelesen werden: Datei oder Verzeichnis nicht gefunden"),
            std::string::npos)
      << ein.text;
}

}  // namespace
}  // namespace pagora

// pgx list, inspect, verify and extract as a child process, on sound and on damaged containers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <thread>

#include "feindliche_container.h"

#include "header.h"
#include "projekt.h"
#include "member_zip.h"
#include "reader.h"
#include "writer.h"
#include "test_support.h"

namespace pagora::test {
namespace {

namespace fs = std::filesystem;

const std::string kIndex =
    "<a href=\"sub/page.htm\">p</a><img src=\"pic.gif\"><a href=\"notes.txt\">n</a>";
const std::string kIndexRewritten = "<a href=\"?3\">p</a><img src=\"?4\"><a href=\"notes.txt\">n</a>";
const std::string kPage = "<p>A page.</p>";
const std::string kPicture = "GIF89a pretend picture";

// One built container of a small site, with a start password set.
class PgxContainer : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(temp / "site" / "index.htm", kIndex);
    writeFile(temp / "site" / "sub" / "page.htm", kPage);
    writeFile(temp / "site" / "pic.gif", kPicture);
    writeFile(temp / "site" / "notes.txt", "not embedded");

    OffenesProjekt offen;
    NeuesProjekt(offen, programFolder().string(), kSprachIndexEnglisch);
    offen.Projekt.Startdatei = "site/index.htm";
    offen.Projekt.Ausgabedatei = "site.pgx";
    offen.Projekt.AusgabedateiArt = "1";
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == "PasswortStartAktiv") feldSetzen(offen.Kopfdaten, f, "1");
      if (std::string_view(f.name) == "PasswortStart") feldSetzen(offen.Kopfdaten, f, "Sesame42");
    }
    ASSERT_TRUE(ProjektSpeichern(offen, (temp / "site.pgj").string()));
    const RunResult r = runPgx({"build", (temp / "site.pgj").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    container = temp / "site.pgx";
    bytes = readFile(container);
  }

  // Writes a copy of the container with `change` applied and returns its path.
  fs::path damaged(const std::function<void(std::string&)>& change) {
    std::string copy = bytes;
    change(copy);
    const fs::path path = temp / "damaged.pgx";
    writeFile(path, copy);
    return path;
  }

  TempFolder temp;
  fs::path container;
  std::string bytes;
};

TEST_F(PgxContainer, ListShowsPageNumbersNamesAndSizes) {
  RunResult r = runPgx({"list", container.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Both numbers, so that a reader passes the right one on: the page number for the viewer's
  // start parameter, the member number for inspect, extract and ?N.
  EXPECT_EQ(r.out, "page\tmember\tname\n1\t2\tINDEX.HTM\n2\t3\tPAGE.HTM\n3\t4\tPIC.GIF\n");
  r = runPgx({"list", "--sizes", container.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "page\tmember\tname\tbytes\n"
                   "1\t2\tINDEX.HTM\t" + std::to_string(kIndexRewritten.size()) +
                       "\n"
                       "2\t3\tPAGE.HTM\t" + std::to_string(kPage.size()) +
                       "\n"
                       "3\t4\tPIC.GIF\t" + std::to_string(kPicture.size()) + "\n");
  r = runPgx({"list", container.string()}, withLang("de_DE.UTF-8"));
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Seite\tMitglied\tName");
}

TEST_F(PgxContainer, InspectShowsHeaderAndTableButNoPassword) {
  const RunResult r = runPgx({"inspect", container.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Marker at byte 0, format version 2\n"), std::string::npos);
  // Beside each field what it means, and for a switch whether it is on: the sense differs from
  // field to field.
  EXPECT_NE(r.out.find("  StartNummer                          \" 2\" \u2014 member number of the start page\n"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  PasswortStartAktiv                   \"1\" \u2014 start password: on\n"), std::string::npos);
  EXPECT_NE(r.out.find("  PasswortStart                        (set, hidden) \u2014 the start password\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  VolltextsucheAktivieren              \"1\" \u2014 full-text search: off\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  LeistenNav                           \"0\" \u2014 navigation bar: on\n"), std::string::npos);
  EXPECT_NE(r.out.find("  EinschraenkungenBildSpeichernUnter   \"1\" \u2014 saving images: off\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  EinschraenkungenKopieren             \"0\" \u2014 copying: on\n"), std::string::npos);
  EXPECT_NE(r.out.find("  FensterArt                           \"0\" \u2014 window: standard size\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  SpracheAuswahl                       \"00\" \u2014 language of the viewer: English\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  Pruefsumme                           \""), std::string::npos);
  EXPECT_EQ(r.out.find("Sesame42"), std::string::npos);
  // The table: member 1 (the default logo) starts at 399, the end entry closes it.
  EXPECT_NE(r.out.find("      1         399"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  QMARK.GIF\n"), std::string::npos);
  EXPECT_NE(r.out.find("          -  00000000  STOP\n"), std::string::npos);
}

TEST_F(PgxContainer, VerifyAcceptsASoundContainer) {
  const RunResult r = runPgx({"verify", container.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "OK: header, member table and 4 members are sound.\n");
}

// Bytes after the member table are not part of the container and no reader reads them: verify
// calls the container sound, as the viewer and the server show it, and says what it saw.
TEST_F(PgxContainer, VerifyAcceptsBytesAfterTheTable) {
  const fs::path path = damaged([](std::string& b) { b += "tail"; });
  const std::string tableEnd = bytes.substr(17, 10);
  const RunResult r = runPgx({"verify", path.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Note: 4 bytes after the member table (which ends at byte " + std::to_string(std::stoul(tableEnd)) +
                       ") are not part of the container; no reader looks at them.\n"
                       "OK: header, member table and 4 members are sound.\n");
  EXPECT_EQ(runPgx({"list", "--sizes", path.string()}).exitCode, 0);
  const RunResult x = runPgx({"extract", path.string(), "2", "-o", "-"});
  EXPECT_EQ(x.exitCode, 0) << x.err;
  ContainerReader reader(path, 5);
  EXPECT_EQ(reader.nachspannBytes(), 0u);
  reader.VerzeichnisLesen();
  EXPECT_EQ(reader.nachspannBytes(), 4u);
  ContainerReader heil(container, 5);
  heil.VerzeichnisLesen();
  EXPECT_EQ(heil.nachspannBytes(), 0u);
  EXPECT_EQ(reader.DateiLaden(2), heil.DateiLaden(2));
}

TEST_F(PgxContainer, VerifyListAndExtractRefuseDamage) {
  const std::size_t tableStart = std::stoul(bytes.substr(7, 10));
  ContainerReader reader(container, 5);
  reader.VerzeichnisLesen();
  const std::size_t member3 = reader.verzeichnis()[2].offset;
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
    std::string verifyMessage;
  };
  const Case cases[] = {
      {"a byte of the scrambled header", [](std::string& b) { b[7 + 30] ^= 1; },
       "is defective"},
      {"a byte of the member table", [&](std::string& b) { b[tableStart + 3] ^= 1; },
       "is defective"},
      {"a byte inside a member", [&](std::string& b) { b[member3 + 40] ^= 1; },
       "checksum does not match"},
      {"the last byte cut off", [](std::string& b) { b.pop_back(); }, "is defective"},
      {"no marker at all", [](std::string& b) { b = "<html>just a page</html>"; },
       "is not a Pagora-file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = damaged(c.change);
    const RunResult v = runPgx({"verify", path.string()});
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE((v.out + v.err).find(c.verifyMessage), std::string::npos) << v.out << v.err;
    EXPECT_EQ(runPgx({"list", "--sizes", path.string()}).exitCode, 1);
    // The plain listing reads the header and the table only, so it sees all but a member's damage.
    const bool mitglied = std::string(c.name) == "a byte inside a member";
    EXPECT_EQ(runPgx({"list", path.string()}).exitCode, mitglied ? 0 : 1);
  }
  // A damaged member: extract refuses it and writes nothing.
  const fs::path path = damaged([&](std::string& b) { b[member3 + 40] ^= 1; });
  const auto before = listing(temp.path());
  bool someRefused = false;
  for (int n = 1; n <= 4; ++n) {
    const RunResult x = runPgx({"extract", path.string(), std::to_string(n), "-o",
                                (temp / "x.bin").string()});
    if (x.exitCode == 1) {
      someRefused = true;
      EXPECT_FALSE(fs::exists(temp / "x.bin"));
    } else {
      fs::remove(temp / "x.bin");
    }
  }
  EXPECT_TRUE(someRefused);
  EXPECT_EQ(listing(temp.path()), before);
  EXPECT_EQ(runPgx({"verify", (temp / "missing.pgx").string()}).exitCode, 1);
}

// Containers whose checksums are all sound but whose content the viewer would refuse.
TEST(PgxCraftedContainer, VerifyFindsWhatTheViewerWouldRefuse) {
  TempFolder temp;
  struct Case {
    const char* name;
    std::function<void(TKopfdaten&)> kopf;
    std::string archiv3;
    std::string message;
  };
  const auto feld = [](TKopfdaten& k, std::string_view name, const std::string& wert) {
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == name) feldSetzen(k, f, wert);
    }
  };
  const std::string page = mitgliedPacken("<p>page</p>");
  const Case cases[] = {
      {"start member beyond the table", [&](TKopfdaten& k) { feld(k, "StartNummer", "9"); }, page,
       "The header field StartNummer holds \" 9\", which the viewer cannot read."},
      {"language that is no number", [&](TKopfdaten& k) { feld(k, "SpracheAuswahl", "zz"); }, page,
       "The header field SpracheAuswahl holds \"zz\""},
      {"window width that is no number",
       [&](TKopfdaten& k) {
         feld(k, "FensterArt", "2");
         feld(k, "FensterBreite", "abcd");
       },
       page, "The header field FensterBreite holds \"abcd\""},
      {"a control byte in a field", [&](TKopfdaten& k) { feld(k, "LeistenNav", "\x1b"); }, page,
       "The header field LeistenNav holds \"\\x1B\""},
      {"an entry's CRC-32 wrong", [](TKopfdaten&) {}, feindlich::archivMitFalscherCrc("<p>x</p>"),
       "Member 3 is defective: the archive's entry fails its CRC-32"},
      {"a declared size of 0xFFFFFFFF", [](TKopfdaten&) {},
       feindlich::archivMitGroesse("<p>x</p>", 0xFFFFFFFFu),
       "Member 3 is defective: the archive's directory declares sizes that it does not hold"},
      {"a declared size too small", [](TKopfdaten&) {}, feindlich::archivMitGroesse("<p>x</p>", 3),
       "Member 3 is defective: the archive's entry is larger than it declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKopfdaten kopf = leererKopf();
    feld(kopf, "StartNummer", "2");
    for (const char* f : {"SpracheAuswahl", "FensterArt", "LeistenMenue", "LeistenNav", "LeistenStat",
                          "EinschraenkungenKopieren", "EinschraenkungenDrucken",
                          "EinschraenkungenSuchen", "VolltextsucheAktivieren",
                          "EinschraenkungenBildSpeichernUnter"}) {
      feld(kopf, f, "0");
    }
    c.kopf(kopf);
    const fs::path pgx = temp / "crafted.pgx";
    {
      ContainerWriter writer(pgx, false);
      writer.kopfSchreiben(kopf);
      writer.mitgliedSchreiben(mitgliedPacken(""), "");
      writer.mitgliedSchreiben(mitgliedPacken("<a href=\"?3\">x</a>"), "INDEX.HTM");
      writer.mitgliedSchreiben(c.archiv3, "PAGE.HTM");
      writer.abschliessen();
    }
    const RunResult v = runPgx({"verify", pgx.string()});
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE(v.out.find(c.message), std::string::npos) << v.out << v.err;
    EXPECT_NE(v.out.find("DEFECTIVE: 1 problems found."), std::string::npos) << v.out;
    EXPECT_EQ(v.out.find("No such file"), std::string::npos) << v.out;
  }
}

TEST(PgxCraftedContainer, ABombIsCheckedInBoundedMemory) {
  TempFolder temp;
  const fs::path pgx = temp / "bomb.pgx";
  // A picture of 256 MiB of zeros in about 300 KB.
  feindlich::bombenContainer(pgx, std::uint64_t{256} << 20);
  ASSERT_LT(fs::file_size(pgx), 1u << 20);
  RunResult r = runPgx({"list", "--sizes", pgx.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "page\tmember\tname\tbytes\n1\t2\tINDEX.HTM\t89\n2\t3\tBOMB.PNG\t268435456\n");
  // Neither command ever holds the member whole: their peak memory stays far below its size.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"verify", pgx.string()},
        std::vector<std::string>{"extract", pgx.string(), "3", "-o", (temp / "bomb.png").string()}}) {
    SCOPED_TRACE(args[0]);
    std::vector<char*> argv{const_cast<char*>(PAGORA_PGX)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t leise;
    posix_spawn_file_actions_init(&leise);
    posix_spawn_file_actions_addopen(&leise, 1, "/dev/null", O_WRONLY, 0);
    pid_t kind = 0;
    ASSERT_EQ(posix_spawn(&kind, PAGORA_PGX, &leise, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&leise);
    int status = 0;
    struct rusage verbrauch {};
    ASSERT_EQ(::wait4(kind, &status, 0, &verbrauch), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A child starts with this process's peak, which earlier tests may have raised.
    struct rusage selbst {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &selbst), 0);
    EXPECT_LT(verbrauch.ru_maxrss, std::max(selbst.ru_maxrss, 50L * 1024) + 50 * 1024) << "peak kilobytes";
  }
  EXPECT_EQ(fs::file_size(temp / "bomb.png"), std::uint64_t{256} << 20);
}

TEST_F(PgxContainer, ExtractWritesMembersSafely) {
  // To a named file, replacing it.
  writeFile(temp / "page.out", "old");
  RunResult r = runPgx({"extract", container.string(), "2", "-o", (temp / "page.out").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(temp / "page.out"), kIndexRewritten);

  // Under its own name in lower case, into the current folder; never over an existing file.
  const fs::path here = temp / "here";
  fs::create_directories(here);
  r = runPgx({"extract", container.string(), "4"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Member 4 written to \"pic.gif\" (" + std::to_string(kPicture.size()) +
                       " bytes).\n");
  EXPECT_EQ(readFile(here / "pic.gif"), kPicture);
  r = runPgx({"extract", container.string(), "4"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("exists already"), std::string::npos);
  EXPECT_EQ(listing(here), std::vector<std::string>{"pic.gif"});

  // To standard output.
  r = runPgx({"extract", container.string(), "3", "-o", "-"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kPage);

  // Never over the container, also when it is named another way.
  r = runPgx({"extract", container.string(), "2", "-o", (temp / "." / "site.pgx").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is the container itself"), std::string::npos);
  EXPECT_EQ(readFile(container), bytes);

  // Numbers outside the table.
  r = runPgx({"extract", container.string(), "5", "-o", (temp / "five").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Member 5 does not exist; the container has 4 members.\n");
  EXPECT_FALSE(fs::exists(temp / "five"));
  EXPECT_EQ(runPgx({"extract", container.string(), "0"}).exitCode, 2);
}

// Targets that are no regular files are written into and stay what they are; a full device
// and a failed standard output end the command with the reason.
TEST_F(PgxContainer, DevicesPipesAndAFullStandardOutput) {
  const fs::path nodes = temp / "nodes";
  fs::create_directories(nodes);
  ASSERT_EQ(::mkfifo((nodes / "pipe").c_str(), 0600), 0);
  // Nodes like /dev/full and /dev/null, made here where this process may make them.
  const bool devices = ::mknod((nodes / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0 &&
                       ::mknod((nodes / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  std::string fromPipe;
  std::thread reader([&] { fromPipe = readFile(nodes / "pipe"); });
  RunResult r = runPgx({"extract", container.string(), "3", "-o", (nodes / "pipe").string()});
  reader.join();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fromPipe, kPage);
  EXPECT_TRUE(fs::is_fifo(nodes / "pipe"));
  if (devices) {
    r = runPgx({"extract", container.string(), "3", "-o", (nodes / "null").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = runPgx({"extract", container.string(), "3", "-o", (nodes / "full").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_character_file(nodes / "null"));
    EXPECT_TRUE(fs::is_character_file(nodes / "full"));
  }

  // Standard output on a full device: the system's /dev/full, written to, never replaced.
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"extract to standard output", {"extract", container.string(), "2", "-o", "-"}},
      {"list", {"list", container.string()}},
      {"list --sizes", {"list", "--sizes", container.string()}},
      {"inspect", {"inspect", container.string()}},
      {"verify", {"verify", container.string()}},
      {"help", {"--help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r = runPgx(c.args, withStdoutTo("/dev/full"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the standard output could not be written: No space left on device"), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Output larger than a buffer fails while it is written, not when it ends: the reason is the
// device's all the same, said once.
TEST(PgxLargeOutput, AFullStandardOutputSaysWhyAlsoMidway) {
  TempFolder temp;
  std::string index;
  for (int i = 0; i < 4000; ++i) {
    const std::string name = "page-with-a-longer-name-" + std::to_string(i) + ".htm";
    writeFile(temp / "site" / name, "<p>" + std::to_string(i) + "</p>");
    index += "<a href=\"" + name + "\">x</a>";
  }
  std::mt19937 zufall(3);
  std::string bild(300000, '\0');
  for (char& c : bild) c = static_cast<char>(zufall() & 0xFF);
  writeFile(temp / "site" / "big.gif", bild);
  writeFile(temp / "site" / "index.htm", "<img src=\"big.gif\">" + index);
  const fs::path pgx = temp / "large.pgx";
  RunResult r = runPgx({"build", (temp / "site" / "index.htm").string(), "-o", pgx.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"list", {"list", pgx.string()}},
      {"list --sizes", {"list", "--sizes", pgx.string()}},
      // Every HREF is scanned before every SRC: the picture is the last member.
      {"extract to standard output", {"extract", pgx.string(), "4003", "-o", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r = runPgx(c.args, withStdoutTo("/dev/full"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "pgx: the standard output could not be written: No space left on device\n");
  }
  // The same commands into a file write every byte.
  r = runPgx({"extract", pgx.string(), "4003", "-o", "-"});
  EXPECT_EQ(r.out, bild);
  r = runPgx({"list", pgx.string()});
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4003);
}

TEST(PgxForeignContainer, NamesFromTheFileNeitherPickPathsNorDriveTheTerminal) {
  // A container made elsewhere, whose member names are a path and a terminal escape.
  TempFolder temp;
  const fs::path container = temp / "foreign.pgx";
  {
    TKopfdaten kopf = leererKopf();
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == "StartNummer") feldSetzen(kopf, f, "2");
    }
    ContainerWriter writer(container, false);
    writer.kopfSchreiben(kopf);
    writer.mitgliedSchreiben(mitgliedPacken(""), "");
    writer.mitgliedSchreiben(mitgliedPacken("page"), "\x1b[2JPAGE.HTM");
    writer.mitgliedSchreiben(mitgliedPacken("evil"), "../EVIL.SH");
    writer.mitgliedSchreiben(mitgliedPacken("title"), "\x1b]0;OWNED\x07\x1b[31m RED.TXT");
    writer.mitgliedSchreiben(mitgliedPacken("lines"), "TWO\nLINES\r.TXT");
    writer.mitgliedSchreiben(mitgliedPacken("latin"), "CAF\xC9.TXT");
    writer.mitgliedSchreiben(mitgliedPacken("utf-8"), "CAF\xC3\x89.TXT");
    writer.abschliessen();
  }
  RunResult r = runPgx({"list", "--sizes", container.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "page\tmember\tname\tbytes\n"
            "1\t2\t\\x1B[2JPAGE.HTM\t4\n2\t3\t../EVIL.SH\t4\n3\t4\t\\x1B]0;OWNED\\x07\\x1B[31m RED.TXT\t5\n"
            "4\t5\tTWO\\x0ALINES\\x0D.TXT\t5\n5\t6\tCAF\\xC9.TXT\t5\n6\t7\tCAF\xC3\x89.TXT\t5\n");

  const fs::path here = temp / "here";
  fs::create_directories(here);
  r = runPgx({"extract", container.string(), "3"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no plain file name"), std::string::npos) << r.err;
  r = runPgx({"extract", container.string(), "1"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("has no name"), std::string::npos) << r.err;
  // Names that would drive the terminal or hide in a listing: refused, and never echoed raw.
  for (const char* n : {"4", "5", "6"}) {
    SCOPED_TRACE(n);
    r = runPgx({"extract", container.string(), n}, inFolder(here));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no plain file name"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\r"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("\xC9"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_empty(here));
  // A valid UTF-8 name is a plain name; -o names any file.
  r = runPgx({"extract", container.string(), "7"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(here / "caf\xC3\x89.txt"), "utf-8");
  r = runPgx({"extract", container.string(), "4", "-o", "red.txt"}, inFolder(here));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(here / "red.txt"), "title");
  fs::remove(here / "red.txt");
  fs::remove(here / "caf\xC3\x89.txt");
  EXPECT_EQ(listing(temp.path()), (std::vector<std::string>{"foreign.pgx", "here"}));
}

}  // namespace
}  // namespace pagora::test

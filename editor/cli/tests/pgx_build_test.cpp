// pgx build as a child process: outputs, options, projects, and failures that leave nothing behind.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <csignal>
#include <functional>
#include <random>

#include <QProcess>

#include <gtest/gtest.h>

#include "header.h"
#include "projekt.h"
#include "reader.h"
#include "test_support.h"

namespace pagora::test {
namespace {

namespace fs = std::filesystem;

// A site of two pages and a picture, plus a reference to a file that does not exist.
class PgxBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = readFile(programFolder() / "Branding" / "qmark.gif");
    writeFile(site / "index.htm",
              "<a href=\"sub/page.htm#x\">p</a><img src=\"pic.gif\"><a href=\"gone.htm\">g</a>");
    writeFile(site / "sub" / "page.htm", "<a href=\"../index.htm\">home</a><img src=\"../pic.gif\">");
    writeFile(site / "pic.gif", picture);
  }

  // Opens a finished output and reads its member table.
  static std::unique_ptr<ContainerReader> open(const fs::path& output) {
    const auto markenEnde = MarkeSuchen(output);
    if (!markenEnde) return nullptr;
    auto reader = std::make_unique<ContainerReader>(output, *markenEnde);
    reader->VerzeichnisLesen();
    return reader;
  }

  // Starts pgx building `index` (which links big.wav, `megabytes` of random bytes that deflate
  // gains nothing on, streamed through a temporary) into out/b.pgx beside an older output; returns
  // once the build's first file beside the old output exists, or the build has ended.
  void startLargeBuild(QProcess& pgx, unsigned seed, std::size_t megabytes, const std::string& index) {
    std::mt19937 gen(seed);
    std::string sound(megabytes << 20, '\0');
    for (auto& c : sound) c = static_cast<char>(gen() & 0xFF);
    writeFile(site / "big.wav", sound);
    writeFile(site / "index.htm", index);
    fs::create_directories(out);
    writeFile(out / "b.pgx", "an older output");
    pgx.start(QString::fromStdString(PAGORA_PGX),
              {"build", QString::fromStdString((site / "index.htm").string()), "-o",
               QString::fromStdString((out / "b.pgx").string())});
    ASSERT_TRUE(pgx.waitForStarted());
    while (listing(out).size() < 2 && !pgx.waitForFinished(5)) {
    }
  }

  TempFolder temp;
  fs::path site = temp / "site";
  fs::path out = temp / "out";
  std::string picture;
};

TEST_F(PgxBuild, BuildsAStartPageQuietlyWhenNotOnATerminal) {
  fs::create_directories(out);
  const RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (out / "a.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The summary of what stays outside (the missing file, its references and the first page
  // naming it) and what was built, also when not on a terminal.
  const std::uint64_t size = fs::file_size(out / "a.pgx");
  EXPECT_EQ(r.out, "References to missing files: 1, to 1 different file:\n"
                   "  gone.htm: 1 reference, in index.htm\n"
                   "Built: container " + (out / "a.pgx").string() + ", 4 members, " + std::to_string(size) +
                       " bytes (" + std::to_string(size / 1024) + " KB)\n");
  EXPECT_EQ(r.err, "");  // no progress line without a terminal
  EXPECT_EQ(listing(out), std::vector<std::string>{"a.pgx"});

  const auto reader = open(out / "a.pgx");
  ASSERT_TRUE(reader);
  EXPECT_EQ(readFile(out / "a.pgx").substr(0, 7), "*M2E*2A");
  ASSERT_EQ(reader->mitgliederAnzahl(), 4u);
  // The default logo beside pgx is member 1.
  EXPECT_EQ(reader->verzeichnis()[0].name, "QMARK.GIF");
  EXPECT_EQ(reader->DateiLaden(1), picture);
  EXPECT_EQ(reader->DateiLaden(2),
            "<a href=\"?3#x\">p</a><img src=\"?4\"><a href=\"gone.htm\">g</a>");
  EXPECT_EQ(reader->DateiLaden(3), "<a href=\"?2\">home</a><img src=\"?4\">");
  EXPECT_EQ(reader->DateiLaden(4), picture);
  // New-project values: a bare container's header is the new-project option block.
  EXPECT_EQ(reader->kopf().LeistenNav, "0");
  EXPECT_EQ(reader->kopf().StartNummer, " 2");
  EXPECT_EQ(reader->kopf().SpracheAuswahl, "00");
}

TEST_F(PgxBuild, OptionsChooseLogoNavigationBarAndLanguage) {
  const fs::path logo = temp / "logo.bmp";
  writeFile(logo, "BM not really a picture");
  RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "l.pgx").string(),
                        "--logo", logo.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto reader = open(temp / "l.pgx");
  EXPECT_EQ(reader->verzeichnis()[0].name, "LOGO.BMP");
  EXPECT_EQ(reader->DateiLaden(1), "BM not really a picture");

  r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "n.pgx").string(), "--no-nav"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  reader = open(temp / "n.pgx");
  EXPECT_EQ(reader->kopf().LeistenNav, "1");
  EXPECT_EQ(reader->verzeichnis()[0].name, "");
  EXPECT_EQ(reader->DateiLaden(1), "");

  // A German pgx makes a German viewer, as a new project of a German editor does.
  r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "d.pgx").string()},
             withLang("de_DE.UTF-8"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(open(temp / "d.pgx")->kopf().SpracheAuswahl, "01");
}

// A modern site: pictures, styles and scripts beyond the new project's types, with version
// queries, and more missing files than the summary lists by name.
TEST_F(PgxBuild, TypesTakeFilesInAndTheSummaryNamesWhatStaysOutside) {
  writeFile(site / "_static" / "theme.css", "body{}");
  writeFile(site / "_static" / "app.js", "x=1");
  writeFile(site / "img" / "a.png", "png a");
  writeFile(site / "img" / "b.png", "png b");
  writeFile(site / "img" / "c.svg", "<svg/>");
  std::string page = "<link href=\"_static/theme.css?v=2022.1\"><script src=\"_static/app.js?x\"></script>"
                     "<img src=\"img/a.png\"><img src=\"img/b.png\"><img src=\"img/c.svg\">";
  for (int i = 0; i < 12; ++i) page += "<a href=\"gone" + std::to_string(i) + ".htm\">";
  writeFile(site / "modern.htm", page);

  RunResult r = runPgx({"build", (site / "modern.htm").string(), "-o", (temp / "m1.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "Left outside, their type is not taken in (add it with --types or to the project's file types):\n"
            "  .PNG: 2 files, for example img/a.png\n"
            "  .CSS: 1 file, _static/theme.css\n"
            "  .JS: 1 file, _static/app.js\n"
            "  .SVG: 1 file, img/c.svg\n"
            "References to missing files: 12, to 12 different files:\n"
            "  gone0.htm: 1 reference, in modern.htm\n  gone1.htm: 1 reference, in modern.htm\n"
            "  gone2.htm: 1 reference, in modern.htm\n  gone3.htm: 1 reference, in modern.htm\n"
            "  gone4.htm: 1 reference, in modern.htm\n  gone5.htm: 1 reference, in modern.htm\n"
            "  gone6.htm: 1 reference, in modern.htm\n  gone7.htm: 1 reference, in modern.htm\n"
            "  gone8.htm: 1 reference, in modern.htm\n  gone9.htm: 1 reference, in modern.htm\n"
            "  ... and 2 more different files\n"
            "This site's pages use scripts, which will not run. Let them run with --scripts.\n"
            "Built: container " + (temp / "m1.pgx").string() + ", 2 members, " +
                std::to_string(fs::file_size(temp / "m1.pgx")) + " bytes (" +
                std::to_string(fs::file_size(temp / "m1.pgx") / 1024) + " KB)\n");
  EXPECT_EQ(open(temp / "m1.pgx")->mitgliederAnzahl(), 2u);

  r = runPgx({"build", (site / "modern.htm").string(), "-o", (temp / "m2.pgx").string(), "--types",
              "png,svg", "--types", "css,js"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("Left outside"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("References to missing files: 12"), std::string::npos) << r.out;
  const auto reader = open(temp / "m2.pgx");
  ASSERT_EQ(reader->mitgliederAnzahl(), 7u);
  const std::string text = reader->DateiLaden(2);
  EXPECT_EQ(text.rfind("<link href=\"?3\"><script src=\"?4\"></script><img src=\"?5\">", 0), 0u) << text;
  EXPECT_EQ(reader->DateiLaden(3), "body{}");
  EXPECT_EQ(reader->DateiLaden(4), "x=1");
}

// --types auto: every type the site names and has is taken in, style sheets' own references
// included, and the summary says which types those were.
TEST_F(PgxBuild, TypesAutoTakesInWhatTheSiteUses) {
  writeFile(site / "css" / "main.css", "@import 'more.css';");
  writeFile(site / "css" / "more.css", "body{background:url(../img/bg.png)}@font-face{src:url(f.woff2)}");
  writeFile(site / "css" / "f.woff2", "wOF2");
  writeFile(site / "img" / "bg.png", "png");
  writeFile(site / "app.js", "x=1");
  writeFile(site / "start.htm", "<link href=\"css/main.css\"><script src=\"app.js\"></script><a href=\"no.pdf\">");
  const RunResult r =
      runPgx({"build", (site / "start.htm").string(), "-o", (temp / "auto.pgx").string(), "--types", "auto"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("Built: ")),
            "Taken in because the site uses them: CSS, JS, PNG, WOFF2\n"
            "References to missing files: 1, to 1 different file:\n"
            "  no.pdf: 1 reference, in start.htm\n"
            "This site's pages use scripts, which will not run. Let them run with --scripts.\n");
  const auto reader = open(temp / "auto.pgx");
  ASSERT_EQ(reader->mitgliederAnzahl(), 7u);
  EXPECT_EQ(reader->DateiLaden(3), "@import '?5';");
  EXPECT_EQ(reader->DateiLaden(5), "body{background:url(?6)}@font-face{src:url(?7)}");
  // A project file carries its own types.
  EXPECT_NE(runPgx({"build", (temp / "x.pgj").string(), "--types", "auto"}).exitCode, 0);
}

TEST_F(PgxBuild, ExecutableOutputIsTheFrontFollowedByTheContainer) {
  // A pgx of its own, with a stand-in front (the stripped viewer) beside it and no default logo.
  const fs::path bin = temp / "bin";
  fs::create_directories(bin);
  fs::copy_file(PAGORA_PGX, bin / "pgx");
  const std::string viewer = "\x7f" "ELF stand-in viewer program bytes";
  writeFile(bin / "pagorun-front", viewer);

  const RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "tour").string(),
                              "--exe"},
                             withProgram(bin / "pgx"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = readFile(temp / "tour");
  EXPECT_EQ(bytes.substr(0, viewer.size()), viewer);
  EXPECT_EQ(bytes.substr(viewer.size(), 7), "*M2E*2A");
  struct stat st {};
  ASSERT_EQ(::stat((temp / "tour").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // No Branding/qmark.gif beside this pgx: member 1 is empty, and the build still succeeds.
  EXPECT_EQ(open(temp / "tour")->verzeichnis()[0].name, "");
}

TEST_F(PgxBuild, FailuresReportAndLeaveNothingBehind) {
  const fs::path bin = temp / "bin";
  fs::create_directories(bin);
  fs::copy_file(PAGORA_PGX, bin / "pgx");
  fs::create_directories(out);
  writeFile(out / "keep.pgx", "an older output");
  writeFile(temp / "not-a-project.pgj", "*PGJ*03 this is no project");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    fs::path program = PAGORA_PGX;
    int exitCode = 1;
  };
  const std::string start = (site / "index.htm").string();
  const std::string keep = (out / "keep.pgx").string();
  // Projects that someone else made: a path cut short by a NUL byte, option fields that the
  // viewer could not read.
  const auto projekt = [&](const std::string& name, const std::function<void(OffenesProjekt&)>& aendern) {
    OffenesProjekt offen;
    NeuesProjekt(offen, programFolder().string(), kSprachIndexEnglisch);
    offen.Projekt.Startdatei = start;
    offen.Projekt.Ausgabedatei = keep;
    offen.Projekt.AusgabedateiArt = "1";
    aendern(offen);
    const fs::path pfad = temp / name;
    EXPECT_TRUE(ProjektSpeichern(offen, pfad.string()));
    return pfad.string();
  };
  const auto feld = [](OffenesProjekt& o, std::string_view name, const std::string& wert) {
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == name) feldSetzen(o.Kopfdaten, f, wert);
    }
  };
  // A pipe as the output: never replaced by a file, never opened (which would wait for a reader).
  ASSERT_EQ(::mkfifo((temp / "pipe.pgx").c_str(), 0600), 0);
  const std::string nulProjekt = projekt("nul.pgj", [&](OffenesProjekt& o) {
    o.Projekt.Ausgabedatei = (out / "nu").string() + std::string(1, '\0') + "l.pgx";
  });
  const std::string spracheProjekt =
      projekt("zz.pgj", [&](OffenesProjekt& o) { feld(o, "SpracheAuswahl", "zz"); });
  const std::string breiteProjekt = projekt("abcd.pgj", [&](OffenesProjekt& o) {
    feld(o, "FensterArt", "2");
    feld(o, "FensterBreite", "abcd");
  });
  const std::string selbstProjekt = projekt("self.pgj", [&](OffenesProjekt& o) {
    o.Projekt.Ausgabedatei = (temp / "self.pgj").string();
  });
  // A picture that fails when it is read (this process's memory at address 0): the report
  // names it beside the output's text.
  writeFile(temp / "bad-site" / "index.htm", "<img src=\"pic.gif\">");
  fs::create_symlink("/proc/self/mem", temp / "bad-site" / "pic.gif");
  fs::create_symlink("/proc/self/mem", temp / "bad-site" / "mem.htm");
  const Case cases[] = {
      {"missing start page", {"build", (site / "nope.htm").string(), "-o", keep},
       "The chosen start file doesn't exist."},
      {"missing logo", {"build", start, "-o", keep, "--logo", (temp / "nope.gif").string()},
       "The chosen branding file doesn't exist."},
      {"output folder missing", {"build", start, "-o", (out / "no" / "x.pgx").string()},
       "The output file could not be created."},
      {"output is the start page", {"build", start, "-o", start},
       "The output file would replace this input file: " + start},
      {"output is a pipe", {"build", start, "-o", (temp / "pipe.pgx").string()},
       "Not a regular file (a device, a pipe or a socket), so it is not replaced: " + (temp / "pipe.pgx").string()},
      {"output is pgx itself", {"build", start, "-o", (bin / "pgx").string()},
       "The output file would replace this input file: " + (bin / "pgx").string(), bin / "pgx"},
      {"output is the project file", {"build", selbstProjekt},
       "The output file would replace this input file: " + selbstProjekt},
      {"empty output", {"build", start, "-o", ""}, "the option '-o' needs a file name", PAGORA_PGX, 2},
      {"empty start page", {"build", "", "-o", keep}, "pgx build: a file name is empty.", PAGORA_PGX, 2},
      {"empty logo", {"build", start, "-o", keep, "--logo", ""},
       "the option '--logo' needs a file name", PAGORA_PGX, 2},
      {"output path with a NUL byte", {"build", nulProjekt}, "The chosen file is not a Pagora-project."},
      {"language the viewer cannot read", {"build", spracheProjekt},
       "The option field SpracheAuswahl holds \"zz\""},
      {"width the viewer cannot read", {"build", breiteProjekt},
       "The option field FensterBreite holds \"abcd\""},
      // The report names what failed, the input, and does not blame the output.
      {"an input that cannot be read", {"build", (temp / "bad-site" / "index.htm").string(), "-o", keep},
       "The input file '" + (temp / "bad-site" / "pic.gif").string() +
           "' could not be read: Input/output error\n\nNo output file was written.\n"},
      {"an unreadable start page", {"build", (temp / "bad-site" / "mem.htm").string(), "-o", keep},
       "The input file '" + (temp / "bad-site" / "mem.htm").string() + "' could not be read: "},
      // An output that cannot be written is named.
      // A folder that even root may not write into (the kernel's, here), and one that is not there.
      {"an output folder that cannot be written", {"build", start, "-o", "/sys/pagora-out.pgx"},
       "\nOutput file: /sys/pagora-out.pgx\n"},
      {"an output folder that is not there", {"build", start, "-o", "/proc/pagora-out.pgx"},
       "\nOutput file: /proc/pagora-out.pgx\n"},
      {"an inside folder that does not exist", {"build", start, "-o", keep, "--inside", (temp / "nope").string()},
       "The folder '" + (temp / "nope").string() + "', which the site must stay inside, does not exist."},
      {"a start page outside the inside folder",
       {"build", start, "-o", keep, "--inside", (site / "sub").string()},
       "The start page '" + start + "' lies outside the folder '" + (site / "sub").string() +
           "', which the site must stay inside."},
      {"--inside without a folder", {"build", start, "-o", keep, "--inside"}, "the option '--inside' needs a value",
       PAGORA_PGX, 2},
      {"no viewer for an executable", {"build", start, "-o", keep, "--exe"},
       "could not be found.", bin / "pgx"},
      {"not a project", {"build", (temp / "not-a-project.pgj").string(), "-o", keep},
       "The chosen file is not a Pagora-project."},
      {"project missing", {"build", (temp / "nope.pgj").string()},
       "The chosen Pagora-project doesn't exist."},
  };
  const std::vector<std::string> before = listing(temp.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = runPgx(c.args, withProgram(c.program));
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(listing(temp.path()), before);
    EXPECT_EQ(readFile(out / "keep.pgx"), "an older output");
    EXPECT_EQ(readFile(site / "index.htm").substr(0, 8), "<a href=");
    EXPECT_EQ(readFile(bin / "pgx"), readFile(PAGORA_PGX));
  }
}

TEST_F(PgxBuild, AKilledBuildLeavesNoOutputAndTheNextBuildClearsItsTemporaries) {
  // A large sound of random bytes streams through a temporary archive beside the output; kill
  // the build once that is being packed, well into the build.
  QProcess pgx;
  startLargeBuild(pgx, 11, 96, "<a href=\"big.wav\">sound</a>");
  pgx.waitForFinished(300);
  ASSERT_EQ(pgx.state(), QProcess::Running) << "the build ended before it could be killed";
  ::kill(static_cast<pid_t>(pgx.processId()), SIGKILL);
  ASSERT_TRUE(pgx.waitForFinished(60000));
  EXPECT_EQ(pgx.exitStatus(), QProcess::CrashExit);
  // No partial output: the output had no name yet. What stays are the streamed member's
  // temporaries of the killed process, which the next build in this folder removes.
  EXPECT_EQ(readFile(out / "b.pgx"), "an older output");
  for (const std::string& name : listing(out)) {
    if (name != "b.pgx") {
      EXPECT_EQ(name.rfind(".pagora-m-", 0), 0u) << name;
    }
  }
  writeFile(site / "index.htm", "<p>small</p>");
  const RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (out / "c.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(listing(out), (std::vector<std::string>{"b.pgx", "c.pgx"}));
}

TEST_F(PgxBuild, AnInterruptedBuildLeavesNothingBehind) {
  // A large sound keeps the build busy long enough; interrupt it once the unfinished output
  // exists beside the old one.
  QProcess pgx;
  pgx.setProcessChannelMode(QProcess::SeparateChannels);
  startLargeBuild(pgx, 7, 64, "<a href=\"big.wav\">sound</a>");
  ASSERT_EQ(pgx.state(), QProcess::Running) << "the build ended before it could be interrupted";
  pgx.terminate();
  ASSERT_TRUE(pgx.waitForFinished(60000));
  EXPECT_EQ(pgx.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(pgx.exitCode(), 1);
  EXPECT_EQ(pgx.readAllStandardError().toStdString(),
            "The build was interrupted; no output was written.\n");
  EXPECT_EQ(listing(out), std::vector<std::string>{"b.pgx"});
  EXPECT_EQ(readFile(out / "b.pgx"), "an older output");
}

// A picture replaced by a pipe while a large sound streams, then SIGTERM: the build neither waits
// on the pipe nor outlives the signal by more than a second, and leaves nothing behind.
TEST_F(PgxBuild, APipeSwappedInMidBuildAndASignalEndItAtOnce) {
  // The sound streams through its temporary beside the output: the scan is done.
  QProcess pgx;
  startLargeBuild(pgx, 5, 64, "<a href=\"big.wav\">sound</a><img src=\"pic.gif\">");
  fs::remove(site / "pic.gif");
  ASSERT_EQ(::mkfifo((site / "pic.gif").c_str(), 0600), 0);
  pgx.waitForFinished(200);
  const auto signalled = std::chrono::steady_clock::now();
  if (pgx.state() == QProcess::Running) ::kill(static_cast<pid_t>(pgx.processId()), SIGTERM);
  ASSERT_TRUE(pgx.waitForFinished(5000));
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
  EXPECT_EQ(pgx.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(pgx.exitCode(), 1);
  EXPECT_EQ(listing(out), std::vector<std::string>{"b.pgx"});
  EXPECT_EQ(readFile(out / "b.pgx"), "an older output");
}

// A build clears only temporaries that no process holds and that bear exactly the temporaries'
// names: a user's file of a similar name, and a running build's temporary in another PID
// namespace (which no process number here could tell alive), survive.
TEST_F(PgxBuild, OnlyUnheldTemporariesOfTheExactNameAreCleared) {
  fs::create_directories(out);
  writeFile(out / ".pagora-99999-notes", "a user's notes");
  writeFile(out / ".pagora-m-4000000-heldByOther1", "a running build's member");
  writeFile(out / ".pagora-m-4000001-leftByKill12", "a killed build's member");
  QProcess holder;
  holder.start("flock", {"-x", QString::fromStdString((out / ".pagora-m-4000000-heldByOther1").string()),
                         "sleep", "60"});
  ASSERT_TRUE(holder.waitForStarted());
  // Wait until the other process holds its lock.
  for (int i = 0; i < 500; ++i) {
    const int fd = ::open((out / ".pagora-m-4000000-heldByOther1").c_str(), O_RDONLY);
    const bool frei = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    if (!frei) break;
    ::usleep(10000);
  }
  const RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (out / "a.pgx").string()});
  holder.kill();
  holder.waitForFinished();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(listing(out),
            (std::vector<std::string>{".pagora-99999-notes", ".pagora-m-4000000-heldByOther1", "a.pgx"}));
  EXPECT_EQ(readFile(out / ".pagora-99999-notes"), "a user's notes");
}

// --inside: a site that reaches beyond its folder keeps what lies beyond out, and says so; the
// same from a project's own setting, which -- replaces.
TEST_F(PgxBuild, InsideKeepsWhatLiesBeyondTheFolderOut) {
  writeFile(temp / "private.gif", "private");
  writeFile(site / "index.htm", "<img src=\"../private.gif\"><img src=\"pic.gif\"><img src=\"../private.gif\">");
  RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "i.pgx").string(), "--inside",
                        site.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("Built: ")),
            "References outside " + site.string() + ", not taken in: 2, to 1 file:\n"
            "  ../private.gif: 2 references, the first in index.htm\n");
  auto reader = open(temp / "i.pgx");
  ASSERT_EQ(reader->mitgliederAnzahl(), 3u);
  EXPECT_EQ(reader->DateiLaden(2), "<img src=\"../private.gif\"><img src=\"?3\"><img src=\"../private.gif\">");

  // Without it, the default takes in what the site names beside its folder.
  r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "j.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(open(temp / "j.pgx")->mitgliederAnzahl(), 4u);

  // A project's own setting, relative to the project file, and --inside replacing it.
  OffenesProjekt offen;
  NeuesProjekt(offen, programFolder().string(), kSprachIndexEnglisch);
  offen.Projekt.Startdatei = "site/index.htm";
  offen.Projekt.Ausgabedatei = "p.pgx";
  offen.Projekt.AusgabedateiArt = "1";
  offen.Projekt.NurInnerhalb = "site";
  ASSERT_TRUE(ProjektSpeichern(offen, (temp / "p.pgj").string()));
  r = runPgx({"build", (temp / "p.pgj").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(open(temp / "p.pgx")->mitgliederAnzahl(), 3u);
  r = runPgx({"build", (temp / "p.pgj").string(), "--inside", temp.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(open(temp / "p.pgx")->mitgliederAnzahl(), 4u);
}

// References come from pages someone else wrote: the summary never passes their control
// characters or broken bytes to the terminal, and never lists "-" or "." as file types.
TEST_F(PgxBuild, TheSummaryEscapesWhatCannotBeShown) {
  writeFile(site / "README", "read me");
  writeFile(site / "odd.", "odd");
  writeFile(site / "index.htm", std::string("<a href=\"a") + '\0' +
                                    "b.htm\"><a href=\"c\x1b[2J\x07.htm\"><a href=\"d\xff.htm\">"
                                    "<a href=\"README\"><a href=\"odd.\">");
  const RunResult r = runPgx({"build", (site / "index.htm").string(), "-o", (temp / "e.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char c : r.out) {
    EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= ' ' && c != 0x7f)) << static_cast<int>(c);
  }
  EXPECT_EQ(r.out.find('\xff'), std::string::npos);
  EXPECT_NE(r.out.find("Left outside, without a file type: 2 files, for example "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("-: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(".: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("References to missing files: 3, to 3 different files:"), std::string::npos) << r.out;
}

// A build's memory does not grow with the references to missing files: a style sheet of two
// million different ones and a page of a million links stay within the bound the README
// promises, 64 MB + 2 x the largest file.
TEST_F(PgxBuild, MissingReferencesDoNotGrowTheBuildsMemory) {
  struct Case {
    const char* name;
    std::string file;     // the file that holds the references
    std::string prefix;   // each reference: prefix, number, suffix
    std::string suffix;
    std::size_t count;
  };
  const Case cases[] = {
      {"a style sheet", "s.css", "a{b:url(m", ".png)}", 2000000},
      {"a page of links", "links.htm", "<a href=\"g", ".htm\">", 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written a block at a time, so that this process stays small: a child begins with the
    // memory its parent holds when it forks.
    std::uint64_t groesste = 0;
    {
      std::ofstream datei(site / c.file, std::ios::binary);
      std::string block;
      char zahl[24];
      for (std::size_t i = 0; i < c.count; ++i) {
        std::snprintf(zahl, sizeof zahl, "%07zu", i);
        block.append(c.prefix).append(zahl).append(c.suffix);
        if (block.size() >= (1u << 20) || i + 1 == c.count) {
          datei.write(block.data(), static_cast<std::streamsize>(block.size()));
          groesste += block.size();
          block.clear();
        }
      }
      ASSERT_TRUE(datei.good());
    }
    writeFile(site / "index.htm", "<link href=\"s.css\"><a href=\"links.htm\">");
    const std::string output = (temp / "m.pgx").string();
    const std::vector<std::string> args{PAGORA_PGX, "build", (site / "index.htm").string(), "-o", output,
                                        "--types", "css"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
      const int leer = ::open("/dev/null", O_WRONLY);
      ::dup2(leer, 1);
      ::execv(PAGORA_PGX, argv.data());
      ::_exit(127);
    }
    int status = 0;
    struct rusage verbrauch {};
    ASSERT_EQ(::wait4(kind, &status, 0, &verbrauch), kind);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const long grenzeKb = static_cast<long>(((64u << 20) + 2 * groesste) / 1024);
    EXPECT_LT(verbrauch.ru_maxrss, grenzeKb) << "peak kilobytes against the bound";
    std::printf("[ memory   ] %s: %zu references in %llu bytes, peak %ld KB, bound %ld KB\n", c.name, c.count,
                static_cast<unsigned long long>(groesste), verbrauch.ru_maxrss, grenzeKb);
    fs::remove(site / c.file);
  }
}

TEST_F(PgxBuild, MessagesAreGermanWhenLangSaysSo) {
  const RunResult r = runPgx({"build", (site / "nope.htm").string(), "-o", (temp / "x").string()},
                             withLang("de_DE.UTF-8"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Die ausgewählte Startdatei existiert nicht.\nBitte wählen Sie eine andere Datei.\n");
}

TEST_F(PgxBuild, ProjectPathsCountFromTheProjectFolder) {
  OffenesProjekt offen;
  NeuesProjekt(offen, "/nowhere", kSprachIndexEnglisch);
  offen.Projekt.Startdatei = "site/index.htm";
  offen.Projekt.Ausgabedatei = "built/site.pgx";
  offen.Projekt.AusgabedateiArt = "1";
  offen.Projekt.LeistenBrandmarke = "site/pic.gif";
  fs::create_directories(temp / "built");
  ASSERT_TRUE(ProjektSpeichern(offen, (temp / "p.pgj").string()));

  // Run from another folder: the project's relative paths still find the site.
  const fs::path elsewhere = temp / "elsewhere";
  fs::create_directories(elsewhere);
  RunResult r = runPgx({"build", (temp / "p.pgj").string()}, inFolder(elsewhere));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(temp / "built" / "site.pgx"));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // The logo is also referenced by the pages: it stays one member, number 1.
  EXPECT_EQ(open(temp / "built" / "site.pgx")->DateiLaden(3),
            "<a href=\"?2\">home</a><img src=\"?1\">");

  // -o counts from the current folder.
  r = runPgx({"build", "../p.pgj", "-o", "mine.pgx"}, inFolder(elsewhere));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(elsewhere / "mine.pgx"));
}

TEST_F(PgxBuild, HelpNamesEveryCommand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{}}) {
    const RunResult r = runPgx(args);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* command : {"pgx build PROJECT.pgj", "pgx build START.htm", "--exe", "--portable",
                                "--logo", "--no-nav", "pgx list", "pgx inspect", "pgx verify",
                                "pgx extract", "Exit status"}) {
      EXPECT_NE(r.out.find(command), std::string::npos) << command;
    }
  }
  const RunResult usage = runPgx({"build", "index.htm"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err,
            "pgx build: building a start page needs -o OUTPUT.\nTry 'pgx --help'.\n");
}

}  // namespace
}  // namespace pagora::test

namespace pagora::test {
namespace {

namespace fs = std::filesystem;

// --scripts puts the word into the header's reserved field, inspect shows it, and a build of
// pages with scripts says once that they will not run when the option is off.
TEST(PgxBuildScripts, OptionReachesTheHeaderAndTheSummaryNamesScriptsThatWillNotRun) {
  TempFolder temp;
  writeFile(temp / "site" / "index.htm", "<p>x</p><script>document.title='t'</script>");
  fs::create_directories(temp / "out");
  const std::string start = (temp / "site" / "index.htm").string();
  const std::string ohne = (temp / "out" / "ohne.pgx").string();
  const std::string mit = (temp / "out" / "mit.pgx").string();
  const std::string hinweis = "This site's pages use scripts, which will not run. Let them run with --scripts.\n";
  // The summary before the last line, which says what was built.
  const auto zusammenfassung = [](const RunResult& lauf) {
    EXPECT_NE(lauf.out.find("Built: "), std::string::npos) << lauf.out;
    return lauf.out.substr(0, lauf.out.find("Built: "));
  };

  RunResult r = runPgx({"build", start, "-o", ohne});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(zusammenfassung(r), hinweis);
  r = runPgx({"build", start, "-o", mit, "--scripts"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(zusammenfassung(r), "");

  for (const auto& [datei, an] : {std::pair{ohne, false}, std::pair{mit, true}}) {
    SCOPED_TRACE(datei);
    ContainerReader reader(datei, *MarkeSuchen(datei));
    EXPECT_EQ(seitenSkripteErlaubt(reader.kopf()), an);
    EXPECT_EQ(reader.kopf().Reserve255, an ? std::string(248, ' ') + "scripts" : std::string(255, ' '));
    r = runPgx({"inspect", datei});
    EXPECT_NE(r.out.find(an ? "Pages may run their own scripts: yes\n" : "Pages may run their own scripts: no\n"),
              std::string::npos)
        << r.out;
  }

  // A project: the option as saved, and --scripts turns it on for this build.
  OffenesProjekt offen;
  NeuesProjekt(offen, programFolder().string(), 0);
  offen.Projekt.Startdatei = start;
  offen.Projekt.Ausgabedatei = (temp / "out" / "p.pgx").string();
  offen.Projekt.AusgabedateiArt = "1";
  const std::string projekt = (temp / "p.pgj").string();
  ASSERT_TRUE(ProjektSpeichern(offen, projekt));
  r = runPgx({"build", projekt});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(zusammenfassung(r), hinweis);
  r = runPgx({"build", projekt, "--scripts"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(zusammenfassung(r), "");
  EXPECT_TRUE(seitenSkripteErlaubt(ContainerReader(offen.Projekt.Ausgabedatei,
                                                   *MarkeSuchen(offen.Projekt.Ausgabedatei)).kopf()));
}

}  // namespace
}  // namespace pagora::test

// Whole-or-nothing files and hidden temporaries: targets that are no regular files, and clean-ups
// that remove only unheld temporaries of the exact name.
#include "ganze_datei.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "failure.h"
#include "test_util.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::readWholeFile;
using test::TempDir;
using test::writeWholeFile;

// Sorting makes comparisons independent of directory iteration order.
std::vector<std::string> namen(const fs::path& ordner) {
  std::vector<std::string> n;
  for (const auto& e : fs::directory_iterator(ordner)) n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

// Another process that holds `datei` locked, as a running build (in any PID namespace) does,
// until the object goes.
class FremderHalter {
 public:
  // Forks a child that opens datei and takes an exclusive flock, then reports 'j' or 'n' through
  // bereit. The parent blocks on that report, so the lock is in place before the constructor
  // returns. If a pipe fails, m_pid stays -1 and gesperrt() is false.
  explicit FremderHalter(const fs::path& datei) {
    int bereit[2];
    if (::pipe(bereit) != 0 || ::pipe(m_ende) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(m_ende[1]);
      const int fd = ::open(datei.c_str(), O_RDONLY);
      // If open fails, fd is -1 and flock fails too, so the parent learns 'n'.
      char c = ::flock(fd, LOCK_EX) == 0 ? 'j' : 'n';
      (void)!::write(bereit[1], &c, 1);
      (void)!::read(m_ende[0], &c, 1);
      ::_exit(0);
    }
    // If the child ends without writing, read returns 0, c stays 0, and the holder reports not
    // locked.
    char c = 0;
    (void)!::read(bereit[0], &c, 1);
    m_gesperrt = c == 'j';
    ::close(bereit[0]);
    ::close(bereit[1]);
  }
  // Closing the write end gives the child end-of-file on its read, so it exits and its lock goes.
  // waitpid ensures the lock is released before the destructor returns.
  ~FremderHalter() {
    ::close(m_ende[1]);
    ::close(m_ende[0]);
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }
  bool gesperrt() const { return m_gesperrt; }

 private:
  // The child blocks reading this pipe; it stays alive exactly as long as the parent keeps the
  // write end open.
  int m_ende[2] = {-1, -1};
  pid_t m_pid = -1;
  bool m_gesperrt = false;
};

// Each false case breaks one part of the accepted shape: a 13- or 6-character tail, an underscore,
// an empty or non-numeric or 11-digit number, or a missing leading dot.
TEST(TempDateien, NurGenauDieNamenDerTemporaeren) {
  struct Case {
    const char* name;
    bool temp;
  };
  const Case cases[] = {
      {".pagora-123-AbCdEf012345", true},
      {".pagora-m-4194304-zzzzzzzzzzzz", true},
      {".pagora-99999-notes", false},
      {".pagora-99999-notes12345678", false},  // 13 characters
      {".pagora-99999-abc_def-1234", false},
      {".pagora-m-12-AbCdEf", false},  // six characters: no name of ours
      {".pagora--AbCdEf012345", false},
      {".pagora-x1-AbCdEf012345", false},
      {".pagora-12345678901-AbCdEf012345", false},
      {"pagora-123-AbCdEf012345", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(istTempName(c.name), c.temp);
  }
}

// Only temporaries that are unheld regular files with an exact temp name may go. Foreign names, a
// FIFO, a directory, a file locked by another process and this process's own open temporary must
// all stay.
TEST(TempDateien, AufraeumenLaesstFremdesUndGehaltenesStehen) {
  TempDir t;
  writeWholeFile(t / ".pagora-99999-notes", "a user's notes");
  writeWholeFile(t / ".pagora-m-1-AbCdEf", "an older program's name pattern");
  writeWholeFile(t / ".pagora-42-verwaist000a", "left by a killed build");
  writeWholeFile(t / ".pagora-m-42-gehalten000a", "held by a build in another namespace");
  ::mkfifo((t / ".pagora-7-rohrrohrrohr").c_str(), 0600);
  fs::create_directories(t / ".pagora-7-ordnerordner");
  // eigene is held open by this process for the whole test, so neither clean-up may remove it.
  const TempDatei eigene(t.path(), "m-");
  ASSERT_TRUE(istTempName(fs::path(eigene.pfad()).filename().string())) << eigene.pfad();
  {
    const FremderHalter halter(t / ".pagora-m-42-gehalten000a");
    ASSERT_TRUE(halter.gesperrt());
    verwaisteTempsEntfernen(t.path());
    std::vector<std::string> erwartet{".pagora-7-ordnerordner", ".pagora-7-rohrrohrrohr", ".pagora-99999-notes",
                                      ".pagora-m-1-AbCdEf", ".pagora-m-42-gehalten000a",
                                      fs::path(eigene.pfad()).filename().string()};
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(namen(t.path()), erwartet);
  }
  // Its holder has ended.
  verwaisteTempsEntfernen(t.path());
  EXPECT_FALSE(fs::exists(t / ".pagora-m-42-gehalten000a"));
  EXPECT_TRUE(fs::exists(eigene.pfad()));
  EXPECT_EQ(readWholeFile(t / ".pagora-99999-notes"), "a user's notes");
}

TEST(GanzeDatei, ZieleDieKeineDateienSind) {
  TempDir t;
  const fs::path rohr = t / "rohr";
  ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
  // Nodes like the system's /dev/full and /dev/null, made here (only where this process may).
  const bool geraete = ::mknod((t / "voll").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0 &&
                       ::mknod((t / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

  // Refused, and left as they are.
  for (const fs::path& ziel : {rohr, t / "voll"}) {
    if (ziel.filename() == "voll" && !geraete) continue;
    SCOPED_TRACE(ziel);
    try {
      GanzeDatei datei(ziel, 0666);
      FAIL() << "a node was taken as a target";
    } catch (const IoFailure& f) {
      EXPECT_NE(std::string(f.what()).find("Not a regular file"), std::string::npos) << f.what();
    }
  }
  EXPECT_TRUE(fs::is_fifo(rohr));

  // Written into: the pipe's reader gets the bytes, the pipe stays a pipe.
  std::string gelesen;
  // Opening a FIFO for writing blocks until a reader opens it, so the reader must run on another
  // thread before the write.
  std::thread leser([&] { gelesen = readWholeFile(rohr); });
  {
    // With Hineinschreiben the bytes go straight into the existing node, which direkt() reports,
    // instead of replacing it.
    GanzeDatei datei(rohr, 0666, FremdesZiel::Hineinschreiben);
    EXPECT_TRUE(datei.direkt());
    datei.schreiben("through the pipe");
    datei.festschreiben(true);
  }
  leser.join();
  EXPECT_EQ(gelesen, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(rohr));
  if (geraete) {
    GanzeDatei voll(t / "voll", 0666, FremdesZiel::Hineinschreiben);
    try {
      voll.schreiben("x");
      FAIL() << "a full device took the bytes";
    } catch (const IoFailure& f) {
      EXPECT_EQ(f.errorCode(), ENOSPC);
    }
    GanzeDatei null(t / "null", 0666, FremdesZiel::Hineinschreiben);
    null.schreiben("gone");
    null.festschreiben(true);
    EXPECT_TRUE(fs::is_character_file(t / "voll"));
    EXPECT_TRUE(fs::is_character_file(t / "null"));
  }
  // Only the pipe, plus the two nodes when made, may remain; no temporary file is left behind.
  EXPECT_EQ(namen(t.path()).size(), geraete ? 3u : 1u);
}

TEST(GanzeDatei, VerknuepfungWirdDurchgeschrieben) {
  TempDir t;
  writeWholeFile(t / "echt", "old");
  fs::create_symlink("echt", t / "link");
  // Writing through a link replaces the link's target and keeps the link itself, leaving no third
  // name in the folder.
  GanzeDatei datei(t / "link", 0666);
  datei.schreiben("new");
  datei.festschreiben();
  EXPECT_TRUE(fs::is_symlink(t / "link"));
  EXPECT_EQ(readWholeFile(t / "echt"), "new");
  EXPECT_EQ(namen(t.path()), (std::vector<std::string>{"echt", "link"}));
}

}  // namespace
}  // namespace pagora

// Tests of the portable output kind: the runtime front in front of the container, and fronts that
// are not whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ausgabe.h"
#include "laufzeit_format.h"
#include "projekt.h"
#include "reader.h"
#include "sammler_test_hilfen.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::readWholeFile;
using test::writeWholeFile;

// A 64-byte ELF header without program or section headers: the launcher's image ends at 64.
std::string kleinesElf() {
  std::string e(64, '\0');
  e.replace(0, 4, "\x7f" "ELF");
  e[4] = 2;   // 64-bit
  e[5] = 1;   // little-endian
  e[32] = 64; // program headers at 64 (none of them)
  e[54] = 56; // program header size
  return e;
}

// A front as the packer writes it: launcher, header, archive bytes, a line feed.
std::string front(const std::string& archiv) {
  laufzeit::Kopf k;
  k.archivBytes = archiv.size();
  k.hash = std::string(32, 'a');
  k.glibc = "2.36";
  k.entpacktBytes = 1;
  k.dateien = 1;
  k.inhalt = std::string(32, 'b');
  return kleinesElf() + laufzeit::kopfText(k) + archiv + "\n";
}

ErstellenErgebnis bauen(const fs::path& start, const fs::path& ausgabe, const fs::path& portabel) {
  OffenesProjekt p;
  NeuesProjekt(p, "/nowhere", kSprachIndexEnglisch);
  p.Projekt.Startdatei = start.string();
  p.Projekt.Ausgabedatei = ausgabe.string();
  p.Projekt.AusgabedateiArt = std::string(1, kAusgabePortabel);
  p.Projekt.LeistenBrandmarke.clear();
  ErstellenEinstellungen e;
  e.portabel = portabel;
  e.pagorun = "/nowhere/pagorun";  // a portable output does not need the plain viewer
  std::atomic<bool> abbruch{false};
  return AusgabeErstellen(p, abbruch, {}, e);
}

TEST(AusgabePortabel, FrontThenContainer) {
  TempDir t;
  // Archive bytes that end in the start of a marker: the line feed after them keeps the
  // container's marker where the front ends.
  const std::string f = front("\x28\xb5\x2f\xfd zstd *M2E");
  writeWholeFile(t / "pagorun-portable", f);
  writeWholeFile(t / "index.htm", "<p>only</p>");
  const ErstellenErgebnis erg = bauen(t / "index.htm", t / "buch", t / "pagorun-portable");
  ASSERT_EQ(erg.status, ErstellenStatus::Fertig) << erg.meldung;
  const std::string bytes = readWholeFile(t / "buch");
  EXPECT_EQ(bytes.substr(0, f.size()), f);
  EXPECT_EQ(MarkeSuchen(t / "buch"), f.size() + 5);
  EXPECT_EQ(fs::status(t / "buch").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  ContainerReader reader(t / "buch", f.size() + 5);
  reader.VerzeichnisLesen();
  EXPECT_EQ(reader.DateiLaden(2), "<p>only</p>");
}

TEST(AusgabePortabel, FrontThatIsNotWholeIsRefused) {
  const std::string gut = front("archive bytes");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in the archive", gut.substr(0, gut.size() - 5)},
      {"cut in the header", gut.substr(0, 80)},
      {"no line feed at the end", gut.substr(0, gut.size() - 1) + "x"},
      {"something after it", gut + "more"},
      {"no ELF file", "just text, long enough to hold an ELF header but none at all........."},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir t;
    writeWholeFile(t / "pagorun-portable", c.bytes);
    writeWholeFile(t / "index.htm", "x");
    const ErstellenErgebnis erg = bauen(t / "index.htm", t / "buch", t / "pagorun-portable");
    EXPECT_EQ(erg.status, ErstellenStatus::Fehler);
    EXPECT_EQ(erg.ort, 2);
    EXPECT_NE(erg.meldung.find("pagorun-portable"), std::string::npos) << erg.meldung;
    EXPECT_FALSE(fs::exists(t / "buch"));
  }
  TempDir t;
  writeWholeFile(t / "index.htm", "x");
  const ErstellenErgebnis fehlt = bauen(t / "index.htm", t / "buch", t / "kein-front");
  EXPECT_EQ(fehlt.status, ErstellenStatus::Fehler);
  EXPECT_EQ(fehlt.ort, 2);
}

}  // namespace
}  // namespace pagora

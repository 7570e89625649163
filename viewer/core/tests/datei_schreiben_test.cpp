// Saving and opening downloads: members of any size streamed to disk in bounded memory, checked at
// the end; targets that are no regular files; damage that leaves nothing behind; sounds too large.
#include "datei_schreiben.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>

#include <fstream>
#include <thread>

#include "klang_regeln.h"
#include "meldung.h"
#include "member_zip.h"
#include "mitglied_speicher.h"
#include "temp_ordner.h"
#include "temp_speichern.h"
#include "test_util.h"

namespace pagora {
namespace {

namespace fs = std::filesystem;

// This is 300 MiB, or 314572800 bytes, a multiple of the 4096-byte block, so grosserInhalt ends at
// exactly this size after 76800 copies.
constexpr std::size_t kGross = std::size_t{300} << 20;

// 300 MB that deflate packs quickly: one random block over and over.
std::string grosserInhalt() {
  const std::string block = test::randomBytes(4096, 3);
  std::string s;
  // Reserved up front so that 300 MiB of appends need no reallocation.
  s.reserve(kGross);
  while (s.size() < kGross) s += block;
  return s;
}

std::uint32_t crcVon(std::string_view b) {
  return static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())));
}

// The CRC-32 and size of a file, read in blocks.
std::pair<std::uint32_t, std::uint64_t> crcDerDatei(const fs::path& pfad) {
  std::ifstream in(pfad, std::ios::binary);
  std::string block(1 << 20, '\0');
  // The CRC of no bytes, which is the seed crc32 chains from.
  std::uint32_t crc = crcVon({});
  std::uint64_t groesse = 0;
  // A short last read sets failbit but leaves gcount above zero, so the tail is still counted; 1
  // MiB blocks keep memory small.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(n)));
    groesse += n;
  }
  return {crc, groesse};
}

// A field of /proc/self/status in kilobytes.
std::uint64_t statusKb(const char* feld) {
  std::ifstream in("/proc/self/status");
  std::string zeile;
  while (std::getline(in, zeile)) {
    // rfind at position 0 is a prefix test; the value starts one past the field name, and stoull
    // skips the blank and stops before "kB". The result is 0 when the field is absent.
    if (zeile.rfind(feld, 0) == 0) return std::stoull(zeile.substr(std::string(feld).size() + 1));
  }
  return 0;
}

// A member archive whose entry's CRC-32 is wrong in both headers, in a container whose checksum
// vouches for it: only unpacking to the end can tell.
std::string falscheCrc(const std::string& inhalt) {
  std::string a = mitgliedPacken(inhalt);
  // Offset 14 of the local header and offset 16 of the central header hold the CRC-32 in the ZIP
  // layout; XOR with 0x55 always changes the byte.
  a[14] = static_cast<char>(a[14] ^ 0x55);
  const std::size_t zentral = a.find(std::string("PK\x01\x02", 4));
  a[zentral + 16] = static_cast<char>(a[zentral + 16] ^ 0x55);
  return a;
}

class Herunterladen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    verzeichnis = new test::TempDir;
    // Only the CRC outlives this function, so the 300 MiB string is freed before any test measures
    // memory.
    const std::string gross = grosserInhalt();
    grossCrc = crcVon(gross);
    ContainerWriter writer(*verzeichnis / "book.pgx", false);
    writer.kopfSchreiben(test::standardKopf());
    // Members are numbered from 1 in this order, as the cases use them: 2 is INDEX.HTM, 3
    // GROSS.WAV, 4 KLEIN.TXT and 5 FALSCH.TXT.
    writer.mitgliedSchreiben(mitgliedPacken("GIF89a"), "LOGO.GIF");
    writer.mitgliedSchreiben(mitgliedPacken("<HTML>start</HTML>"), "INDEX.HTM");
    writer.mitgliedSchreiben(mitgliedPacken(gross), "GROSS.WAV");
    writer.mitgliedSchreiben(mitgliedPacken("a small file"), "KLEIN.TXT");
    writer.mitgliedSchreiben(falscheCrc(std::string(100000, 'f')), "FALSCH.TXT");
    writer.abschliessen();
  }
  static void TearDownTestSuite() {
    delete verzeichnis;
    verzeichnis = nullptr;
  }

  void SetUp() override {
    const fs::path pfad = *verzeichnis / "book.pgx";
    speicher = std::make_unique<MitgliedSpeicher>(pfad, markeSuchenBewacht(pfad).value_or(0));
    speicher->VerzeichnisLesen();
  }

  DateiFueller mitglied(std::size_t n) const {
    // Each call streams member n from the start, which TempSpeichern needs for its repeated
    // attempts; the lambda holds this, so it must not outlive the fixture.
    return [this, n](const std::function<bool(std::string_view)>& schreiben) {
      return speicher->DateiStreamen(n, schreiben);
    };
  }

  // Shared by all tests of the suite and freed in TearDownTestSuite; each test gets its own dir
  // and MitgliedSpeicher.
  static inline test::TempDir* verzeichnis = nullptr;
  static inline std::uint32_t grossCrc = 0;
  std::unique_ptr<MitgliedSpeicher> speicher;
  test::TempDir dir;
};

TEST_F(Herunterladen, EinMitgliedVon300MbWirdInBegrenztemSpeicherGespeichert) {
  // Larger than the viewer holds whole: loading it would be refused.
  ASSERT_TRUE(speicher->istGross(3));
  const QString ziel = QString::fromStdString((dir / "gross.wav").string());
  // Peak memory from here on.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::uint64_t vorher = statusKb("VmRSS:");
  ASSERT_TRUE(dateiSchreiben(ziel, mitglied(3)));
  const std::uint64_t spitze = statusKb("VmHWM:");
  // The limit is 64 MiB of growth, far below the member's 300 MiB, so holding the member whole
  // fails this.
  EXPECT_LT(spitze, vorher + 64 * 1024) << "peak " << spitze << " KB, before " << vorher << " KB";
  EXPECT_EQ(crcDerDatei(dir / "gross.wav"), std::make_pair(grossCrc, std::uint64_t{kGross}));

  // Opening it goes the same way, into the private folder.
  QString kopie = QStringLiteral("gross.wav");
  const QString privat = QString::fromStdString((dir / "privat").string());
  ASSERT_TRUE(QDir().mkpath(privat));
  // kopie goes in as a bare name and comes back as the full path written.
  ASSERT_TRUE(TempSpeichern(mitglied(3), kopie, privat));
  EXPECT_EQ(crcDerDatei(kopie.toStdString()), std::make_pair(grossCrc, std::uint64_t{kGross}));
}

TEST_F(Herunterladen, ZieleUndSchaeden) {
  fs::create_directories(dir / "ordner");
  ::mkfifo((dir / "rohr").c_str(), 0600);
  test::writeWholeFile(dir / "echt", "older");
  fs::create_symlink("echt", dir / "link");
  // Making a device node may be refused without privileges; then its case is skipped and one entry
  // fewer is counted.
  const bool geraete = ::mknod((dir / "voll").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
  enum class Ausgang { Geschrieben, Fehlgeschlagen, Defekt };
  struct Case {
    const char* name;
    std::string ziel;
    std::size_t mitglied;
    Ausgang ausgang;
    std::string danach;  // the target's content afterwards (regular files only)
  };
  // Order matters: "echt" gets KLEIN.TXT, then the link writes INDEX.HTM through to it, so the
  // wrong-CRC case on "echt" expects that text to remain.
  const Case cases[] = {
      {"a new file", "neu.txt", 4, Ausgang::Geschrieben, "a small file"},
      {"an older file replaced", "echt", 4, Ausgang::Geschrieben, "a small file"},
      {"a link written through", "link", 2, Ausgang::Geschrieben, "<HTML>start</HTML>"},
      {"a wrong CRC keeps the older file", "echt", 5, Ausgang::Defekt, "<HTML>start</HTML>"},
      {"a wrong CRC leaves no new file", "kaputt.txt", 5, Ausgang::Defekt, ""},
      {"a folder", "ordner", 4, Ausgang::Fehlgeschlagen, ""},
      {"a pipe is written into", "rohr", 4, Ausgang::Geschrieben, ""},
      {"a full device", "voll", 4, Ausgang::Fehlgeschlagen, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ziel == "voll" && !geraete) continue;
    const fs::path ziel = dir / c.ziel;
    std::string ausRohr;
    std::thread leser;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader runs on its own
    // thread before the write and is joined before the checks.
    if (c.ziel == "rohr") leser = std::thread([&] { ausRohr = test::readWholeFile(ziel); });
    Ausgang ausgang = Ausgang::Fehlgeschlagen;
    try {
      // Any exception other than EndeMeldung escapes and fails the test.
      ausgang = dateiSchreiben(QString::fromStdString(ziel.string()), mitglied(c.mitglied)) ? Ausgang::Geschrieben
                                                                                           : Ausgang::Fehlgeschlagen;
    } catch (const EndeMeldung& e) {
      EXPECT_EQ(e.meldung().art, MeldungArt::DefektAnzeigen);
      ausgang = Ausgang::Defekt;
    }
    if (leser.joinable()) leser.join();
    EXPECT_EQ(ausgang, c.ausgang);
    if (!c.danach.empty()) {
      EXPECT_EQ(test::readWholeFile(ziel), c.danach);
    }
    if (c.ziel == "rohr") {
      EXPECT_EQ(ausRohr, "a small file");
    }
  }
  EXPECT_FALSE(fs::exists(dir / "kaputt.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_TRUE(fs::is_fifo(dir / "rohr"));
  EXPECT_TRUE(fs::is_directory(dir / "ordner"));
  if (geraete) {
    EXPECT_TRUE(fs::is_character_file(dir / "voll"));
  }
  // Nothing else was left in the folder.
  std::size_t eintraege = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++eintraege;
  // These are the five or six targets made above; nothing is left over from the damaged writes.
  EXPECT_EQ(eintraege, geraete ? 6u : 5u);

  // An opened download that turns out damaged leaves no copy either.
  const QString privat = QString::fromStdString((dir / "privat").string());
  QDir().mkpath(privat);
  QString kopie = QStringLiteral("falsch.txt");
  // The damage throws on the first attempt, so no numbered names are tried, and the partly written
  // copy is gone.
  EXPECT_THROW(TempSpeichern(mitglied(5), kopie, privat), EndeMeldung);
  EXPECT_TRUE(QDir(privat).isEmpty());
}

// Records what the sound logic asks of the device.
class StummesGeraet : public KlangGeraet {
 public:
  // Only records the path; nothing is played.
  void oeffnenUndSpielen(const QString& pfad, Typ) override { geoeffnet << pfad; }
  void nochmal() override {}
  void schliessen() override {}
  QStringList geoeffnet;
};

TEST_F(Herunterladen, EinKlangZuGrossZumSpielenIstKeinSchaden) {
  StummesGeraet geraet;
  const QString ordnerPfad = QString::fromStdString((dir / "tmp").string());
  QDir().mkpath(ordnerPfad);
  // The folder lies under the test's own folder, so the system temporary folder is not touched.
  TempOrdner ordner(ordnerPfad);
  KlangSteuerung klang(geraet, *speicher, ordner);
  QStringList zuGross;
  klang.beiZuGross([&](const QString& name) { zuGross << name; });
  // "?3" asks for GROSS.WAV; being too large is reported through beiZuGross instead of thrown, and
  // nothing reaches the device or KlangDatei.
  EXPECT_NO_THROW(klang.HTMLSoundRequest("?3", 1, false, QStringLiteral("view")));
  EXPECT_EQ(zuGross, QStringList{QStringLiteral("GROSS.WAV")});
  EXPECT_TRUE(geraet.geoeffnet.isEmpty());
  EXPECT_TRUE(klang.KlangDatei().isEmpty());
}

}  // namespace
}  // namespace pagora

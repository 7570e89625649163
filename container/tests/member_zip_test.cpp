// Single-entry member archives: exact framing facts, round trips and damaged archives.
#include "member_zip.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "failure.h"
#include "reader.h"
#include "test_util.h"

namespace pagora {
namespace {

std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t le32(const std::string& b, std::size_t at) {
  return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}

std::uint32_t zlibCrc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Runs a shell command; its exit status, or -1 when it could not run.
int laufen(const std::string& befehl) {
  const int rc = std::system(befehl.c_str());
  return rc == -1 || !WIFEXITED(rc) ? -1 : WEXITSTATUS(rc);
}

// Runs `programm` with `umgebung` added to the environment; its exit status, -1 when it did
// not exit.
int kindLaufen(const char* programm, const std::vector<std::string>& umgebung) {
  std::vector<std::string> env = umgebung;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(programm), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, programm, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Every process's first archive opens on eight threads at once. With libzip's window between
// its two lazily filled masks widened (the preloaded library), a missing guard fails each run.
TEST(MemberZip, FirstOpensOnManyThreadsAtOnceAllSucceed) {
  struct Case {
    const char* name;
    std::vector<std::string> umgebung;
    int laeufe;
  };
  const Case cases[] = {
      {"as it is", {}, 30},
      {"mask window widened",
       {std::string("LD_PRELOAD=") + PAGORA_ZIP_MASKEN_VERZOEGERN, "ASAN_OPTIONS=verify_asan_link_order=0"},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.laeufe; ++i) {
      ASSERT_EQ(kindLaufen(PAGORA_ZIP_ERSTOEFFNEN, c.umgebung), 0) << "run " << i;
    }
  }
}

TEST(MemberZip, RoundTripsAndIsDeterministic) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {{"empty", ""},
                        {"page", "<HTML><BODY>Hello <A HREF=\"?3\">there</A></BODY></HTML>"},
                        {"binary", test::randomBytes(100000, 11)},
                        {"repetitive", std::string(1 << 20, 'x')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = mitgliedPacken(c.content);
    EXPECT_EQ(Entpacken(archive), c.content);
    EXPECT_EQ(mitgliedPacken(c.content), archive);
  }
}

// The frame written without libzip is libzip's frame byte for byte, whatever the content: the
// members of every container stay as they were, and libzip reads them.
TEST(MemberZip, OwnFrameIsLibzipsFrame) {
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {{"empty", ""},
                        {"one byte", "x"},
                        {"small page", "<html><head><title>Page 7</title></head><body>7</body></html>\n"},
                        {"64 KB edge", test::randomBytes(65535, 5) + "z"},
                        {"random", test::randomBytes(300000, 6)},
                        {"long and repetitive", std::string(3 << 20, 'q')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string eigen = mitgliedPacken(c.content);
    const std::string libzip = mitgliedPackenLibzip(c.content);
    EXPECT_EQ(eigen.size(), libzip.size());
    EXPECT_TRUE(eigen == libzip);
    // libzip opens it as an archive of its own.
    zip_error_t fehler;
    zip_error_init(&fehler);
    zip_source_t* quelle = zip_source_buffer_create(eigen.data(), eigen.size(), 0, &fehler);
    ASSERT_NE(quelle, nullptr);
    zip_t* za = zip_open_from_source(quelle, ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
    ASSERT_NE(za, nullptr) << zip_error_strerror(&fehler);
    EXPECT_EQ(zip_get_num_entries(za, 0), 1);
    zip_discard(za);
    zip_error_fini(&fehler);
  }
}

TEST(MemberZip, LocalHeaderHasEntryNameDeflateAndFixedTime) {
  const std::string archive = mitgliedPacken("some page text some page text some page text");
  ASSERT_GE(archive.size(), 40u);
  EXPECT_EQ(archive.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(le16(archive, 8), 8);       // method: deflate
  EXPECT_EQ(le16(archive, 10), 0);      // DOS time 00:00:00
  EXPECT_EQ(le16(archive, 12), 0x21);   // DOS date 1980-01-01
  const std::uint16_t nameLength = le16(archive, 26);
  EXPECT_EQ(archive.substr(30, nameLength), kEintragName);
}

// The archive's fields, read by hand and checked against zlib: the CRC-32 and sizes of the
// local header and the central directory agree, and zlib's raw inflate of the data gives the
// content back.
TEST(MemberZip, ZlibInflatesTheDeflateDataAndTheCrcIsZlibs) {
  for (const std::string& content : {std::string(), std::string("x"), test::randomBytes(5000, 3),
                                     std::string(300000, 'a') + test::randomBytes(20000, 4)}) {
    SCOPED_TRACE(content.size());
    const std::string archive = mitgliedPacken(content);
    EXPECT_EQ(le16(archive, 6), 0);  // no flags: sizes in the header, no data descriptor
    EXPECT_EQ(le16(archive, 8), 8);
    EXPECT_EQ(le32(archive, 14), zlibCrc(content));
    const std::size_t packed = le32(archive, 18);
    EXPECT_EQ(le32(archive, 22), content.size());
    const std::size_t data = 30 + le16(archive, 26) + le16(archive, 28);
    const std::size_t central = archive.find(std::string("PK\x01\x02", 4));
    ASSERT_EQ(central, data + packed);
    EXPECT_EQ(le32(archive, central + 16), zlibCrc(content));
    EXPECT_EQ(le32(archive, central + 20), packed);
    EXPECT_EQ(le32(archive, central + 24), content.size());

    std::string out(content.size(), '\0');
    z_stream zs{};
    ASSERT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + data));
    zs.avail_in = static_cast<uInt>(packed);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u);
    inflateEnd(&zs);
    EXPECT_TRUE(out == content);
  }
}

// Standard tools read the archives: unzip's test and Python's zipfile, which both check the CRC.
TEST(MemberZip, UnzipAndPythonReadTheArchive) {
  if (laufen("command -v unzip >/dev/null && command -v python3 >/dev/null") != 0) {
    GTEST_SKIP() << "needs unzip and python3";
  }
  test::TempDir t;
  const std::string content = std::string(100000, 'p') + test::randomBytes(30000, 9) + "end";
  test::writeWholeFile(t.path() / "m.zip", mitgliedPacken(content));
  test::writeWholeFile(t.path() / "leer.zip", mitgliedPacken(""));
  test::writeWholeFile(t.path() / "erwartet", content);
  for (const char* name : {"m.zip", "leer.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(laufen("unzip -tq '" + (t.path() / name).string() + "' >/dev/null"), 0);
  }
  const std::string py =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "assert z.namelist() == ['...jw1qik.']\n"
      "assert z.read('...jw1qik.') == open(sys.argv[2], 'rb').read()\n"
      "assert z.getinfo('...jw1qik.').compress_type == zipfile.ZIP_DEFLATED\n"
      "assert zipfile.ZipFile(sys.argv[3]).read('...jw1qik.') == b''\n";
  test::writeWholeFile(t.path() / "pruefen.py", py);
  EXPECT_EQ(laufen("python3 '" + (t.path() / "pruefen.py").string() + "' '" + (t.path() / "m.zip").string() +
                   "' '" + (t.path() / "erwartet").string() + "' '" + (t.path() / "leer.zip").string() + "'"),
            0);
}

// A container built before the packing changed: zlib-made members read exactly as they did.
TEST(MemberZip, OldContainerReadsAsBefore) {
  const std::filesystem::path file = std::filesystem::path(PAGORA_CONTAINER_FIXTURES) / "old_members.pgx";
  const auto marke = MarkeSuchen(file);
  ASSERT_TRUE(marke);
  ContainerReader reader(file, *marke);
  reader.VerzeichnisLesen();
  struct Case {
    const char* name;
    std::size_t sizeBytes;
    std::uint32_t crc;
    const char* begins;
  };
  const Case cases[] = {{"PIC.GIF", 3006, 0xB9D8F0A6, "GIF89a"},
                        {"INDEX.HTM", 3564, 0x0827B92C, "<html><head><title>Old</title>"},
                        {"PAGE.HTM", 82, 0x33909C4E, "<html><body><a name=\"top\"></a><a href=\"?2\">"},
                        {"BACK.BMP", 40002, 0x2AD16A63, "BM"}};
  ASSERT_EQ(reader.mitgliederAnzahl(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader.verzeichnis()[i].name, c.name);
    const std::string content = reader.DateiLaden(i + 1);
    EXPECT_EQ(content.size(), c.sizeBytes);
    EXPECT_EQ(zlibCrc(content), c.crc);
    EXPECT_EQ(content.rfind(c.begins, 0), 0u);
  }
}

std::string archiveWithEntry(const std::string& name, const std::string& content) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_source_t* data = zip_source_buffer(za, content.data(), content.size(), 0);
  zip_file_add(za, name.c_str(), data, 0);
  zip_close(za);
  zip_stat_t st;
  zip_source_stat(target, &st);
  zip_source_open(target);
  std::string out(st.size, '\0');
  zip_source_read(target, out.data(), out.size());
  zip_source_close(target);
  zip_source_free(target);
  return out;
}

TEST(MemberZip, DamagedArchivesFailCleanly) {
  EXPECT_THROW(Entpacken(""), DefectFailure);  // libzip reads it as an archive without entries
  EXPECT_THROW(Entpacken("PK\x03\x04 not really a zip"), ZipFailure);
  EXPECT_THROW(Entpacken(archiveWithEntry("other.htm", "text")), DefectFailure);
  // Every prefix of a real archive is rejected without a crash.
  const std::string archive = mitgliedPacken(test::randomBytes(3000, 5));
  for (std::size_t cut = 0; cut < archive.size(); ++cut) {
    EXPECT_THROW(Entpacken(archive.substr(0, cut)), Failure) << cut;
  }
  // Every changed byte of the framing is read or refused without harm (the member's checksum,
  // not the archive's CRC, vouches for the data, so a changed data byte may unpack to other bytes).
  const std::string klein = mitgliedPacken("<p>a small page, a small page</p>");
  for (std::size_t i = 0; i < klein.size(); ++i) {
    for (int wert : {0x00, 0xFF, 0x80}) {
      std::string kaputt = klein;
      kaputt[i] = static_cast<char>(wert);
      try {
        const std::string inhalt = Entpacken(kaputt);
        EXPECT_LE(inhalt.size(), 1032 * kaputt.size() + 64) << i;
      } catch (const Failure&) {
      }
    }
  }
}

TEST(MemberZip, HugeDeclaredSizeAllocatesNothingLarge) {
  std::string archive = mitgliedPacken("small");
  // Patch the declared uncompressed size in the central directory to nearly 4 GB.
  const std::size_t central = archive.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  for (int i = 0; i < 4; ++i) archive[central + 24 + static_cast<std::size_t>(i)] = '\xF0';
  try {
    EXPECT_EQ(Entpacken(archive), "small");
  } catch (const Failure&) {
    SUCCEED();  // refusing the lie is as good as ignoring it
  }
}

}  // namespace
}  // namespace pagora

// The direct check answers as the stream's check: the same size, and a failure exactly where the
// stream fails, for every changed byte of a small and a stored archive.
namespace pagora {
namespace {

TEST(MemberZip, DirectCheckAnswersAsTheStream) {
  const std::string gepackt = mitgliedPacken("<p>a small page, a small page, a small page</p>");
  const std::string zufall = mitgliedPacken(test::randomBytes(200, 9));  // stored when it would grow
  for (const std::string* archiv : {&gepackt, &zufall}) {
    for (std::size_t i = 0; i < archiv->size(); ++i) {
      for (int wert : {0x00, 0xFF, 0x41}) {
        std::string kaputt = *archiv;
        kaputt[i] = static_cast<char>(wert);
        SCOPED_TRACE(std::to_string(i) + " " + std::to_string(wert));
        std::string streamFehler;
        std::uint64_t streamGroesse = 0;
        try {
          MitgliedStrom strom(kaputt);
          streamGroesse = strom.groesse();
          strom.bisZumEnde();
        } catch (const Failure& f) {
          streamFehler = f.what();
        }
        try {
          const std::optional<std::uint64_t> groesse = einfachPruefen(kaputt, true);
          if (!groesse) continue;  // another shape: the stream reads it
          EXPECT_EQ(streamFehler, "");
          EXPECT_EQ(*groesse, streamGroesse);
        } catch (const ZipFailure& f) {
          // A changed data byte may be told apart differently by the two inflaters; a failing
          // CRC-32 or size is reported alike.
          EXPECT_NE(streamFehler, "") << f.what();
          if (std::string(f.what()).find("CRC-32") != std::string::npos) {
            EXPECT_EQ(streamFehler, f.what());
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace pagora

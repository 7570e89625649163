// Writing and reading whole containers: exact bytes, executable outputs, version outcomes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "codec.h"
#include "failure.h"
#include "member_zip.h"
#include "reader.h"
#include "test_util.h"
#include "writer.h"

namespace pagora {
namespace {

// The suite's standard header with the Kennung "ABCD", used for every container written here.
TKopfdaten optionen() {
  TKopfdaten k = test::standardKopf();
  k.Kennung = "ABCD";
  return k;
}

// Ten-digit decimal padded with zeros, the form of the header's table offsets: 399 becomes
// "0000000399".
std::string zehn(std::uint64_t v) {
  std::string s = std::to_string(v);
  return std::string(10 - s.size(), '0') + s;
}

TEST(Container, HandBuiltEqualsWriterOutput) {
  test::TempDir dir;
  const std::string logo = mitgliedPacken("GIF89a-logo");
  const std::string page = mitgliedPacken("<HTML><BODY>start</BODY></HTML>");

  ContainerWriter writer(dir / "out.pgx", false);
  writer.kopfSchreiben(optionen());
  writer.mitgliedSchreiben(logo, "LOGO.GIF");
  writer.mitgliedSchreiben(page, "INDEX.HTM");
  writer.abschliessen();
  const std::string written = test::readWholeFile(dir / "out.pgx");

  const std::uint64_t first = 399;                                  // 5 + 2 + 392
  // Each member follows the one before with no gap, so the offsets add up the archive sizes, and
  // the table starts right after the last member.
  const std::uint64_t second = first + logo.size();
  const std::uint64_t table = second + page.size();
  // Plain table text: offset, name and checksum per member, each field closed by '|'. The end
  // entry follows, holding the table's own offset, the name STOP and a zero checksum.
  const std::string plainTable = std::to_string(first) + "|LOGO.GIF|" + PruefsummeHex(logo) + "|" +
                                 std::to_string(second) + "|INDEX.HTM|" + PruefsummeHex(page) + "|" +
                                 std::to_string(table) + "|STOP|00000000|";
  // The stored table is the scrambled text followed by the checksum of the scrambled bytes.
  std::string storedTable = Verwuerfeln(plainTable, kKopfschluessel);
  storedTable += PruefsummeHex(storedTable);
  TKopfdaten k = optionen();
  k.VerzeichnisAnfang = zehn(table);                                // offset of the table
  k.VerzeichnisEnde = zehn(table + storedTable.size());             // end of file

  std::string expected;
  expected += test::marker();  // marker
  expected += "2";             // FormatVersion
  expected += "A";             // FormatTyp
  expected += kopfKodieren(k); // header: 20 plain, 364 scrambled, 8 checksum
  expected += logo;            // member 1
  expected += page;            // member 2
  expected += storedTable;     // member table and its checksum
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);

  // When the container starts the file the marker ends at 5, so the reader is opened there without
  // a scan.
  ContainerReader reader(dir / "out.pgx", 5);
  reader.VerzeichnisLesen();
  ASSERT_EQ(reader.mitgliederAnzahl(), 2u);
  EXPECT_EQ(reader.verzeichnis()[1].name, "INDEX.HTM");
  EXPECT_EQ(reader.DateiLaden(1), "GIF89a-logo");
  EXPECT_EQ(reader.DateiLaden(2), "<HTML><BODY>start</BODY></HTML>");
}

struct Built {
  std::filesystem::path path;
  std::vector<std::string> contents;
};

Built buildSample(const test::TempDir& dir, const std::string& name, const std::string& program) {
  // The first member has an empty name and empty content, and the third is 70000 random bytes, so
  // both an empty entry and a large one are read back.
  Built b{dir / name, {"", "<HTML>start</HTML>", test::randomBytes(70000, 2), "third page"}};
  // An empty program text means a plain .pgx. Any other text is copied in front of the container,
  // and the output is made executable.
  const bool executable = !program.empty();
  ContainerWriter writer(b.path, executable);
  if (executable) {
    test::writeWholeFile(dir / "pagorun", program);
    writer.programmKopieren(dir / "pagorun");
  }
  writer.kopfSchreiben(optionen());
  const char* names[] = {"", "INDEX.HTM", "PIC.GIF", "SUB.HTM"};
  for (std::size_t i = 0; i < b.contents.size(); ++i) {
    writer.mitgliedSchreiben(mitgliedPacken(b.contents[i]), names[i]);
  }
  writer.abschliessen();
  return b;
}

TEST(Container, PgxAndExecutableReadBack) {
  test::TempDir dir;
  // The program holds a lone '*' and "*M2", so the scan must start, drop and restart partial
  // matches before it reaches the real marker at program.size() + 5.
  const std::string program = "\x7f" "ELF pretend viewer program, with a lone * and *M2 in it" +
                              test::randomBytes(150000, 9);
  for (const bool exe : {false, true}) {
    SCOPED_TRACE(exe ? "executable" : "pgx");
    const Built b = buildSample(dir, exe ? "out" : "out.pgx", exe ? program : "");
    // m is the number of bytes before the marker, and it shifts every offset: the first member
    // sits at m + 399.
    const std::uint64_t m = exe ? program.size() : 0;

    const auto markenEnde = MarkeSuchen(b.path);
    ASSERT_TRUE(markenEnde.has_value());
    EXPECT_EQ(*markenEnde, m + 5);
    ContainerReader reader(b.path, *markenEnde);
    reader.VerzeichnisLesen();
    ASSERT_EQ(reader.mitgliederAnzahl(), b.contents.size());
    EXPECT_EQ(reader.verzeichnis().front().offset, m + 399);
    EXPECT_EQ(reader.verzeichnis().front().name, "");
    EXPECT_EQ(reader.verzeichnis().back().name, "STOP");
    // The end entry's offset is the table's start, and the header's VerzeichnisEnde is the file's
    // length, so no bytes follow the table.
    EXPECT_EQ(reader.verzeichnis().back().offset, std::stoull(reader.kopf().VerzeichnisAnfang));
    EXPECT_EQ(std::stoull(reader.kopf().VerzeichnisEnde), std::filesystem::file_size(b.path));
    for (std::size_t n = 1; n <= b.contents.size(); ++n) {
      EXPECT_EQ(reader.DateiLaden(n), b.contents[n - 1]) << n;
    }
    EXPECT_THROW(reader.DateiLaden(0), RangeFailure);
    EXPECT_THROW(reader.DateiLaden(b.contents.size() + 1), RangeFailure);

    struct stat st {};
    ASSERT_EQ(::stat(b.path.c_str(), &st), 0);
    // Any of the three execute bits counts, and only the executable output may carry one.
    EXPECT_EQ((st.st_mode & 0111) != 0, exe);
    if (exe) {
      EXPECT_EQ(test::readWholeFile(b.path).substr(0, program.size()), program);
    }
  }
}

TEST(Container, AbandonedWriterLeavesNothingAndKeepsExistingFile) {
  test::TempDir dir;
  test::writeWholeFile(dir / "out.pgx", "the author's old output");
  {
    ContainerWriter writer(dir / "out.pgx", false);
    writer.kopfSchreiben(optionen());
    writer.mitgliedSchreiben(mitgliedPacken("x"), "X.HTM");
  }
  // The writer was destroyed without abschliessen. The folder must hold only the old file, so no
  // temporary output is left, and that file must keep its old bytes.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(test::readWholeFile(dir / "out.pgx"), "the author's old output");
}

TEST(Container, UnwritableFolderGivesIoFailureWithErrno) {
  // Root ignores the folder's missing write permission, so the EACCES below would never occur.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  test::TempDir dir;
  std::filesystem::create_directory(dir / "ro");
  // The owner may list and enter the folder but not create files in it, so the writer's
  // constructor must fail with EACCES.
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  try {
    ContainerWriter writer(dir / "ro" / "out.pgx", false);
    FAIL() << "no failure";
  } catch (const IoFailure& f) {
    EXPECT_EQ(f.errorCode(), EACCES);
  }
}

TEST(Container, OutputThroughASymbolicLinkReachesItsTarget) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "real");
  test::writeWholeFile(dir / "real" / "out.pgx", "old");
  std::filesystem::create_symlink("real/out.pgx", dir / "link.pgx");
  // A name as long as the file system allows still leaves room for the temporary file.
  const std::string langerName(250, 'n');
  // Output through the link must land on its target with the link left in place. A 250-character
  // name must still leave room for the writer's temporary file.
  for (const std::filesystem::path& ziel : {dir / "link.pgx", dir / langerName}) {
    ContainerWriter writer(ziel, false);
    writer.kopfSchreiben(optionen());
    writer.mitgliedSchreiben(mitgliedPacken("x"), "X.HTM");
    writer.abschliessen();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pgx"));
  // A marker ending at 5 in both outputs shows that each holds a container from its first byte.
  EXPECT_EQ(MarkeSuchen(dir / "real" / "out.pgx"), std::optional<std::uint64_t>(5));
  EXPECT_EQ(MarkeSuchen(dir / langerName), std::optional<std::uint64_t>(5));
}

// A table of many members, written as they come, is the table the encoder makes of them, and
// reads back whole; members written from files and with their checksum given count alike.
TEST(Container, LargeTableEqualsTheEncodedEntries) {
  test::TempDir dir;
  ContainerWriter writer(dir / "out.pgx", false);
  writer.kopfSchreiben(optionen());
  std::vector<VerzeichnisEintrag> eintraege;
  const std::string archivDatei = (dir / "archiv.zip").string();
  for (int i = 0; i < 5000; ++i) {
    const std::string archiv = mitgliedPacken("page " + std::to_string(i) + std::string(i % 97, 'x'));
    const std::string name = i == 0 ? std::string() : "P" + std::to_string(i * 7919) + (i % 3 ? ".HTM" : ".GIF");
    // groesse() before a member is written is the offset that member gets, so these entries are
    // what the table should record.
    eintraege.push_back({writer.groesse(), name, PruefsummeHex(archiv)});
    // Members are added three ways: from a file at i = 1, 501, 1001 and so on, with the checksum
    // handed over for other odd i, and without it for even i. All must give the same table.
    if (i % 500 == 1) {
      test::writeWholeFile(archivDatei, archiv);
      EXPECT_EQ(writer.mitgliedSchreibenAusDatei(archivDatei, name), PruefsummeHex(archiv));
    } else if (i % 2) {
      writer.mitgliedSchreiben(archiv, name, PruefsummeHex(archiv));
    } else {
      writer.mitgliedSchreiben(archiv, name);
    }
  }
  // The size after the last member is the table's offset, which verzeichnisKodieren also takes.
  const std::uint64_t tabelle = writer.groesse();
  writer.abschliessen();
  const std::string written = test::readWholeFile(dir / "out.pgx");
  EXPECT_TRUE(written.substr(tabelle) == verzeichnisKodieren(eintraege, tabelle));
  ContainerReader reader(dir / "out.pgx", 5);
  reader.VerzeichnisLesen();
  ASSERT_EQ(reader.mitgliederAnzahl(), eintraege.size());
  // Every 499th entry (0, 499, 998, …) is checked, both its name in the table and its unpacked
  // content.
  for (std::size_t i = 0; i < eintraege.size(); i += 499) {
    EXPECT_EQ(reader.verzeichnis()[i].name, eintraege[i].name);
    EXPECT_EQ(reader.DateiLaden(i + 1), "page " + std::to_string(i) + std::string(i % 97, 'x'));
  }
}

// A table of well over one written block, its names taken from a source when it is written:
// the text made block by block (scrambled as one stream, summed as it goes) is the encoder's
// whole text, also where an entry straddles a block's end.
TEST(Container, TableMadeBlockByBlockEqualsTheWholeText) {
  test::TempDir dir;
  const std::string archive[3] = {mitgliedPacken(""), mitgliedPacken("<p>page</p>"), mitgliedPacken("GIF89a")};
  constexpr std::size_t kMitglieder = 90000;
  const auto nameVon = [](std::size_t i) {
    // Names grow by i % 11 extra characters, so entries vary in length and some of them straddle a
    // write block's end.
    return i == 0 ? std::string() : "P" + std::to_string(i * 7919 % 1000003) + std::string(i % 11, 'X') + ".HTM";
  };
  for (const bool quelle : {true, false}) {
    SCOPED_TRACE(quelle);
    ContainerWriter writer(dir / "out.pgx", false);
    if (quelle) writer.namenAus([&](std::size_t i, std::string& name) { name = nameVon(i); });
    writer.kopfSchreiben(optionen());
    std::vector<VerzeichnisEintrag> eintraege;
    for (std::size_t i = 0; i < kMitglieder; ++i) {
      const std::string& a = archive[i % 3];
      eintraege.push_back({writer.groesse(), nameVon(i), PruefsummeHex(a)});
      // With a source the names handed over are only checked.
      writer.mitgliedSchreiben(a, quelle ? std::string("IGNORED") : nameVon(i), i % 2 ? PruefsummeHex(a) : std::string());
    }
    const std::uint64_t tabelle = writer.groesse();
    writer.abschliessen();
    const std::string written = test::readWholeFile(dir / "out.pgx");
    const std::string erwartet = verzeichnisKodieren(eintraege, tabelle);
    // The table must span more than two write blocks, so that joins between blocks are really
    // exercised.
    ASSERT_GT(erwartet.size(), 2 * kSchreibPufferBytes);
    EXPECT_TRUE(written.substr(tabelle) == erwartet);
    ContainerReader reader(dir / "out.pgx", 5);
    reader.VerzeichnisLesen();
    ASSERT_EQ(reader.mitgliederAnzahl(), kMitglieder);
    EXPECT_EQ(reader.verzeichnis()[kMitglieder - 1].name, nameVon(kMitglieder - 1));
  }
}

// Members are gathered into large writes. When the disk refuses bytes (here a file-size limit),
// the failure names the member whose bytes were refused by its mark, although it surfaces later,
// and the unfinished output is gone.
TEST(Container, FailedGatheredWriteNamesItsMember) {
  test::TempDir dir;
  const std::string klein = mitgliedPacken("small");
  const std::string a = test::randomBytes(50000, 4);
  const std::string b = test::randomBytes(100000, 3);  // stored as they are: the writer takes any bytes
  std::uint64_t kopfEnde = 0;
  std::uint64_t mitgliederEnde = 0;
  // Writes the same sequence on every call: 50000 and 100000 random bytes with marks 8 and 7, then
  // 1000 small archives with mark 9. kopfEnde and mitgliederEnde record where the header and the
  // members end.
  const auto schreiben = [&](ContainerWriter& writer) {
    writer.kopfSchreiben(optionen());
    kopfEnde = writer.groesse();
    writer.mitgliedSchreiben(a, "A.GIF", {}, 8);
    writer.mitgliedSchreiben(b, "B.GIF", {}, 7);
    for (int i = 0; i < 1000; ++i) writer.mitgliedSchreiben(klein, "C.HTM", {}, 9);
    mitgliederEnde = writer.groesse();
    writer.abschliessen();
  };
  {
    // A first run without any limit only measures kopfEnde and mitgliederEnde for the limits
    // below. Its output is removed, so the folder starts empty.
    ContainerWriter probe(dir / "probe.pgx", false);
    schreiben(probe);
  }
  std::filesystem::remove(dir / "probe.pgx");
  // Everything before the table fits in one write buffer, so no member is written until
  // abschliessen. Each failure therefore surfaces there, after the member that caused it.
  ASSERT_LT(mitgliederEnde + 1000, kSchreibPufferBytes);  // all of it is written at the end
  // A limit 10 bytes past a lands inside b (mark 7). One 500 small archives past b lands among the
  // small members (mark 9). One 100 bytes past the members lands in the table (plain IoFailure,
  // 0).
  struct Case {
    const char* name;
    std::uint64_t grenze;
    int marke;  // expected; 0: a plain IoFailure (the table)
  } cases[] = {
      {"the large member's bytes", kopfEnde + a.size() + 10, 7},
      {"a later small member's bytes", kopfEnde + a.size() + b.size() + 500 * klein.size(), 9},
      {"the table", mitgliederEnde + 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs in a child process, because the file-size limit, once set, would also bind
    // the rest of the test process.
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
      // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of a signal ending
      // the process.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit grenze{c.grenze, c.grenze};
      ::setrlimit(RLIMIT_FSIZE, &grenze);
      // -1 stays when nothing is thrown, and -2 to -4 tag wrong kinds of failure. Any mismatch
      // then exits with a status other than 0, and _exit leaves the child without running the test
      // framework's exit handlers.
      int marke = -1;
      try {
        ContainerWriter writer(dir / "out.pgx", false);
        schreiben(writer);
      } catch (const MitgliedSchreibFehler& f) {
        marke = f.errorCode() == EFBIG ? f.marke() : -2;
      } catch (const IoFailure& f) {
        marke = f.errorCode() == EFBIG ? 0 : -3;
      } catch (...) {
        marke = -4;
      }
      ::_exit(marke == c.marke ? 0 : 10 + marke);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The probe was removed and the failed output must be gone, so the folder must be empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Container, NameWithBarIsRefused) {
  test::TempDir dir;
  ContainerWriter writer(dir / "out.pgx", false);
  writer.kopfSchreiben(optionen());
  // '|' closes each field of the table, so a name containing it is refused.
  EXPECT_THROW(writer.mitgliedSchreiben(mitgliedPacken("x"), "A|B.HTM"), RangeFailure);
}

TEST(MarkerScan, StatesAndBlockEdges) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::uint64_t> expected;
  };
  const std::string mk = test::marker();
  // Each expected offset is the byte after the closing '*'. "abc" plus the marker gives 8; "*",
  // the marker, a blank and the marker give 12, since the first marker is hidden. 64998 bytes
  // before the marker put it across the first 65000-byte read and give 65003.
  const Case cases[] = {
      {"at offset 0", mk + "2A", 5},
      {"after text", "abc" + mk, 8},
      {"star in front hides it", "*" + mk + "xyz", std::nullopt},
      {"star in front, then a real one", "*" + mk + " " + mk, 12},
      {"lower case", "*m2e*", std::nullopt},
      {"spanning two read blocks", std::string(64998, 'a') + mk, 65003},
      {"empty file", "", std::nullopt},
      {"partial marker at end", "xx*M2E", std::nullopt},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeWholeFile(dir / "f", c.bytes);
    EXPECT_EQ(MarkeSuchen(dir / "f"), c.expected);
  }
  // A missing file cannot be opened and gives nothing, not a failure.
  EXPECT_EQ(MarkeSuchen(dir / "missing"), std::nullopt);
}

TEST(MarkerScan, StartsWhereTheLauncherSays) {
  // A launcher in front of its container knows where it begins: what lies before is not read.
  const std::string mk = test::marker();
  test::TempDir dir;
  // The markers end at 7 and 16. Starting at 11 finds the second one; starting at 12 begins past
  // its '*', so the remaining bytes never form a marker.
  test::writeWholeFile(dir / "f", "ab" + mk + "cdef" + mk + "2A");
  EXPECT_EQ(MarkeSuchen(dir / "f"), 7u);
  EXPECT_EQ(MarkeSuchen(dir / "f", 11), 16u);
  EXPECT_EQ(MarkeSuchen(dir / "f", 12), std::nullopt);
  EXPECT_EQ(MarkeSuchen(dir / "f", 1000), std::nullopt);  // beyond the end
}

TEST(MarkerScan, OnlyRegularFilesAreRead) {
  // A pipe would block the open and /dev/zero would never end: both are refused at once.
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(MarkeSuchen(dir / "pipe"), std::nullopt);
  EXPECT_EQ(MarkeSuchen("/dev/zero"), std::nullopt);
  // A directory opens read-only but is not a regular file, so it is refused as well.
  EXPECT_EQ(MarkeSuchen(dir.path()), std::nullopt);
  // The constructor turns the same refusal into a DefectFailure.
  EXPECT_THROW(ContainerReader(dir / "pipe", 5), DefectFailure);
  EXPECT_THROW(ContainerReader("/dev/zero", 5), DefectFailure);
}

TEST(HeaderOutcomes, FormatCharactersChooseTheOutcome) {
  test::TempDir dir;
  const Built b = buildSample(dir, "out.pgx", "");
  const std::string good = test::readWholeFile(b.path);
  struct Case {
    const char* name;
    char version;
    char type;
    int outcome;  // 0 opens, 1 not a container, 2 newer version needed
  };
  const Case cases[] = {{"current", '2', 'A', 0}, {"type B", '2', 'B', 1},
                        {"version 3", '3', 'A', 2}, {"version 3 and type B", '3', 'B', 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    // Byte 5 is the version and byte 6 the type, right after a marker ending at 5.
    bytes[5] = c.version;
    bytes[6] = c.type;
    test::writeWholeFile(dir / "f.pgx", bytes);
    switch (c.outcome) {
      case 0: EXPECT_NO_THROW(ContainerReader(dir / "f.pgx", 5)); break;
      case 1: EXPECT_THROW(ContainerReader(dir / "f.pgx", 5), NotAContainerFailure); break;
      default: EXPECT_THROW(ContainerReader(dir / "f.pgx", 5), NewerVersionFailure); break;
    }
  }
}

TEST(HeaderOutcomes, VersionOneContainerReads) {
  test::TempDir dir;
  const std::string page = mitgliedPacken("<HTML>v1</HTML>");
  const std::string logo = mitgliedPacken("");
  TKopfdaten k = optionen();
  // A version-1 header is 371 bytes long, so the first member starts at 378.
  const std::uint64_t first = 5 + 2 + 371;
  const std::uint64_t table = first + logo.size() + page.size();
  std::vector<VerzeichnisEintrag> entries = {{first, "", PruefsummeHex(logo)},
                                             {first + logo.size(), "START.HTM", PruefsummeHex(page)}};
  const std::string storedTable = verzeichnisKodieren(entries, table);
  k.VerzeichnisAnfang = zehn(table);
  k.VerzeichnisEnde = zehn(table + storedTable.size());
  const std::string full = kopfKlartext(k);
  // The version-1 plain text is the version-2 one without its 21 characters from 309 to 329: 384 -
  // 21 = 363 bytes. The first 20 stay plain and the other 343 are scrambled, and with the 8-digit
  // checksum that gives 371.
  const std::string plain = full.substr(0, 309) + full.substr(330);
  const std::string scrambled = Verwuerfeln(plain.substr(20), kKopfschluessel);
  const std::string bytes = test::marker() + "1A" + plain.substr(0, 20) + scrambled +
                            PruefsummeHex(scrambled) + logo + page + storedTable;
  test::writeWholeFile(dir / "v1.pgx", bytes);

  ContainerReader reader(dir / "v1.pgx", 5);
  EXPECT_EQ(reader.formatVersion(), '1');
  // Reading a version-1 header still yields a VolltextsucheAktivieren field, expected here to be
  // "1".
  EXPECT_EQ(reader.kopf().VolltextsucheAktivieren, "1");
  reader.VerzeichnisLesen();
  EXPECT_EQ(reader.DateiLaden(2), "<HTML>v1</HTML>");
  EXPECT_EQ(reader.DateiLaden(1), "");
}

}  // namespace
}  // namespace pagora

// Damaged containers: every changed byte, every cut, and numbers that lie.
#include <gtest/gtest.h>

#include "codec.h"
#include "failure.h"
#include "member_zip.h"
#include "reader.h"
#include "test_util.h"
#include "writer.h"

namespace pagora {
namespace {

// Opens `path` the way the viewer does and fetches every member. Returns "ok", "none" (no
// marker), or the failure's type name.
std::string readAll(const std::filesystem::path& path) {
  // Any Failure thrown while finding the marker, reading the table or loading a member ends the
  // walk and becomes its type name, so the tests compare plain strings.
  try {
    // An empty result means no marker was found, and the reader is never built. Otherwise the
    // value is where the marker ends, and the reader starts there.
    const auto markenEnde = MarkeSuchen(path);
    if (!markenEnde) return "none";
    ContainerReader reader(path, *markenEnde);
    // The member table must be read before any member is loaded, because DateiLaden is asked for
    // members by number and mitgliederAnzahl counts the table's entries.
    reader.VerzeichnisLesen();
    // Members are numbered from 1, and the last one is included, so every member of a three-member
    // container is loaded.
    for (std::size_t n = 1; n <= reader.mitgliederAnzahl(); ++n) reader.DateiLaden(n);
    return "ok";
  } catch (const Failure& f) {
    return f.typeName();
  }
}

// Writes small.pgx into `dir` with a header and three small members, and returns the file's bytes
// so that the tests can damage copies of them.
std::string smallContainer(const test::TempDir& dir) {
  TKopfdaten k = leererKopf();
  k.Kennung = "ZZZZ";
  k.StartNummer = " 2";
  k.SpracheAuswahl = "00";
  ContainerWriter writer(dir / "small.pgx", false);
  writer.kopfSchreiben(k);
  writer.mitgliedSchreiben(mitgliedPacken("GIF89a"), "LOGO.GIF");
  writer.mitgliedSchreiben(mitgliedPacken("<HTML><BODY>Start <A HREF=\"?3\">x</A></BODY></HTML>"), "INDEX.HTM");
  writer.mitgliedSchreiben(mitgliedPacken("<HTML>x</HTML>"), "X.HTM");
  writer.abschliessen();
  return test::readWholeFile(dir / "small.pgx");
}

// ASSERT stops the loop at the first byte that does not give a DefectFailure, and the message
// names that byte and bit.
TEST(Damage, EveryChangedByteIsDefective) {
  test::TempDir dir;
  const std::string good = smallContainer(dir);
  // Checks the undamaged file first, so that any later failure comes from the changed byte alone.
  ASSERT_EQ(readAll(dir / "small.pgx"), "ok");
  // From header character 21 (file offset 7 + 20) to the end: scrambled header, checksum,
  // member archives and member table.
  for (std::size_t at = 27; at < good.size(); ++at) {
    // Each byte is tested twice: once with its lowest bit flipped and once with its highest bit
    // flipped.
    for (const unsigned flip : {0x01u, 0x80u}) {
      std::string bytes = good;
      // Going through unsigned char keeps the XOR on the byte's value instead of a sign-extended
      // char. For example, 0xFF gives 255 ^ 0x80 = 0x7F.
      bytes[at] = static_cast<char>(static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) ^ flip);
      test::writeWholeFile(dir / "bad.pgx", bytes);
      ASSERT_EQ(readAll(dir / "bad.pgx"), "DefectFailure") << "byte " << at << " flip " << int(flip);
    }
  }
}

TEST(Damage, PlainOffsetsAreDefectiveOrNoNumber) {
  test::TempDir dir;
  const std::string good = smallContainer(dir);
  // Offsets 7 to 26 hold the header's first twenty characters, which are stored in plain text.
  // Each is replaced by a digit, a blank or a letter, and each result may be either a defect or a
  // number that cannot be converted.
  for (std::size_t at = 7; at < 27; ++at) {
    for (const char c : {'0', '9', ' ', 'x'}) {
      std::string bytes = good;
      // A blank for a leading zero leaves the same number.
      if (bytes[at] == c || (bytes[at] == '0' && c == ' ')) continue;
      bytes[at] = c;
      test::writeWholeFile(dir / "bad.pgx", bytes);
      const std::string outcome = readAll(dir / "bad.pgx");
      EXPECT_TRUE(outcome == "DefectFailure" || outcome == "ConvertFailure")
          << "byte " << at << " as '" << c << "': " << outcome;
    }
  }
}

// The cuts run from 0 bytes up to one byte short of the full file. The full file is the ok case
// checked by the first test.
TEST(Damage, EveryCutIsRejectedWithoutACrash) {
  test::TempDir dir;
  const std::string good = smallContainer(dir);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    test::writeWholeFile(dir / "cut.pgx", good.substr(0, cut));
    const std::string outcome = readAll(dir / "cut.pgx");
    // Cuts of fewer than five bytes are expected to yield no marker. Every longer cut must fail as
    // a defect rather than crash or read past the end.
    if (cut < 5) {
      EXPECT_EQ(outcome, "none") << cut;
    } else {
      EXPECT_EQ(outcome, "DefectFailure") << cut;
    }
  }
}

// A container whose member table is `plainTable` (with "@T" standing for the table's offset),
// correctly scrambled and summed, so that only the table's content is wrong.
std::string withTable(const std::string& plainTemplate, std::uint64_t tableLengthOverride = 0) {
  const std::string logo = mitgliedPacken("L");
  const std::string page = mitgliedPacken("P");
  // The members start at offset 399, so the table begins after both archives. The second member's
  // offset (@2) is 399 plus the first archive's size.
  const std::uint64_t table = 399 + logo.size() + page.size();
  std::string plain = plainTemplate;
  // Each search starts again from the beginning, which is safe because no replacement contains the
  // placeholder again.
  for (std::size_t at; (at = plain.find("@T")) != std::string::npos;) {
    plain.replace(at, 2, std::to_string(table));
  }
  for (std::size_t at; (at = plain.find("@2")) != std::string::npos;) {
    plain.replace(at, 2, std::to_string(399 + logo.size()));
  }
  for (std::size_t at; (at = plain.find("@c1")) != std::string::npos;) plain.replace(at, 3, PruefsummeHex(logo));
  for (std::size_t at; (at = plain.find("@c2")) != std::string::npos;) plain.replace(at, 3, PruefsummeHex(page));
  // The table is scrambled first and then summed, and the checksum is appended. As a result, only
  // its decoded content can be wrong.
  std::string stored = Verwuerfeln(plain, kKopfschluessel);
  stored += PruefsummeHex(stored);
  TKopfdaten k = leererKopf();
  k.StartNummer = " 2";
  // Pads to ten digits with leading zeros: 512 becomes "0000000512". A value of more than ten
  // digits gets no padding and stays longer.
  auto zehn = [](std::uint64_t v) {
    std::string s = std::to_string(v);
    return std::string(10 - std::min<std::size_t>(10, s.size()), '0') + s;
  };
  k.VerzeichnisAnfang = zehn(table);
  // A nonzero override replaces the true end of the table. The "gigabytes declared" case uses
  // 9999999999.
  k.VerzeichnisEnde = zehn(tableLengthOverride ? tableLengthOverride : table + stored.size());
  // The file is laid out as marker, "2A", encoded header, both archives, then the scrambled table
  // with its checksum. The offsets computed above depend on this order.
  return test::marker() + "2A" + kopfKodieren(k) + logo + page + stored;
}

TEST(Damage, TablesThatLie) {
  struct Case {
    const char* name;
    std::string table;
    std::uint64_t endOverride;
    const char* outcome;
  };
  const Case cases[] = {
      {"sound", "399||@c1|@2|INDEX.HTM|@c2|@T|STOP|00000000|", 0, "ok"},
      {"offset not a number", "399||@c1|12x|INDEX.HTM|@c2|@T|STOP|00000000|", 0, "DefectFailure"},
      {"offsets decrease", "399||@c1|398|INDEX.HTM|@c2|@T|STOP|00000000|", 0, "DefectFailure"},
      {"offsets repeat", "399||@c1|399|INDEX.HTM|@c2|@T|STOP|00000000|", 0, "DefectFailure"},
      {"offset past the end", "399||@c1|@2|INDEX.HTM|@c2|99999999|STOP|00000000|", 0, "DefectFailure"},
      {"huge offset", "399||@c1|@2|INDEX.HTM|@c2|9999999999999999999|STOP|00000000|", 0, "DefectFailure"},
      {"incomplete entry", "399||@c1|@2|INDEX.HTM|@c2|@T|STOP|", 0, "DefectFailure"},
      {"no end entry", "399||@c1|", 0, "DefectFailure"},
      {"empty", "", 0, "DefectFailure"},
      {"gigabytes declared", "399||@c1|@2|INDEX.HTM|@c2|@T|STOP|00000000|", 9999999999ULL, "DefectFailure"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeWholeFile(dir / "t.pgx", withTable(c.table, c.endOverride));
    EXPECT_EQ(readAll(dir / "t.pgx"), c.outcome);
  }
}

// An empty file has no marker, so it yields "none" and not a defect.
TEST(Damage, ZeroByteFileAndArchiveWithoutEntry) {
  test::TempDir dir;
  test::writeWholeFile(dir / "zero.pgx", "");
  EXPECT_EQ(readAll(dir / "zero.pgx"), "none");

  // A member whose archive passes its checksum but holds another entry.
  ContainerWriter writer(dir / "noentry.pgx", false);
  TKopfdaten k = leererKopf();
  writer.kopfSchreiben(k);
  // The first member is empty and has an empty name, so the damaged archive is the second member,
  // INDEX.HTM.
  writer.mitgliedSchreiben(mitgliedPacken(""), "");
  std::string archive = mitgliedPacken("page");
  // Rename the entry in both the local header and the central directory.
  for (std::size_t at = 0; (at = archive.find(kEintragName, at)) != std::string::npos;) {
    archive[at] = 'x';
  }
  writer.mitgliedSchreiben(archive, "INDEX.HTM");
  writer.abschliessen();
  EXPECT_EQ(readAll(dir / "noentry.pgx"), "DefectFailure");
}

}  // namespace
}  // namespace pagora

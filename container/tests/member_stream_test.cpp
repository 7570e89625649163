// Streaming a member's entry: bounded reads, and the declared size and CRC-32 held to what
// comes out.
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

#include "failure.h"
#include "feindliche_container.h"
#include "member_stream.h"
#include "reader.h"
#include "test_util.h"

namespace pagora {
namespace {

// Everything the stream gives, read in pieces of `stueck` bytes.
std::string allesLesen(MitgliedStrom& s, std::size_t stueck) {
  // Reads until lesen returns 0, checking that no read reports more bytes than the buffer holds.
  std::string out;
  std::string block(stueck, '\0');
  for (;;) {
    const std::size_t n = s.lesen(block.data(), block.size());
    if (n == 0) return out;
    EXPECT_LE(n, stueck);
    out.append(block, 0, n);
  }
}

TEST(MitgliedStrom, GivesTheEntryInPiecesOfAnySize) {
  // Random bytes followed by a long run of 'a' cover both incompressible and highly compressible
  // input. A piece of 1,000,000 takes the 500,000 bytes in one read.
  const std::string inhalt = test::randomBytes(300'000, 3) + std::string(200'000, 'a');
  const std::string a = mitgliedPacken(inhalt);
  for (const std::size_t stueck : {1ul, 7ul, 65'536ul, 1'000'000ul}) {
    SCOPED_TRACE(stueck);
    MitgliedStrom s(a);
    EXPECT_EQ(s.groesse(), inhalt.size());
    EXPECT_EQ(allesLesen(s, stueck), inhalt);
    // Once exhausted, the stream keeps returning 0.
    EXPECT_EQ(s.lesen(nullptr, 0), 0u);
  }
  const std::string leeresArchiv = mitgliedPacken("");
  MitgliedStrom leer(leeresArchiv);
  EXPECT_EQ(leer.groesse(), 0u);
  EXPECT_EQ(allesLesen(leer, 10), "");
}

TEST(MitgliedStrom, ABombStreamsInBoundedPiecesAndChecksOut) {
  // 64 MiB of zeros packs into under 100,000 bytes and is read back in 1 MiB pieces. Each piece
  // must be zeros, and the pieces must add up to the declared size.
  const std::string bombe = feindlich::bombenArchiv(std::uint64_t{64} << 20);
  EXPECT_LT(bombe.size(), 100'000u);
  MitgliedStrom s(bombe);
  EXPECT_EQ(s.groesse(), std::uint64_t{64} << 20);
  std::string block(1 << 20, 'x');
  std::uint64_t summe = 0;
  while (const std::size_t n = s.lesen(block.data(), block.size())) {
    ASSERT_EQ(block.find_first_not_of('\0', 0), n < block.size() ? n : std::string::npos);
    summe += n;
  }
  EXPECT_EQ(summe, std::uint64_t{64} << 20);
}

TEST(MitgliedStrom, LiesOfTheArchiveAreZipFailures) {
  const std::string inhalt(5000, 'q');
  struct Case {
    const char* name;
    std::string archiv;
    std::string meldung;
  };
  // Each forged archive must fail with a ZipFailure whose message names its lie. A declared size
  // of 0xFFFFFFFF gets its own message.
  const Case cases[] = {
      {"CRC-32 wrong", feindlich::archivMitFalscherCrc(inhalt), "fails its CRC-32"},
      {"declares more", feindlich::archivMitGroesse(inhalt, 6000), "shorter than it declares"},
      {"declares less", feindlich::archivMitGroesse(inhalt, 4000), "larger than it declares"},
      {"declares 0xFFFFFFFF", feindlich::archivMitGroesse(inhalt, 0xFFFFFFFFu),
       "declares sizes that it does not hold"},
      {"no archive", "PK this is not an archive at all, not at all", "Not a zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      MitgliedStrom s(c.archiv);
      s.bisZumEnde();
      ADD_FAILURE() << "no failure";
    } catch (const ZipFailure& f) {
      EXPECT_NE(std::string(f.what()).find(c.meldung), std::string::npos) << f.what();
    }
  }
}

TEST(MitgliedStrom, DeclaredSizeComesFromTheDirectoryAlone) {
  const std::string bombe = feindlich::bombenArchiv(std::uint64_t{256} << 20);
  // The size comes from the directory alone. The last 100 bytes, together with the archive's full
  // length, are enough, and 0xFFFFFFFF is reported as UINT64_MAX.
  EXPECT_EQ(deklarierteGroesse(bombe, bombe.size()), std::uint64_t{256} << 20);
  const std::string_view ende = std::string_view(bombe).substr(bombe.size() - 100);
  EXPECT_EQ(deklarierteGroesse(ende, bombe.size()), std::uint64_t{256} << 20);
  const std::string luege = feindlich::archivMitGroesse("abc", 0xFFFFFFFFu);
  EXPECT_EQ(deklarierteGroesse(luege, luege.size()), UINT64_MAX);
  // Bytes with no end record give nullopt, while an empty entry gives 0.
  EXPECT_EQ(deklarierteGroesse("no archive here, none at all", 28), std::nullopt);
  const std::string leer = mitgliedPacken("");
  EXPECT_EQ(deklarierteGroesse(leer, leer.size()), 0u);
}

TEST(MitgliedStrom, ReadsAMemberOfAContainerFile) {
  test::TempDir dir;
  const auto pgx = dir / "bomb.pgx";
  // The container's members are the empty one, INDEX.HTM and BOMB.PNG, so member 3 streams the
  // bomb and member 2 the page.
  feindlich::bombenContainer(pgx, std::uint64_t{16} << 20);
  ContainerReader reader(pgx, 5);
  reader.VerzeichnisLesen();
  reader.archivPruefen(3);
  MitgliedStrom s = reader.strom(3);
  EXPECT_EQ(s.groesse(), std::uint64_t{16} << 20);
  s.bisZumEnde();
  // Two streams of one file keep their own positions.
  MitgliedStrom a = reader.strom(2);
  MitgliedStrom b = reader.strom(2);
  char x = 0;
  // One byte read from a must not move b, whose read still starts at "<HTML>".
  ASSERT_EQ(a.lesen(&x, 1), 1u);
  EXPECT_EQ(allesLesen(b, 3).substr(0, 6), "<HTML>");
  // The container has three members, so member 4 is out of range.
  EXPECT_THROW(reader.strom(4), RangeFailure);
}

// Parts of an archive are its own bytes, and nothing beyond it is read through them.
TEST(ContainerReader, ArchiveParts) {
  test::TempDir dir;
  const auto pgx = dir / "bomb.pgx";
  feindlich::bombenContainer(pgx, std::uint64_t{1} << 20);
  ContainerReader reader(pgx, 5);
  reader.VerzeichnisLesen();
  const std::string ganz = reader.archivLesen(2);
  // archivTeil(member, offset, length) returns bytes of that member's archive. A range of 0 bytes
  // at the end is empty, and any range past the end throws, including an offset near UINT64_MAX
  // whose sum would overflow.
  EXPECT_EQ(reader.archivTeil(2, 0, 4), "PK\x03\x04");
  EXPECT_EQ(reader.archivTeil(2, 7, ganz.size() - 7), ganz.substr(7));
  EXPECT_EQ(reader.archivTeil(2, ganz.size(), 0), "");
  EXPECT_THROW(reader.archivTeil(2, ganz.size() - 3, 4), RangeFailure);
  EXPECT_THROW(reader.archivTeil(2, UINT64_MAX, 2), RangeFailure);
  // Member 9 does not exist.
  EXPECT_THROW(reader.archivTeil(9, 0, 1), RangeFailure);
}

}  // namespace
}  // namespace pagora

namespace pagora {
namespace {

// The stored bytes of a deflated entry are a raw deflate stream that zlib inflates to the
// entry; their count is the declared compressed size.
TEST(MitgliedStrom, StoredBytesAreTheRawDeflateStream) {
  const std::string inhalt = test::randomBytes(70'000, 5) + std::string(90'000, 'x');
  const std::string a = mitgliedPacken(inhalt);
  MitgliedStrom s{std::string_view(a)};
  ASSERT_TRUE(s.deflate());
  std::string roh;
  char block[777];
  // gepacktLesen returns the still-deflated bytes, here in pieces of 777.
  for (std::size_t n; (n = s.gepacktLesen(block, sizeof block)) > 0;) roh.append(block, n);
  EXPECT_EQ(roh.size(), s.gepackteGroesse());
  EXPECT_LT(roh.size(), inhalt.size());

  z_stream zs{};
  // Negative window bits inflate without a zlib header, so success shows the stored bytes are a
  // bare deflate stream.
  ASSERT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
  std::string aus(inhalt.size(), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(roh.data());
  zs.avail_in = static_cast<uInt>(roh.size());
  zs.next_out = reinterpret_cast<Bytef*>(aus.data());
  zs.avail_out = static_cast<uInt>(aus.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  inflateEnd(&zs);
  EXPECT_EQ(aus, inhalt);
  // crc() must equal zlib's CRC-32 of the content.
  EXPECT_EQ(s.crc(), crc32(0L, reinterpret_cast<const Bytef*>(inhalt.data()), static_cast<uInt>(inhalt.size())));
}

}  // namespace
}  // namespace pagora

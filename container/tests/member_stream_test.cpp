// Streaming a member's entry: bounded reads, and the declared size and CRC-32 held to what
// comes out.
#include <gtest/gtest.h>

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
  const std::string inhalt = test::randomBytes(300'000, 3) + std::string(200'000, 'a');
  const std::string a = mitgliedPacken(inhalt);
  for (const std::size_t stueck : {1ul, 7ul, 65'536ul, 1'000'000ul}) {
    SCOPED_TRACE(stueck);
    MitgliedStrom s(a);
    EXPECT_EQ(s.groesse(), inhalt.size());
    EXPECT_EQ(allesLesen(s, stueck), inhalt);
    EXPECT_EQ(s.lesen(nullptr, 0), 0u);
  }
  const std::string leeresArchiv = mitgliedPacken("");
  MitgliedStrom leer(leeresArchiv);
  EXPECT_EQ(leer.groesse(), 0u);
  EXPECT_EQ(allesLesen(leer, 10), "");
}

TEST(MitgliedStrom, ABombStreamsInBoundedPiecesAndChecksOut) {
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
  EXPECT_EQ(deklarierteGroesse(bombe, bombe.size()), std::uint64_t{256} << 20);
  const std::string_view ende = std::string_view(bombe).substr(bombe.size() - 100);
  EXPECT_EQ(deklarierteGroesse(ende, bombe.size()), std::uint64_t{256} << 20);
  const std::string luege = feindlich::archivMitGroesse("abc", 0xFFFFFFFFu);
  EXPECT_EQ(deklarierteGroesse(luege, luege.size()), UINT64_MAX);
  EXPECT_EQ(deklarierteGroesse("no archive here, none at all", 28), std::nullopt);
  const std::string leer = mitgliedPacken("");
  EXPECT_EQ(deklarierteGroesse(leer, leer.size()), 0u);
}

TEST(MitgliedStrom, ReadsAMemberOfAContainerFile) {
  test::TempDir dir;
  const auto pgx = dir / "bomb.pgx";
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
  ASSERT_EQ(a.lesen(&x, 1), 1u);
  EXPECT_EQ(allesLesen(b, 3).substr(0, 6), "<HTML>");
  EXPECT_THROW(reader.strom(4), RangeFailure);
}

}  // namespace
}  // namespace pagora

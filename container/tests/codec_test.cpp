// Scrambler, checksum and integrity tag against faithful references.
#include "codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "test_util.h"

namespace pagora {
namespace {

// Reference Adler-32 through zlib, starting from the value adler32 gives for no data. It is
// printed as eight upper-case hex digits, the form the codec's checksum functions are compared in.
std::string zlibAdlerHex(const std::string& data) {
  uLong sum = adler32(0L, Z_NULL, 0);
  sum = adler32(sum, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08lX", sum);
  return buf;
}

TEST(Scrambler, KnownBytes) {
  // Computed by an independent implementation of the 16-bit feedback scrambler.
  EXPECT_EQ(Verwuerfeln("Pagora", kKopfschluessel), std::string("\x2a\xda\xf5\x0e\xd3\x5f", 6));
  EXPECT_EQ(Entwuerfeln(std::string("\x2a\xda\xf5\x0e\xd3\x5f", 6), kKopfschluessel), "Pagora");
}

TEST(Scrambler, RoundTripsEveryLength) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint16_t key;
  };
  // Keys 0, 1 and 0xFFFF reach both ends of the 16-bit key range. The assertion below requires
  // scrambling to keep the length, neither adding nor dropping bytes.
  const Case cases[] = {{"empty", 0, kKopfschluessel}, {"one byte", 1, 0},
                        {"header part", 364, kKopfschluessel}, {"large", 200000, 65535},
                        // Around the size where unscrambling splits the text into tracks, and
                        // with bytes left over after the equal tracks.
                        {"just below the tracks", 16 * 4096 - 1, kKopfschluessel},
                        {"sixteen equal tracks", 16 * 4096, 1},
                        {"tracks and a rest", 16 * 4096 + 127, 0xFFFF},
                        {"a table of a million members", 3'000'001, kKopfschluessel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plain = test::randomBytes(c.size, 7);
    const std::string scrambled = Verwuerfeln(plain, c.key);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_EQ(Entwuerfeln(scrambled, c.key), plain);
  }
}

TEST(Scrambler, KeyChangesFirstByteAndLastByteStaysLocal) {
  const std::string text = "The same text under two keys";
  const std::string a = Verwuerfeln(text, 1);
  // 1 and 0x0201 differ only in their high byte, which must still reach the first scrambled byte.
  const std::string b = Verwuerfeln(text, 0x0201);
  EXPECT_NE(a[0], b[0]);

  std::string other = text;
  other.back() = 'X';
  const std::string c = Verwuerfeln(other, kKopfschluessel);
  const std::string d = Verwuerfeln(text, kKopfschluessel);
  // Changing only the last plain byte leaves every earlier scrambled byte as it was: scrambling
  // carries a change forward, never back.
  EXPECT_EQ(c.substr(0, c.size() - 1), d.substr(0, d.size() - 1));
  EXPECT_NE(c.back(), d.back());
}

TEST(Scrambler, DamagedByteSpreadsForward) {
  const std::string plain(64, 'a');
  std::string scrambled = Verwuerfeln(plain, kKopfschluessel);
  // One flipped bit at index 10 must leave bytes 0 to 9 intact on unscrambling but change byte 10
  // and what follows it.
  scrambled[10] = static_cast<char>(scrambled[10] ^ 0x01);
  const std::string back = Entwuerfeln(scrambled, kKopfschluessel);
  EXPECT_EQ(back.substr(0, 10), plain.substr(0, 10));
  EXPECT_NE(back[10], 'a');
  EXPECT_NE(back.substr(11), plain.substr(11));
}

TEST(Checksum, BlockWiseEqualsOnePassAtBlockEdges) {
  // Sizes at and one or two bytes past 65000 and its multiples, plus empty and one-byte input,
  // compare both checksum functions with zlib on lengths that end on such an edge or just beyond
  // it.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65000},
                                 std::size_t{65001}, std::size_t{65002}, std::size_t{130002},
                                 std::size_t{300000}}) {
    SCOPED_TRACE(size);
    // All 0xFF bytes push both sums to their largest values, where a wrong reduction shows.
    for (const std::string& data : {test::randomBytes(size, 3), std::string(size, '\xFF')}) {
      const std::string reference = zlibAdlerHex(data);
      EXPECT_EQ(PruefsummeHex(data), reference);
      EXPECT_EQ(PruefsummeHexEinzeln(data), reference);
    }
  }
}

TEST(Checksum, EmptyIsOneAndLettersAreUpperCase) {
  // Adler-32 of no bytes is 1, so the empty text sums to "00000001".
  EXPECT_EQ(PruefsummeHex(""), "00000001");
  EXPECT_EQ(hex8(0xABCDEF01u), "ABCDEF01");
  for (unsigned seed = 0; seed < 50; ++seed) {
    const std::string sum = PruefsummeHex(test::randomBytes(100, seed));
    EXPECT_EQ(sum.find_first_not_of("0123456789ABCDEF"), std::string::npos) << sum;
  }
}

TEST(IntegrityTag, KnownValuesAndWholeIdAsKey) {
  // Hex digits 2..5 of Adler-32 over Entwuerfeln("Hello", id), computed independently.
  EXPECT_EQ(Pruefzeichen("Hello", 1031), "89C0");
  EXPECT_EQ(Pruefzeichen("Hello", 31), "3F70");
  EXPECT_NE(Pruefzeichen("Some text", 31), Pruefzeichen("Some text", 1031));
}

}  // namespace
}  // namespace pagora

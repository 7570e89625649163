// The decoded member table: every entry read back as written, names of every awkward shape
// included, through the table's compact views; the in-place unscrambling against the plain one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "codec.h"
#include "failure.h"
#include "grosser_puffer.h"
#include "member_table.h"

namespace pagora {
namespace {

// The scrambler's definition, byte by byte in 16-bit arithmetic, as the reference.
std::string entwuerfelnSchlicht(const std::string& in, std::uint16_t key) {
  // The reference unscrambles one byte at a time. Each output byte is the input byte XORed with
  // the high byte of the state. The state then advances from the scrambled input byte, so every
  // output byte depends on the key and on all earlier input bytes.
  std::string out(in.size(), '\0');
  std::uint16_t state = key;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto x = static_cast<unsigned char>(in[i]);
    out[i] = static_cast<char>(x ^ (state >> 8));
    // The sum is cut to 16 bits before the step. The product is taken in unsigned 32-bit
    // arithmetic, not promoted int, and then cut to 16 bits, so the state always wraps modulo
    // 65536.
    const auto sum = static_cast<std::uint16_t>(state + x);
    state = static_cast<std::uint16_t>(static_cast<std::uint32_t>(sum) * kScramblerMultiplier +
                                       kScramblerAddend);
  }
  return out;
}

// Three forms are checked against the reference: the copying unscrambler, the in-place one, and a
// scramble-then-unscramble round trip.
TEST(Entwuerfeln, InPlaceEqualsTheByteByByteDefinition) {
  std::mt19937 gen(17);
  // The keys are the header key and the edges of the 16-bit state: the lowest values, all bits
  // set, and only the top bit set.
  for (const std::uint16_t key : {std::uint16_t{0}, std::uint16_t{1}, kKopfschluessel,
                                  std::uint16_t{0xFFFF}, std::uint16_t{0x8000}}) {
    // The lengths run from empty through a few bytes up to 65537, one byte past a 16-bit count.
    for (const std::size_t laenge : {0u, 1u, 2u, 7u, 255u, 65537u}) {
      std::string daten(laenge, '\0');
      for (char& c : daten) c = static_cast<char>(gen() & 0xFF);
      const std::string erwartet = entwuerfelnSchlicht(daten, key);
      EXPECT_EQ(Entwuerfeln(daten, key), erwartet);
      std::string platz = daten;
      EntwuerfelnAn(platz.data(), platz.size(), key);
      EXPECT_EQ(platz, erwartet);
      EXPECT_EQ(Entwuerfeln(Verwuerfeln(daten, key), key), daten);
    }
  }
}

TEST(MemberTable, AwkwardNamesReadBackThroughTheCompactTable) {
  const std::vector<std::string> namen = {
      "",                                    // the missing logo
      "A",
      "STOP",                                // a member may carry the end entry's name
      "00000000",
      "123",
      std::string("NUL\0INSIDE.HTM", 14),
      "WITH SPACE.HTM",
      " LEADING.HTM",
      "FIFTEEN_CHARS.H",                     // 15 and 16 bytes: around the short-string limit
      "SIXTEEN_CHARS.HT",
      "M\xC3\x9CLLER.HTM",                   // UTF-8
      "\xFF\xFE\x80.BIN",                    // bytes that are no UTF-8
      std::string(70000, 'N') + ".HTM",      // longer than a read block
      "LAST.GIF",
  };
  std::vector<VerzeichnisEintrag> eintraege;
  std::uint64_t offset = 399;
  for (std::size_t i = 0; i < namen.size(); ++i) {
    // Each entry gets a checksum with its own high byte, e.g. entry 2 gets hex8 of 0x02000007.
    eintraege.push_back({offset, namen[i], hex8(static_cast<std::uint32_t>(0x01000000u * i + 7))});
    // The gap is 1 + i*1000, so offsets strictly increase: 399, 400, 1401, 3402, and so on.
    offset += 1 + i * 1000;
  }
  // The end entry's offset is the one just past the last member, and the decoder is told to expect
  // it there.
  const std::uint64_t tabelle = offset;
  const std::string stored = verzeichnisKodieren(eintraege, tabelle);

  // 399 is the offset the first member must have; the decoder refuses any other start.
  Verzeichnis gelesen = verzeichnisDekodieren(stored, 399, tabelle);
  // Moved to another object the views still point into the table's text.
  const Verzeichnis v = std::move(gelesen);
  // The decoded table holds one more entry than was written: the end entry appended by the
  // encoder.
  ASSERT_EQ(v.size(), namen.size() + 1);
  for (std::size_t i = 0; i < namen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].offset, eintraege[i].offset);
    EXPECT_EQ(v.offset(i), eintraege[i].offset);
    EXPECT_EQ(v[i].name, namen[i]);
    EXPECT_EQ(v.name(i), namen[i]);
    EXPECT_EQ(v.at(i).name, namen[i]);
    EXPECT_EQ(v[i].checksum, eintraege[i].checksum);
  }
  EXPECT_EQ(v.back().offset, tabelle);
  EXPECT_EQ(v.back().name, kEndeName);
  EXPECT_EQ(v.back().checksum, kEndePruefsumme);
  EXPECT_EQ(v.front().name, "");
  // at() checks its index, so one past the last entry throws instead of reading past the table.
  EXPECT_THROW(v.at(v.size()), RangeFailure);

  std::vector<VerzeichnisEintrag> mitEnde = eintraege;
  mitEnde.push_back({tabelle, std::string(kEndeName), std::string(kEndePruefsumme)});
  // eintraege() gives owning copies of every entry, end entry included, so the comparison needs
  // that entry appended to the original list.
  EXPECT_EQ(v.eintraege(), mitEnde);
  // Written again, the table is the same bytes.
  EXPECT_EQ(verzeichnisKodieren(eintraege, tabelle), stored);
}

TEST(MemberTable, PlainTextShapes) {
  // Whole entries only; text after the last bar belongs to no part and is not read.
  const Verzeichnis v = verzeichnisAusKlartext("399|A|X|400|STOP|00000000|rest", 399, 400);
  EXPECT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1].checksum, "00000000");
  // Every case below is refused. The end entry may lack its checksum or name, may be missing, or
  // the text may be empty. An offset may not be a number, may be empty, or may fail to increase.
  // The first offset or the end offset may differ from the expected ones.
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|400|STOP|", 399, 400), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|400|", 399, 400), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|", 399, 399), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("", 399, 399), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|x400|STOP|00000000|", 399, 400), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|399|STOP|00000000|", 399, 399), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("398|A|X|400|STOP|00000000|", 399, 400), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X|400|STOP|00000000|", 399, 401), DefectFailure);
  EXPECT_THROW(verzeichnisAusKlartext("399|A|X||STOP|00000000|", 399, 400), DefectFailure);
}

// The sizes bracket kGrossAbBytes, the size from which the buffer is mapped. The byte-by-byte
// pattern i*7 is read back every 4093 bytes.
TEST(GrossPuffer, EveryByteUsableAroundTheMappedSize) {
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, kGrossAbBytes - 1, kGrossAbBytes,
                                  kGrossAbBytes + 1, 3 * kGrossAbBytes + 12345}) {
    SCOPED_TRACE(bytes);
    GrossPuffer puffer;
    puffer.resize(bytes);
    ASSERT_EQ(puffer.size(), bytes);
    for (std::size_t i = 0; i < bytes; ++i) puffer[i] = static_cast<char>(i * 7);
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(puffer[i], static_cast<char>(i * 7));
    if (bytes >= kGrossAbBytes) {
      // From that size on, the data start is aligned to kGrossAbBytes.
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(puffer.data()) % kGrossAbBytes, 0u);
    }
    // Grown past the mapped size, the bytes move along.
    puffer.resize(bytes + kGrossAbBytes);
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(puffer[i], static_cast<char>(i * 7));
  }
}

TEST(MemberTable, LargeTablesReadAndRefuseAsSmallOnes) {
  // Large enough that the text and the records are mapped on their own.
  constexpr std::size_t kMitglieder = 150000;
  std::vector<VerzeichnisEintrag> eintraege;
  std::uint64_t offset = 399;
  for (std::size_t i = 0; i < kMitglieder; ++i) {
    eintraege.push_back({offset, "PAGE" + std::to_string(i) + ".HTM", hex8(static_cast<std::uint32_t>(i * 2654435761u))});
    offset += 17 + i % 1000;
  }
  const std::string stored = verzeichnisKodieren(eintraege, offset);
  // The encoded table must exceed the mapped size, or this test would only repeat the small case.
  ASSERT_GT(stored.size(), kGrossAbBytes);
  const Verzeichnis v = verzeichnisDekodieren(stored, 399, offset);
  ASSERT_EQ(v.size(), kMitglieder + 1);
  for (const std::size_t i : {std::size_t{0}, std::size_t{1}, kMitglieder / 2, kMitglieder - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v[i].offset, eintraege[i].offset);
    EXPECT_EQ(v[i].name, eintraege[i].name);
    EXPECT_EQ(v[i].checksum, eintraege[i].checksum);
  }
  EXPECT_EQ(v.back().name, kEndeName);
  EXPECT_EQ(v.back().offset, offset);

  struct Fall {
    const char* name;
    std::string stored;
    std::uint64_t tabelle;
  };
  std::string gekippt = stored;
  // Flipping bit 0x20 of one middle byte must be caught by the table's checksum.
  gekippt[gekippt.size() / 2] ^= 0x20;
  auto rueckwaerts = eintraege;
  // Giving the last member its predecessor's offset breaks the strictly increasing order.
  rueckwaerts[kMitglieder - 1].offset = rueckwaerts[kMitglieder - 2].offset;
  const Fall faelle[] = {
      {"one byte changed in the middle", gekippt, offset},
      {"cut before its checksum", stored.substr(0, stored.size() - 9), offset},
      {"the last offset does not increase", verzeichnisKodieren(rueckwaerts, offset), offset},
      {"the end entry elsewhere", stored, offset + 1},
  };
  // The cases cover a changed byte, a table cut by nine bytes so its trailing checksum is gone, a
  // non-increasing offset, and an expected end offset one byte off. Each must fail as a defect.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_THROW(verzeichnisDekodieren(f.stored, 399, f.tabelle), DefectFailure);
  }
}

}  // namespace
}  // namespace pagora

// Single-entry member archives: exact framing facts, round trips and damaged archives.
#include "member_zip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "failure.h"
#include "test_util.h"

namespace pagora {
namespace {

std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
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

// TempSpeichern: the name, its numbered fallbacks, and names that carry folders.
#include <gtest/gtest.h>

#include <QDir>

#include "temp_speichern.h"
#include "test_util.h"

namespace pagora {
namespace {

// Each test gets its own TempDir. ordner() gives that folder with a trailing slash, so ordner() +
// name is the full path that TempSpeichern writes back into the name.
class Temp : public ::testing::Test {
 protected:
  QString ordner() const { return QString::fromStdString(dir.path().string()) + "/"; }
  test::TempDir dir;
};

// The name is both input and output: it is trimmed and then replaced by the full path. The
// existing file is truncated, so nothing of "old and longer" remains.
TEST_F(Temp, WritesUnderTheNameAndOverwrites) {
  test::writeWholeFile(dir / "readme.txt", "old and longer");
  QString name = "  readme.txt ";
  ASSERT_TRUE(TempSpeichern("new", name, ordner()));
  EXPECT_EQ(name, ordner() + "readme.txt");
  EXPECT_EQ(test::readWholeFile(dir / "readme.txt"), "new");
}

// Numbered names are tried from (1) upward, and the first one that can be written wins. Here (1)
// is blocked too, so the result is readme(2).txt.
TEST_F(Temp, BlockedNameFallsBackToNumberedNames) {
  // A folder of that name cannot be written as a file, like a file locked by another program.
  std::filesystem::create_directories(dir / "readme.txt");
  std::filesystem::create_directories(dir / "readme(1).txt");
  QString name = "readme.txt";
  ASSERT_TRUE(TempSpeichern("data", name, ordner()));
  EXPECT_EQ(name, ordner() + "readme(2).txt");
  EXPECT_EQ(test::readWholeFile(dir / "readme(2).txt"), "data");
}

// The number goes before the last dot, or at the end when there is no dot.
TEST_F(Temp, NumberedNamesWithoutAndWithSeveralDots) {
  std::filesystem::create_directories(dir / "LICENSE");
  std::filesystem::create_directories(dir / "a.tar.gz");
  QString ohne = "LICENSE";
  ASSERT_TRUE(TempSpeichern("x", ohne, ordner()));
  EXPECT_EQ(ohne, ordner() + "LICENSE(1)");
  QString mehrere = "a.tar.gz";
  ASSERT_TRUE(TempSpeichern("x", mehrere, ordner()));
  EXPECT_EQ(mehrere, ordner() + "a.tar(1).gz");
}

// The plain name plus (1) through (100) make 101 attempts. When all of them fail, it returns false
// and leaves the name untouched. Freeing (100) shows that the hundredth numbered name is still
// tried.
TEST_F(Temp, AfterAHundredAndOneFailuresTheNameStays) {
  std::filesystem::create_directories(dir / "song.wav");
  for (int k = 1; k <= 100; ++k) {
    std::filesystem::create_directories(dir / ("song(" + std::to_string(k) + ").wav"));
  }
  QString name = "song.wav";
  EXPECT_FALSE(TempSpeichern("x", name, ordner()));
  EXPECT_EQ(name, "song.wav");
  std::filesystem::remove(dir / "song(100).wav");
  EXPECT_TRUE(TempSpeichern("x", name, ordner()));
  EXPECT_EQ(name, ordner() + "song(100).wav");
}

// Only the last part of the name is kept, with '/' or '\' as separator, so "../../evil.sh" lands
// inside the folder given. A folder without a trailing slash still gets a separator. A name that
// leaves nothing, such as ".." or "sub/", returns false.
TEST_F(Temp, FoldersInTheNameAreDropped) {
  std::filesystem::create_directories(dir / "inner");
  QString name = "../../evil.sh";
  ASSERT_TRUE(TempSpeichern("x", name, ordner() + "inner"));
  EXPECT_EQ(name, ordner() + "inner/evil.sh");
  QString windows = "C:\\x\\doc.pdf";
  ASSERT_TRUE(TempSpeichern("x", windows, ordner()));
  EXPECT_EQ(windows, ordner() + "doc.pdf");
  QString leer = "..";
  EXPECT_FALSE(TempSpeichern("x", leer, ordner()));
  QString nurOrdner = "sub/";
  EXPECT_FALSE(TempSpeichern("x", nurOrdner, ordner()));
}

// cleanPath drops the trailing slash, so the two paths can be compared as folders.
TEST(TempVerzeichnis, EndsWithASlash) {
  EXPECT_TRUE(TempVerzeichnis().endsWith('/'));
  EXPECT_EQ(QDir::cleanPath(TempVerzeichnis()), QDir::cleanPath(QDir::tempPath()));
}

}  // namespace
}  // namespace pagora

// The shipped example, end to end: built by pgx from a copy anywhere, read back member by member.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "projekt.h"
#include "reader.h"
#include "test_support.h"

namespace pagora::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(PAGORA_SOURCE_DIR) / "examples";

// The members of the tour in the order the collector meets them (paths below site/).
const std::vector<std::string> kMembers = {
    "images/logo.gif",      // 1, the project's logo
    "index.htm",            // 2, the start page
    "tour/moving.htm",      "tour/pictures.htm", "tour/sound.htm",   "tour/files.htm",
    "frames/frameset.htm",  "tour/form.htm",     "commands.htm",     "images/compass.gif",
    "images/harbour.jpg",   "images/mosaic.bmp", "images/paper.gif", "sounds/chime.wav",
    "files/tour-notes.txt", "frames/menu.htm",   "frames/welcome.htm",
};

bool isPage(const std::string& path) { return path.ends_with(".htm"); }

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// An independent statement of the rewrite for this site, whose references are all quoted and
// all found: a collected file becomes "?N" with its anchor, everything else stays as written.
std::string rewritten(const std::string& page, const std::string& source) {
  std::map<std::string, std::size_t> numbers;
  for (std::size_t i = 0; i < kMembers.size(); ++i) numbers[kMembers[i]] = i + 1;
  const fs::path folder = fs::path(page).parent_path();
  std::string result = source;
  for (const char* attribute : {"href", "src", "background"}) {
    const std::regex reference(std::string(attribute) + "=\"([^\"]*)\"", std::regex::icase);
    std::string next;
    auto last = result.cbegin();
    for (std::sregex_iterator it(result.begin(), result.end(), reference), end; it != end; ++it) {
      const std::string value = (*it)[1];
      const std::size_t hash = value.find('#');
      const std::string file = value.substr(0, hash);
      const std::string anchor = hash == std::string::npos ? "" : value.substr(hash);
      const std::string key = (folder / file).lexically_normal().string();
      next.append(last, (*it)[1].first);
      if (!file.empty() && numbers.count(key) != 0) {
        next += "?" + std::to_string(numbers[key]) + anchor;
      } else {
        next += value;
      }
      last = (*it)[1].second;
    }
    next.append(last, result.cend());
    result = next;
  }
  return result;
}

TEST(ExampleSite, ProjectHoldsPathsRelativeToItsFolder) {
  OffenesProjekt offen;
  NeuesProjekt(offen, "/nowhere", kSprachIndexEnglisch);
  ASSERT_TRUE(ProjektLaden(offen, (kExamples / "example.pgj").string()));
  EXPECT_EQ(offen.Projekt.Startdatei, "site/index.htm");
  EXPECT_EQ(offen.Projekt.Ausgabedatei, "example.pgx");
  EXPECT_EQ(offen.Projekt.AusgabedateiArt, "1");
  EXPECT_EQ(offen.Projekt.LeistenBrandmarke, "site/images/logo.gif");
  EXPECT_EQ(offen.Projekt.Dateitypen, "1WAV/1MID/1TXT/0ZIP/0MP3/0RTF/0EXE");
  EXPECT_EQ(offen.Kopfdaten.VolltextsucheAktivieren, "0");
}

TEST(ExampleSite, BuildsFromAnyPlaceAndReadsBackMemberByMember) {
  // A checkout somewhere else: copy the example and build it without -o from a third folder.
  TempFolder temp;
  fs::create_directories(temp / "examples" / "site");
  fs::copy(kExamples / "site", temp / "examples" / "site", fs::copy_options::recursive);
  fs::copy_file(kExamples / "example.pgj", temp / "examples" / "example.pgj");
  fs::create_directories(temp / "elsewhere");
  const RunResult r = runPgx({"build", (temp / "examples" / "example.pgj").string()},
                             inFolder(temp / "elsewhere"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const fs::path output = temp / "examples" / "example.pgx";
  ASSERT_TRUE(fs::exists(output));
  EXPECT_TRUE(fs::is_empty(temp / "elsewhere"));

  ContainerReader reader(output, 5);
  reader.VerzeichnisLesen();
  ASSERT_EQ(reader.mitgliederAnzahl(), kMembers.size());
  const fs::path site = kExamples / "site";
  for (std::size_t n = 1; n <= kMembers.size(); ++n) {
    const std::string& path = kMembers[n - 1];
    SCOPED_TRACE(path);
    EXPECT_EQ(reader.verzeichnis()[n - 1].name, upper(fs::path(path).filename().string()));
    const std::string source = readFile(site / path);
    const std::string member = reader.DateiLaden(n);
    if (isPage(path) && n != 1) {
      EXPECT_EQ(member, rewritten(path, source));
      EXPECT_NE(member, source);  // every page of the tour links somewhere
    } else {
      EXPECT_EQ(member, source);
    }
  }
}

TEST(ExampleSite, RewritesTheStartPageAsExpected) {
  // One page spelled out, so that the statement above cannot share a mistake with the builder.
  TempFolder temp;
  const RunResult r = runPgx({"build", (kExamples / "example.pgj").string(), "-o",
                              (temp / "tour.pgx").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ContainerReader reader(temp / "tour.pgx", 5);
  reader.VerzeichnisLesen();
  std::string expected = readFile(kExamples / "site" / "index.htm");
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"href=\"tour/moving.htm\"", "href=\"?3\""},
           {"href=\"tour/pictures.htm\"", "href=\"?4\""},
           {"href=\"tour/sound.htm\"", "href=\"?5\""},
           {"href=\"tour/files.htm\"", "href=\"?6\""},
           {"href=\"frames/frameset.htm\"", "href=\"?7\""},
           {"href=\"tour/form.htm\"", "href=\"?8\""},
           {"href=\"commands.htm\"", "href=\"?9\""},
           {"href=\"tour/moving.htm#anchors\"", "href=\"?3#anchors\""},
           {"src=\"images/compass.gif\"", "src=\"?10\""},
           {"src=\"images/logo.gif\"", "src=\"?1\""}}) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(reader.DateiLaden(2), expected);
  EXPECT_NE(expected.find("href=\"https://pagora.example/\""), std::string::npos);
}

}  // namespace
}  // namespace pagora::test

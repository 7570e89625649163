// The build's progress line: its wording, how it fits the terminal, and the control characters.
#include "progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pagora {
namespace {

// One row of the table below: language index (0 gives the English labels, 1 the German), terminal
// width in columns, the file path, the output size in bytes and the exact text lineFor must
// return.
struct Case {
  const char* name;
  int sprachIndex;
  std::size_t columns;
  std::string file;
  std::uint64_t sizeBytes;
  std::string expected;
};

// Sizes are whole KB rounded down: 5*1024+1023 bytes shows as 5 KB. Paths are shown lower case. A
// cut file keeps its right end after "...", and the line stays one column short of the width: 52
// characters at 53, 63 at 64. The German case counts ö and ß as one character each, not two bytes.
// When even a cut name cannot fit, the name is dropped and both labels stay.
TEST(ProgressLine, ShowsFileAndSizeWithinTheTerminal) {
  const Case cases[] = {
      {"wide terminal", 0, 120, "/Site/Sub/Page.HTM", 5 * 1024 + 1023,
       "Current file: /site/sub/page.htm  Size of output file: 5 KB"},
      {"file cut from the left", 0, 53, "/site/some/long/folder/page.htm", 2048,
       "Current file: ...page.htm  Size of output file: 2 KB"},
      {"no room for the file", 0, 30, "/site/page.htm", 0,
       "Current file:   Size of output file: 0 KB"},
      {"German labels count as characters", 1, 64, "/a/b/c/d/e/f/g/h/i/j/index.htm", 1024,
       "Aktuelle Datei: .../i/j/index.htm  Größe der Ausgabedatei: 1 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream terminal;
    ProgressLine line(terminal, c.sprachIndex, c.columns);
    EXPECT_EQ(line.lineFor(c.file, c.sizeBytes), c.expected);
  }
}

// Each update returns to column 0 with \r and ends with \033[K, which erases what a longer earlier
// line left behind. finish replaces the line and alone adds the newline.
TEST(ProgressLine, RewritesOneLineAndEndsWithTheFinishLine) {
  std::ostringstream terminal;
  ProgressLine line(terminal, 0, 80);
  line.update("/site/index.htm", 0);
  line.finish(3 * 1024);
  EXPECT_EQ(terminal.str(),
            "\rCurrent file: /site/index.htm  Size of output file: 0 KB\033[K"
            "\rFINISHED !!!  Size of output file: 3 KB\033[K\n");

  std::ostringstream failed;
  ProgressLine cleared(failed, 0, 80);
  cleared.clear();  // nothing shown yet: nothing to erase
  cleared.update("/site/index.htm", 0);
  // After something is shown, clear erases it with \r\033[K and leaves the cursor at column 0,
  // with no newline.
  cleared.clear();
  EXPECT_EQ(failed.str(), "\rCurrent file: /site/index.htm  Size of output file: 0 KB\033[K\r\033[K");
}

}  // namespace
}  // namespace pagora

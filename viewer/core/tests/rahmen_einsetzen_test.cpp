// RahmenEinsetzen: which frame definitions take the start parameter's frames.
#include <gtest/gtest.h>

#include "rahmen_einsetzen.h"

namespace pagora {
namespace {

// Each case gives a page, the frame sources to insert, the page expected back and how many list
// items remain. RahmenEinsetzen takes items from the front of the list as it fills frames.
TEST(RahmenEinsetzen, Cases) {
  struct Case {
    const char* name;
    std::string seite;
    std::vector<std::string> rahmen;
    std::string erwartet;
    std::size_t uebrig;  // items left in the list
  };
  // A match needs <FRAME in any case, exactly one blank, SRC, = and a double-quoted value; TAB, LF
  // and CR may follow the blank, SRC and =. Each match gets ? plus the next item as its value. An
  // empty item is used up but leaves that frame as it was, and unused items stay in the list.
  const Case cases[] = {
      {"two frames",
       R"(<FRAMESET COLS="50%,50%"><FRAME SRC="?3"><FRAME SRC="?4"></FRAMESET>)",
       {"5", "6#x"},
       R"(<FRAMESET COLS="50%,50%"><FRAME SRC="?5"><FRAME SRC="?6#x"></FRAMESET>)",
       0},
      {"fewer items than frames keep the rest",
       R"(<frame src="a.htm"><frame src="b.htm"><frame src="c.htm">)",
       {"7"},
       R"(<frame src="?7"><frame src="b.htm"><frame src="c.htm">)",
       0},
      {"more items than frames are left over",
       R"(<FRAME SRC="?3">)",
       {"5", "6", "7"},
       R"(<FRAME SRC="?5">)",
       2},
      {"empty item keeps the frame's own page", R"(<FRAME SRC="?3"><FRAME SRC="b.htm">)", {"", "7"},
       R"(<FRAME SRC="?3"><FRAME SRC="?7">)", 0},
      {"lower and mixed case", R"(<Frame Src="x.htm">)", {"9"}, R"(<Frame Src="?9">)", 0},
      {"IFRAME is no frame of the set", R"(<IFRAME SRC="?3"></IFRAME><FRAME SRC="?4">)", {"8"},
       R"(<IFRAME SRC="?3"></IFRAME><FRAME SRC="?8">)", 0},
      {"FRAMESET does not match", R"(<FRAMESET SRC="?3">)", {"8"}, R"(<FRAMESET SRC="?3">)", 1},
      {"two blanks do not match", R"(<FRAME  SRC="?3">)", {"8"}, R"(<FRAME  SRC="?3">)", 1},
      {"SRC must come first", R"(<FRAME NAME="a" SRC="?3">)", {"8"}, R"(<FRAME NAME="a" SRC="?3">)", 1},
      {"single quotes do not match", R"(<FRAME SRC='?3'>)", {"8"}, R"(<FRAME SRC='?3'>)", 1},
      {"no quotes do not match", R"(<FRAME SRC=?3>)", {"8"}, R"(<FRAME SRC=?3>)", 1},
      {"blank before = does not match", R"(<FRAME SRC ="?3">)", {"8"}, R"(<FRAME SRC ="?3">)", 1},
      {"TAB, LF and CR are allowed after the blank, SRC and =",
       "<FRAME \tSRC\r\n=\n\"?3\">",
       {"8"},
       "<FRAME \tSRC\r\n=\n\"?8\">",
       0},
      {"TAB instead of the blank does not match", "<FRAME\tSRC=\"?3\">", {"8"}, "<FRAME\tSRC=\"?3\">", 1},
      {"outside tags nothing happens", R"(FRAME SRC="?3" <B>x</B>)", {"8"}, R"(FRAME SRC="?3" <B>x</B>)", 1},
      {"a > inside the value is skipped",
       R"(<FRAME SRC="a>b"><FRAME SRC="c">)",
       {"1", "2"},
       R"(<FRAME SRC="?1"><FRAME SRC="?2">)",
       0},
      {"value without closing quote runs to the end", R"(<FRAME SRC="abc)", {"4"}, R"(<FRAME SRC="?4)", 0},
      {"empty list changes nothing", R"(<FRAME SRC="?3">)", {}, R"(<FRAME SRC="?3">)", 0},
      {"FRAME in a comment is no frame", R"(<!-- FRAME SRC="x" -->)", {"4"}, R"(<!-- FRAME SRC="x" -->)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is copied because RahmenEinsetzen shortens the vector it is given.
    std::vector<std::string> rahmen = c.rahmen;
    EXPECT_EQ(RahmenEinsetzen(c.seite, rahmen), c.erwartet);
    EXPECT_EQ(rahmen.size(), c.uebrig);
  }
}

TEST(RahmenEinsetzen, BytesOutsideTheValuesStayAsTheyAre) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL bytes in the literal. The page must be handled as bytes,
  // with only the frame's value changed and the NUL and non-ASCII bytes around it kept.
  const std::string seite = "<HTML>\xe4\0\xfc<FRAME SRC=\"x\">\xff\0</HTML>"s;
  std::vector<std::string> rahmen{"3"};
  EXPECT_EQ(RahmenEinsetzen(seite, rahmen), "<HTML>\xe4\0\xfc<FRAME SRC=\"?3\">\xff\0</HTML>"s);
}

}  // namespace
}  // namespace pagora

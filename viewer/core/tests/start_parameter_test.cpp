// The start parameter: every documented example, frames, and garbage.
#include <gtest/gtest.h>

#include "start_parameter.h"

namespace pagora {
namespace {

// StartNummer 2 and 20 members: 21 table entries with the end entry.
constexpr int kStart = 2;
// Page p maps to member kStart + p - 1, so "1" is member 2 and "19" is member 20. A result of
// kEintraege (21) or more, or below kStart, falls back to kStart.
constexpr std::size_t kEintraege = 21;

using Rahmen = std::vector<std::string>;

// A plain parameter gives a member and an anchor. A leading '!' turns frames on: the part before
// the first '|' is the page, and each later part is a frame page written out as its member number
// text. For example "!5|2|3#x" gives member 6 and frames "3" and "4#x". A frame that is out of
// range or not numeric becomes an empty string in its place. A trailing empty item is dropped.
// Five digits still count as a number but six do not.
TEST(StartParameter, Cases) {
  struct Case {
    const char* name;
    const char* parameter;
    long long mitglied;
    std::string anker;
    Rahmen rahmen;
    bool aktiv;
  };
  // An empty page part, or a page out of range, drops all frames, but a page that is not numeric
  // keeps them. Compare "!|2|3" and "!30|2|3" with "!x|2".
  const Case cases[] = {
      {"no parameter", "", 2, "", {}, false},
      {"blanks only", "   ", 2, "", {}, false},
      {"1 is the start page", "1", 2, "", {}, false},
      {"2 is the member after it", "2", 3, "", {}, false},
      {"anchor", "3#part2", 4, "#part2", {}, false},
      {"trimmed", "  3#part2 ", 4, "#part2", {}, false},
      {"beyond the table", "25", 2, "", {}, false},
      {"below the start page", "0", 2, "", {}, false},
      {"last member", "19", 20, "", {}, false},
      {"end entry is no page", "20", 2, "", {}, false},
      {"leading zeros", "00003", 4, "", {}, false},
      {"six digits are not numeric", "000003", 2, "", {}, false},
      {"not numeric", "abc", 2, "", {}, false},
      {"not numeric keeps its anchor", "x#a", 2, "#a", {}, false},
      {"empty anchor", "3#", 4, "#", {}, false},
      {"frames", "!5|2|3#x", 6, "", {"3", "4#x"}, true},
      {"frame set beyond range", "!3|4|99|1", 4, "", {"5", "", "2"}, true},
      {"frame not numeric", "!3|a|2", 4, "", {"", "3"}, true},
      {"frame 0 is before the start page", "!3|0", 4, "", {""}, true},
      {"frame on the last member", "!3|19", 4, "", {"20"}, true},
      {"frame on the end entry", "!3|20", 4, "", {""}, true},
      {"trailing separator", "!3|4|", 4, "", {"5"}, true},
      {"page part with anchor", "!3#top|4", 4, "#top", {"5"}, true},
      {"bare exclamation mark", "!", 2, "", {}, true},
      {"empty page part drops frames", "!|2|3", 2, "", {}, true},
      {"page out of range drops frames", "!30|2|3", 2, "", {}, true},
      {"page not numeric keeps frames", "!x|2", 2, "", {"3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The member, the anchor, the frame list and the frame flag are all checked for every case.
    const StartZiel z = startParameterLesen(c.parameter, kStart, kEintraege);
    EXPECT_EQ(z.mitglied, c.mitglied);
    EXPECT_EQ(z.anker, c.anker);
    EXPECT_EQ(z.startRahmen, c.rahmen);
    EXPECT_EQ(z.startRahmenAktiv, c.aktiv);
  }
}

// link() writes the member after '?' and appends the anchor. parameterLeer is true for an empty or
// blank parameter but not for "1", even though "1" also opens the start page.
TEST(StartParameter, LinkOpensTheMemberWithItsAnchor) {
  EXPECT_EQ(startParameterLesen("3#part2", kStart, kEintraege).link(), "?4#part2");
  EXPECT_EQ(startParameterLesen("", kStart, kEintraege).link(), "?2");
  EXPECT_TRUE(startParameterLesen(" ", kStart, kEintraege).parameterLeer);
  EXPECT_FALSE(startParameterLesen("1", kStart, kEintraege).parameterLeer);
}

// A parameter is the reader's own command line: one without a number where one was expected
// opens the start page (at its anchor) and leaves such frames as the page has them.
TEST(StartParameter, MissingNumbersOpenTheStartPage) {
  struct Case {
    const char* name;
    const char* parameter;
    long long mitglied;
    std::string anker;
    Rahmen rahmen;
  };
  const Case cases[] = {
      {"anchor without number", "#part", 2, "#part", {}},
      {"hash alone", "#", 2, "#", {}},
      {"frame page part with anchor only", "!#a|2", 2, "#a", {"3"}},
      {"empty frame item between separators", "!3||4", 4, "", {"", "5"}},
      {"frame item with anchor only", "!3|#x|2", 4, "", {"", "3"}},
      {"empty page part then empty items", "!||", 2, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartZiel z;
    // These inputs must produce a result without raising. Every field is then compared as in the
    // main table.
    ASSERT_NO_THROW(z = startParameterLesen(c.parameter, kStart, kEintraege));
    EXPECT_EQ(z.mitglied, c.mitglied);
    EXPECT_EQ(z.anker, c.anker);
    EXPECT_EQ(z.startRahmen, c.rahmen);
  }
}

TEST(StartParameter, GarbageNeverCrashes) {
  // The pieces include a tab, a 0xff byte and a minus sign. All 11^4 = 14641 four-piece parameters
  // must parse without throwing and keep the member within [kStart, kEintraege).
  const std::string stuecke[] = {"!", "|", "#", "1", "99999", "x", " ", "\t", "\xff", "-", "0"};
  std::size_t zaehler = 0;
  for (const std::string& a : stuecke) {
    for (const std::string& b : stuecke) {
      for (const std::string& c : stuecke) {
        for (const std::string& d : stuecke) {
          const std::string p = a + b + c + d;
          StartZiel z;
          ASSERT_NO_THROW(z = startParameterLesen(p, kStart, kEintraege)) << p;
          EXPECT_GE(z.mitglied, kStart) << p;
          EXPECT_LT(z.mitglied, static_cast<long long>(kEintraege)) << p;
          ++zaehler;
        }
      }
    }
  }
  // Ensures the nested loops actually ran.
  EXPECT_GT(zaehler, 0u);
}

}  // namespace
}  // namespace pagora

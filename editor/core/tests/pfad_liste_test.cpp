// Tests of the collector's compact path list against a plain list and map.
#include "pfad_liste.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace pagora {
namespace {

// Every case is appended in order with its own findable flag, so positions match the table and
// only the empty path is left out of lookup.
TEST(PfadListe, AwkwardPathsComeBackAndAreFound) {
  struct Case {
    const char* name;
    std::string pfad;
    bool auffindbar;
  } faelle[] = {
      {"empty (no logo)", "", false},
      {"root file", "/a", true},
      {"root itself", "/", true},
      {"folder form", "/site/docs/", true},
      {"same folder, a file", "/site/docs", true},
      {"no slash at all", "index.htm", true},
      {"deep", "/site/d0001/p0001234.htm", true},
      {"same name, other folder", "/site/d0002/p0001234.htm", true},
      {"case differs", "/site/D0001/p0001234.htm", true},
      {"blanks and UTF-8", "/site/b\xc3\xbc" "cher/a b.gif", true},
      {"long name", "/x/" + std::string(70000, 'n'), true},
      {"second entry of a path", "/site/d0001/p0001234.htm", true},
  };
  PfadListe liste;
  for (const Case& c : faelle) liste.anhaengen(c.pfad, c.auffindbar);
  // size() counts each appended path, findable or not, so all 12 cases are stored, the empty one
  // and the repeated path included.
  ASSERT_EQ(liste.size(), std::size(faelle));
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    SCOPED_TRACE(faelle[i].name);
    EXPECT_EQ(liste[i], faelle[i].pfad);
    const std::size_t schnitt = faelle[i].pfad.rfind('/');
    // name(i) must be the text after the last "/", or the whole path when it has none:
    // "/site/docs/" and "/" give "", and "index.htm" gives "index.htm".
    EXPECT_EQ(liste.name(i), schnitt == std::string::npos ? faelle[i].pfad : faelle[i].pfad.substr(schnitt + 1));
  }
  EXPECT_EQ(liste.finden(""), PfadListe::kKeiner);  // not added as findable
  // Positions 6 and 11 hold the same path, and lookup returns the earlier one.
  EXPECT_EQ(liste.finden("/site/d0001/p0001234.htm"), 6u);  // the first of two wins
  EXPECT_EQ(liste.finden("/site/docs/"), 3u);
  EXPECT_EQ(liste.finden("/site/docs"), 4u);
  EXPECT_EQ(liste.finden("index.htm"), 5u);
  // Lookup is case-sensitive. "P0001234" differs from position 6, and position 8 has the capital
  // letter in the folder instead.
  EXPECT_EQ(liste.finden("/site/d0001/P0001234.htm"), PfadListe::kKeiner);
  EXPECT_EQ(liste.finden("/site/d0003/p0001234.htm"), PfadListe::kKeiner);
  // A path that is only a prefix of a stored one is not a match.
  EXPECT_EQ(liste.finden("/site/d0001/p000123"), PfadListe::kKeiner);
  std::vector<std::string> erwartet;
  for (const Case& c : faelle) erwartet.push_back(c.pfad);
  EXPECT_EQ(liste, erwartet);
  std::vector<std::string> gelesen;
  for (const std::string& p : liste) gelesen.push_back(p);
  EXPECT_EQ(gelesen, erwartet);
}

// Many paths in few folders, as a generated site has them, through every growth of the index.
TEST(PfadListe, ManyPathsAnswerAsAMap) {
  // The fixed seed 7 makes each run draw the same paths.
  std::mt19937 zufall(7);
  PfadListe liste;
  std::unordered_map<std::string, std::uint32_t> karte;
  std::vector<std::string> pfade;
  // 60000 draws over 40 folders and 30000 names give many repeated paths.
  for (int i = 0; i < 60000; ++i) {
    const auto ordner = static_cast<unsigned>(zufall() % 40);
    const auto name = static_cast<unsigned>(zufall() % 30000);
    std::string p = "/s/d" + std::to_string(ordner) + "/p" + std::to_string(name) + ".htm";
    liste.anhaengen(p);
    // emplace keeps the index of the first time a path was seen, which is the same first-wins rule
    // that finden follows.
    karte.emplace(p, static_cast<std::uint32_t>(pfade.size()));
    pfade.push_back(std::move(p));
  }
  ASSERT_EQ(liste, pfade);
  for (const auto& [p, i] : karte) ASSERT_EQ(liste.finden(p), i) << p;
  for (int i = 0; i < 2000; ++i) {
    // These names begin with "q" and the folders reach d49, past the 40 that were used, so none of
    // these paths was ever added.
    const std::string fremd = "/s/d" + std::to_string(i % 50) + "/q" + std::to_string(i) + ".htm";
    ASSERT_EQ(liste.finden(fremd), PfadListe::kKeiner) << fremd;
  }
}

}  // namespace
}  // namespace pagora

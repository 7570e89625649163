// Frames by name: the names a frameset defines, and a member shown in a named frame.
#include <gtest/gtest.h>

#include <map>

#include "rahmen_ziel.h"

namespace pagora {
namespace {

// rahmenDerSeite reads FRAME and IFRAME tags in any case. Values may be double-quoted,
// single-quoted or unquoted, blanks may stand around =, and NAME and SRC may come in either order.
// A frame without SRC gets an empty source.
TEST(RahmenZiel, ReadsNamesAndSourcesOfFramesAndIframes) {
  const QByteArray seite =
      "<FRAMESET cols=\"20%,*\"><FRAME NAME=\"nav\" SRC=\"?3\"><frame src='?4' name=Inhalt>"
      "<iframe name = \"box\"></iframe></FRAMESET>";
  const std::vector<RahmenEintrag> r = rahmenDerSeite(seite);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].name, "nav");
  EXPECT_EQ(r[0].quelle, "?3");
  EXPECT_EQ(r[1].name, "Inhalt");
  EXPECT_EQ(r[1].quelle, "?4");
  EXPECT_EQ(r[2].name, "box");
  EXPECT_EQ(r[2].quelle, "");
}

// rahmenQuelleSetzen finds the name case-insensitively ("B" finds name "b") and writes the new
// source double-quoted in place of the old one. If the tag has no SRC, it inserts one right after
// the tag name. ersetzt reports whether such a frame was found.
TEST(RahmenZiel, SetsTheSourceOfTheNamedFrameOnly) {
  struct Fall {
    const char* name;
    QByteArray seite;
    const char* rahmen;
    QByteArray erwartet;
    bool ersetzt;
  };
  // Non-frame tags that carry the name and frames inside a comment are left alone.
  const Fall faelle[] = {
      {"double quotes", "<frame name=\"a\" src=\"?3\"><frame name=\"b\" src=\"?4\">", "B",
       "<frame name=\"a\" src=\"?3\"><frame name=\"b\" src=\"?9\">", true},
      {"unquoted", "<FRAME SRC=?4 NAME=b>", "b", "<FRAME SRC=\"?9\" NAME=b>", true},
      {"without a source", "<iframe name='b'></iframe>", "b", "<iframe SRC=\"?9\" name='b'></iframe>",
       true},
      {"missing name", "<frame name=\"a\" src=\"?3\">", "b", "<frame name=\"a\" src=\"?3\">", false},
      {"not a frame", "<a name=\"b\" src=\"?3\">", "b", "<a name=\"b\" src=\"?3\">", false},
      {"a frame in a comment", "<!-- <frame name=b src=?3> --><frame name=b>", "b",
       "<!-- <frame name=b src=?3> --><frame SRC=\"?9\" name=b>", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    bool ersetzt = false;
    EXPECT_EQ(rahmenQuelleSetzen(f.seite, f.rahmen, "?9", ersetzt), f.erwartet);
    EXPECT_EQ(ersetzt, f.ersetzt);
  }
}

TEST(RahmenZiel, FindsNamesInNestedFramesetsAndStopsOnLoops) {
  // The loader maps member numbers to pages. Page 4 frames member 2 again, so the search must stop
  // on that loop instead of recursing forever.
  const std::map<std::size_t, QByteArray> seiten = {
      {2, "<frameset><frame name=nav src=?3><frame name=rechts src=?4></frameset>"},
      {4, "<frameset><frame name=inhalt src=?5><frame src=?2></frameset>"},
      {5, "<p>text</p>"},
  };
  const auto laden = [&](std::size_t n) -> std::optional<QByteArray> {
    const auto it = seiten.find(n);
    if (it == seiten.end()) return std::nullopt;
    return it->second;
  };
  // Names are found case-insensitively in the page itself and in the framesets of its frames. An
  // empty name, or a page without frames, gives false.
  EXPECT_TRUE(rahmenNameVorhanden(2, "NAV", laden));
  EXPECT_TRUE(rahmenNameVorhanden(2, "inhalt", laden));
  EXPECT_FALSE(rahmenNameVorhanden(2, "fehlt", laden));
  EXPECT_FALSE(rahmenNameVorhanden(2, "", laden));
  EXPECT_FALSE(rahmenNameVorhanden(5, "nav", laden));
}

// trefferOrt always links to the hit as "?7". It names a frame only when the header's frame name,
// trimmed, is found in the shown document oben or its nested framesets, and it keeps the header's
// spelling.
TEST(RahmenZiel, HitOpensInTheAuthorsFrameOnlyWhereTheShownDocumentHasIt) {
  const std::map<std::size_t, QByteArray> seiten = {
      {2, "<frameset><frame name=nav src=?3><frame name=rechts src=?4></frameset>"},
      {4, "<frameset><frame name=Inhalt src=?5></frameset>"},
      {5, "<p>text</p>"},
  };
  const auto laden = [&](std::size_t n) -> std::optional<QByteArray> {
    const auto it = seiten.find(n);
    if (it == seiten.end()) return std::nullopt;
    return it->second;
  };
  struct Fall {
    const char* name;
    std::string ergebnisRahmen;
    std::string oben;
    std::string rahmen;  // expected; empty: the whole view
  };
  // An empty or non-member oben, a blank name or an unknown frame all give the whole view, and an
  // anchor on oben is ignored.
  const Fall faelle[] = {
      {"frame of the shown frameset", "rechts", "?2", "rechts"},
      {"blanks around the header's name", "  rechts ", "?2", "rechts"},
      {"frame of a nested frameset, name as in the header", "inhalt", "?2", "inhalt"},
      {"no frame of that name", "fehlt", "?2", ""},
      {"no frame named in the header", "", "?2", ""},
      {"blank frame name", "   ", "?2", ""},
      {"shown document without frames", "rechts", "?5", ""},
      {"shown document is no member", "rechts", "", ""},
      {"shown document with an anchor", "rechts", "?2#oben", "rechts"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const TrefferOrt ort = trefferOrt(7, f.ergebnisRahmen, f.oben, laden);
    EXPECT_EQ(ort.link, "?7");
    EXPECT_EQ(ort.rahmen, f.rahmen);
  }
}

}  // namespace
}  // namespace pagora

// Page colours carried over to dark pages: reading every way CSS writes a colour, the lightness
// turned round per role with the hue kept, and only colour values rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dunkle_farben.h"

namespace pagora {
namespace {

// HSL lightness on 0..1 is the mean of the largest and smallest channel over 255; #007020 gives
// (112 + 0) / 2 / 255 ≈ 0.22.
double helligkeit(const Farbe& f) {
  return (std::max({f.rot, f.gruen, f.blau}) + std::min({f.rot, f.gruen, f.blau})) / 2.0 / 255.0;
}

// A value of 50% or 0.5 becomes alpha 128 because 127.5 rounds up, and hsl(120, 100%, 25%) gives
// green 128 the same way.
TEST(DunkleFarben, ReadsTheWaysCssWritesAColour) {
  struct Fall {
    const char* text;
    bool ohneRaute;
    std::optional<Farbe> erwartet;
  };
  // Accepted forms are hex with 3, 4, 6 or 8 digits with blanks trimmed, rgb and hsl in comma or
  // space form with optional alpha, and names in any case. Keywords without a fixed colour, wrong
  // digit or argument counts and other functions give nothing.
  const Fall faelle[] = {
      {"#fff", false, Farbe{255, 255, 255, 255}},
      {"#FfF0", false, Farbe{255, 255, 255, 0}},
      {" #007020 ", false, Farbe{0, 0x70, 0x20, 255}},
      {"#00702080", false, Farbe{0, 0x70, 0x20, 0x80}},
      {"rgb(0, 112, 32)", false, Farbe{0, 112, 32, 255}},
      {"rgba(0 112 32 / 50%)", false, Farbe{0, 112, 32, 128}},
      {"RGB(100%,0%,0%)", false, Farbe{255, 0, 0, 255}},
      {"hsl(120, 100%, 25%)", false, Farbe{0, 128, 0, 255}},
      {"hsla(0deg 0% 100% / 0.5)", false, Farbe{255, 255, 255, 128}},
      {"White", false, Farbe{255, 255, 255, 255}},
      {"rebeccapurple", false, Farbe{0x66, 0x33, 0x99, 255}},
      {"fbe54e", true, Farbe{0xfb, 0xe5, 0x4e, 255}},
      {"fbe54e", false, std::nullopt},
      {"transparent", false, std::nullopt},
      {"inherit", false, std::nullopt},
      {"currentColor", false, std::nullopt},
      {"#12345", false, std::nullopt},
      {"#ggg", false, std::nullopt},
      {"rgb(1,2)", false, std::nullopt},
      {"calc(1px)", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    // The same "fbe54e" parses only when ohneRaute allows a missing "#".
    EXPECT_EQ(farbeLesen(f.text, f.ohneRaute), f.erwartet);
  }
}

TEST(DunkleFarben, LightnessTurnedRoundHueAndOpacityKept) {
  const Farbe schwarz{0, 0, 0, 255}, weiss{255, 255, 255, 255};
  const Farbe gruen{0, 0x70, 0x20, 255};       // a code block's keyword
  const Farbe hellgruen{0xee, 0xff, 0xcc, 255};  // a code block's background
  const Farbe gelb{0xfb, 0xe5, 0x4e, 255};       // an anchor target's highlight
  // Text: dark becomes light, light stays, the hue stays.
  EXPECT_GE(helligkeit(farbeDunkel(schwarz, FarbRolle::Schrift)), 0.9);
  // #007020 starts at lightness ≈0.22 and must reach at least 0.6 with green still the largest
  // channel.
  const Farbe g = farbeDunkel(gruen, FarbRolle::Schrift);
  EXPECT_GE(helligkeit(g), 0.6);
  EXPECT_GT(g.gruen, g.rot);
  EXPECT_GT(g.gruen, g.blau);
  // #dddddd, at lightness ≈0.87, is already light enough for text and comes back unchanged.
  EXPECT_EQ(farbeDunkel(Farbe{0xdd, 0xdd, 0xdd, 255}, FarbRolle::Schrift), (Farbe{0xdd, 0xdd, 0xdd, 255}));
  // Areas: light becomes dark, dark stays, the hue stays.
  EXPECT_LE(helligkeit(farbeDunkel(weiss, FarbRolle::Hintergrund)), 0.12);
  const Farbe h = farbeDunkel(hellgruen, FarbRolle::Hintergrund);
  EXPECT_LE(helligkeit(h), 0.2);
  EXPECT_GT(h.gruen, h.blau);
  const Farbe y = farbeDunkel(gelb, FarbRolle::Hintergrund);
  EXPECT_LE(helligkeit(y), 0.25);
  EXPECT_GT(y.rot, y.blau + 20);  // still a yellow, apart from the grey page
  // #222222, at lightness ≈0.13, is already dark and stays, although white must go to 0.12 or
  // below.
  EXPECT_EQ(farbeDunkel(Farbe{0x22, 0x22, 0x22, 255}, FarbRolle::Hintergrund), (Farbe{0x22, 0x22, 0x22, 255}));
  // Lines stay visible: neither white nor black on the dark page.
  EXPECT_LE(helligkeit(farbeDunkel(weiss, FarbRolle::Rahmen)), 0.25);
  // Borders move only part of the way: white ends at most at 0.25, black at least at 0.3.
  EXPECT_GE(helligkeit(farbeDunkel(schwarz, FarbRolle::Rahmen)), 0.3);
  // Opacity stays.
  EXPECT_EQ(farbeDunkel(Farbe{255, 255, 255, 77}, FarbRolle::Hintergrund).alpha, 77);
  // Opaque colours print as six lowercase hex digits; others print as rgba with alpha / 255 to
  // three places, so 128 / 255 = 0.50196 gives 0.502.
  EXPECT_EQ(farbeCss(Farbe{1, 2, 255, 255}), QByteArray("#0102ff"));
  EXPECT_EQ(farbeCss(Farbe{1, 2, 3, 128}), QByteArray("rgba(1,2,3,0.502)"));
}

// Dereferences farbeLesen, so it is used only for values the test knows parse.
std::string dunkel(const char* wert, FarbRolle rolle) {
  return farbeCss(farbeDunkel(*farbeLesen(wert), rolle)).toStdString();
}

TEST(DunkleFarben, OnlyColourValuesOfColourPropertiesChange) {
  // Expected sheets are built from the same conversions, so the cases test where rewriting
  // happens, not the colours chosen.
  const std::string k = dunkel("#007020", FarbRolle::Schrift);
  const std::string hg = dunkel("#eeffcc", FarbRolle::Hintergrund);
  const std::string rand = dunkel("#ccc", FarbRolle::Rahmen);
  const std::string w = dunkel("white", FarbRolle::Hintergrund);
  const std::string s = dunkel("black", FarbRolle::Schrift);
  struct Fall {
    const char* name;
    std::string css;
    std::string erwartet;
  };
  // The role follows the property: border gets the Rahmen role, background and its gradient get
  // the Hintergrund role even for black, and color gets the Schrift role. Text inside url(),
  // selectors, comments, strings, !important, inherit and var() is left alone.
  const Fall faelle[] = {
      {"a code block's rules", ".highlight .k { color: #007020; font-weight: bold }\n.highlight{background:#eeffcc}",
       ".highlight .k { color: " + k + "; font-weight: bold }\n.highlight{background:" + hg + "}"},
      {"shorthands and gradients",
       "td{border:1px solid #ccc;background:url(\"a#fff.png\") white linear-gradient(white, black)}",
       "td{border:1px solid " + rand + ";background:url(\"a#fff.png\") " + w + " linear-gradient(" + w + ", " +
           dunkel("black", FarbRolle::Hintergrund) + ")}"},
      {"selectors, comments and strings stay",
       "/* color: red */ a:hover, #fff, .white { content: \"color:red\"; color: black !important }",
       "/* color: red */ a:hover, #fff, .white { content: \"color:red\"; color: " + s + " !important }"},
      {"inside @media, a selector with a colon", "@media screen { a:visited { color:#007020 } }",
       "@media screen { a:visited { color:" + k + " } }"},
      {"other properties and unknown values", "p{font-family:Black;width:10px;color:inherit;color:var(--x)}",
       "p{font-family:Black;width:10px;color:inherit;color:var(--x)}"},
      {"a broken sheet ends as it ends", "p{color:#007020", "p{color:" + k},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(cssDunkel(f.css).toStdString(), f.erwartet);
  }
  // A style attribute's declarations.
  EXPECT_EQ(cssDunkel("color:#007020; background-color: WHITE", true).toStdString(),
            "color:" + k + "; background-color: " + w);
}

}  // namespace
}  // namespace pagora

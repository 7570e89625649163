// Dark pages that keep their own colours: each colour a page declares is carried over to a dark
// background (lightness turned round, hue and saturation kept), as a browser's dark reader does.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string_view>

namespace pagora {

// What a colour paints, which decides how it is carried over.
enum class FarbRolle {
  Schrift,      // text: dark colours become light, light ones stay
  Hintergrund,  // areas: light colours become dark, dark ones stay
  Rahmen,       // lines: kept visible against the dark background
};

// A colour with its opacity (0 to 255).
struct Farbe {
  std::uint8_t rot = 0, gruen = 0, blau = 0, alpha = 255;
  bool operator==(const Farbe&) const = default;
};

// The colour written in `text`: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb()/rgba() and
// hsl()/hsla() (commas or blanks, numbers or percentages), a named colour of CSS (any case), or
// six hex digits without "#" as old pages write attributes (`ohneRaute`). Nothing for anything
// else ("transparent", "inherit", "currentColor", a malformed value).
std::optional<Farbe> farbeLesen(std::string_view text, bool ohneRaute = false);

// `farbe` carried over to the dark background for `rolle`; the opacity stays.
Farbe farbeDunkel(const Farbe& farbe, FarbRolle rolle);

// `farbe` as CSS: "#rrggbb", or "rgba(r,g,b,a)" when it is not opaque.
QByteArray farbeCss(const Farbe& farbe);

// A style sheet (or, with `nurDeklarationen`, the declarations of a style attribute) with the
// colours of its colour properties carried over: "color" and the text decoration's as text,
// "background" and "background-color" (gradients included) as areas, borders, outlines and
// column rules as lines. Everything else stays byte for byte: comments, strings, url(), selectors.
QByteArray cssDunkel(std::string_view css, bool nurDeklarationen = false);

}  // namespace pagora

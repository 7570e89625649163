// Page colours carried over to dark pages.
#include "dunkle_farben.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pagora {

namespace {

// A CSS colour name and its value; kNamensFarben below must stay sorted by name in byte order,
// since farbeLesen finds names with std::lower_bound and would miss entries placed out of order.
struct NamensFarbe {
  std::string_view name;
  // Packed as 0xRRGGBB: red in bits 16 to 23, green 8 to 15, blue 0 to 7, as farbeLesen unpacks
  // it.
  std::uint32_t rgb;
};

// The named colours of CSS, sorted by name.
constexpr NamensFarbe kNamensFarben[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32}
};

// The page background of dark pages (dunklerStil), and the lightness bounds that keep text,
// areas and lines apart from it.
constexpr double kSchriftMindestens = 0.6;   // text at least this light (HSL lightness)
constexpr double kSchriftHoechstens = 0.95;  // black text becomes this light
constexpr double kFlaecheHoechstens = 0.35;  // areas lighter than this become dark
constexpr double kFlaecheGrund = 0.1;        // white areas become this dark
constexpr double kFlaecheSpanne = 0.25;      // and the lightest dark area lies this far above it
constexpr double kLinieHell = 0.5;           // lines lighter than this are dimmed
// Lines above kLinieHell map to 0.2 + (1 - l) * 0.4, so white becomes 0.2 and 0.51 becomes 0.396;
// lines below kLinieDunkel all become 0.35, and those in between stay.
constexpr double kLinieGrund = 0.2;
constexpr double kLinieSpanne = 0.4;
constexpr double kLinieDunkel = 0.2;         // lines darker than this are lifted
constexpr double kLinieAngehoben = 0.35;

// Lower-cases ASCII letters only; every other byte, UTF-8 included, passes unchanged.
char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool gleichOhneFall(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return klein(x) == klein(y); });
}

// The value of a hex digit in either case, or -1, which callers use both to refuse a digit and to
// end a run of digits.
int hexWert(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = klein(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Bytes that may form a CSS word; runs of them mark property, colour and function names, and
// decide where a hex colour ends.
bool istNamenszeichen(char c) {
  return (klein(c) >= 'a' && klein(c) <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Trims CSS white space at both ends; the result views the same bytes as the argument.
std::string_view ohneLeerraum(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r' || s.front() == '\f')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r' || s.back() == '\f')) s.remove_suffix(1);
  return s;
}

// Hex digits without the '#': with three or four digits each stands for a doubled digit, which *
// 17 gives ("f80" is 255, 136, 0); six or eight are pairs; alpha stays 255 unless given; other
// lengths are refused.
std::optional<Farbe> hexLesen(std::string_view h) {
  if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
  std::array<int, 8> w{};
  for (std::size_t i = 0; i < h.size(); ++i) {
    w[i] = hexWert(h[i]);
    if (w[i] < 0) return std::nullopt;
  }
  Farbe f;
  if (h.size() <= 4) {
    f.rot = static_cast<std::uint8_t>(w[0] * 17);
    f.gruen = static_cast<std::uint8_t>(w[1] * 17);
    f.blau = static_cast<std::uint8_t>(w[2] * 17);
    if (h.size() == 4) f.alpha = static_cast<std::uint8_t>(w[3] * 17);
  } else {
    f.rot = static_cast<std::uint8_t>(w[0] * 16 + w[1]);
    f.gruen = static_cast<std::uint8_t>(w[2] * 16 + w[3]);
    f.blau = static_cast<std::uint8_t>(w[4] * 16 + w[5]);
    if (h.size() == 8) f.alpha = static_cast<std::uint8_t>(w[6] * 16 + w[7]);
  }
  return f;
}

// A number with an optional "%" (then 0..1 of `voll`), or nothing.
std::optional<double> zahl(std::string_view t, double voll, bool prozentErlaubt = true) {
  t = ohneLeerraum(t);
  bool prozent = false;
  // "%" is taken off before "deg", so "50%" with voll 255 gives 127.5, while without
  // prozentErlaubt any percentage is refused.
  if (!t.empty() && t.back() == '%') {
    if (!prozentErlaubt) return std::nullopt;
    prozent = true;
    t.remove_suffix(1);
  }
  // The hue may carry a unit; degrees are the default.
  if (t.size() > 3 && gleichOhneFall(t.substr(t.size() - 3), "deg")) t.remove_suffix(3);
  if (t.empty() || t.size() > 32) return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise; the whole copy must be
  // consumed, so "12px" is refused, and infinities or NaN are refused too.
  const std::string s(t);
  char* ende = nullptr;
  const double w = std::strtod(s.c_str(), &ende);
  if (ende != s.c_str() + s.size() || !std::isfinite(w)) return std::nullopt;
  return prozent ? w / 100.0 * voll : w;
}

// Rounds to the nearest byte after clamping, so 300 gives 255 and -5 gives 0.
std::uint8_t kanal(double w) { return static_cast<std::uint8_t>(std::lround(std::clamp(w, 0.0, 255.0))); }

struct Hsl {
  double h = 0, s = 0, l = 0;  // h in degrees, s and l from 0 to 1
};

// Standard RGB to HSL: a grey (all channels equal) keeps hue and saturation 0; pure red 255, 0, 0
// gives l = 0.5, s = 1, h = 0.
Hsl hslAus(const Farbe& f) {
  const double r = f.rot / 255.0, g = f.gruen / 255.0, b = f.blau / 255.0;
  const double hoch = std::max({r, g, b}), tief = std::min({r, g, b});
  Hsl x;
  x.l = (hoch + tief) / 2;
  const double d = hoch - tief;
  if (d <= 0) return x;
  x.s = x.l > 0.5 ? d / (2 - hoch - tief) : d / (hoch + tief);
  // Adding 6 before fmod keeps the hue positive when blue exceeds green: r = 1, g = 0, b = 0.5
  // gives 60 * 5.5 = 330.
  if (hoch == r) x.h = 60 * std::fmod((g - b) / d + 6, 6.0);
  else if (hoch == g) x.h = 60 * ((b - r) / d + 2);
  else x.h = 60 * ((r - g) / d + 4);
  return x;
}

Farbe farbeAus(const Hsl& x, std::uint8_t alpha) {
  const double c = (1 - std::abs(2 * x.l - 1)) * x.s;
  // The double fmod brings any hue into [0, 360), so -30 becomes 330 and 390 becomes 30, before
  // its sixth of the circle is picked.
  const double hs = std::fmod(std::fmod(x.h, 360.0) + 360.0, 360.0) / 60.0;
  const double xx = c * (1 - std::abs(std::fmod(hs, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hs < 1) { r = c; g = xx; }
  else if (hs < 2) { r = xx; g = c; }
  else if (hs < 3) { g = c; b = xx; }
  else if (hs < 4) { g = xx; b = c; }
  else if (hs < 5) { r = xx; b = c; }
  else { r = c; b = xx; }
  // m lifts all three channels so that the mean of the highest and lowest equals the wanted
  // lightness.
  const double m = x.l - c / 2;
  return Farbe{kanal((r + m) * 255), kanal((g + m) * 255), kanal((b + m) * 255), alpha};
}

// Any name other than rgb or rgba is read as hsl, so callers check the name first. Empty pieces
// between separators are skipped, so "1, 2, 3" gives three parts and "1 2 3 / 0.5" four; the
// fourth is the alpha, a number from 0 to 1 or a percentage.
std::optional<Farbe> funktionLesen(std::string_view name, std::string_view inhalt) {
  // Commas or blanks between the parts, an optional "/ alpha".
  std::vector<std::string_view> teile;
  std::size_t anfang = 0;
  for (std::size_t i = 0; i <= inhalt.size(); ++i) {
    const bool trenner = i == inhalt.size() || inhalt[i] == ',' || inhalt[i] == ' ' || inhalt[i] == '/' ||
                         inhalt[i] == '\t' || inhalt[i] == '\n';
    if (!trenner) continue;
    if (i > anfang) teile.push_back(inhalt.substr(anfang, i - anfang));
    anfang = i + 1;
  }
  if (teile.size() != 3 && teile.size() != 4) return std::nullopt;
  double alpha = 1;
  if (teile.size() == 4) {
    const auto a = zahl(teile[3], 1);
    if (!a) return std::nullopt;
    alpha = std::clamp(*a, 0.0, 1.0);
  }
  const auto a8 = kanal(alpha * 255);
  if (gleichOhneFall(name, "rgb") || gleichOhneFall(name, "rgba")) {
    const auto r = zahl(teile[0], 255), g = zahl(teile[1], 255), b = zahl(teile[2], 255);
    if (!r || !g || !b) return std::nullopt;
    return Farbe{kanal(*r), kanal(*g), kanal(*b), a8};
  }
  // The hue takes no percentage; saturation and lightness accept "50%" or 0.5 alike and are
  // clamped to 0 to 1.
  const auto h = zahl(teile[0], 360, false), s = zahl(teile[1], 1), l = zahl(teile[2], 1);
  if (!h || !s || !l) return std::nullopt;
  return farbeAus(Hsl{*h, std::clamp(*s, 0.0, 1.0), std::clamp(*l, 0.0, 1.0)}, a8);
}

// Matched on the lower-cased name; every property starting with border, outline or column-rule
// counts as a line, including width or style ones, whose non-colour words pass through wertDunkel
// unchanged.
std::optional<FarbRolle> rolleVon(std::string_view eigenschaft) {
  std::string e;
  for (const char c : eigenschaft) e.push_back(klein(c));
  if (e == "color" || e == "text-decoration-color" || e == "text-decoration" || e == "caret-color" ||
      e == "-webkit-text-fill-color" || e == "text-emphasis-color") {
    return FarbRolle::Schrift;
  }
  if (e == "background" || e == "background-color" || e == "background-image") return FarbRolle::Hintergrund;
  if (e.rfind("border", 0) == 0 || e.rfind("outline", 0) == 0 || e.rfind("column-rule", 0) == 0) {
    return FarbRolle::Rahmen;
  }
  return std::nullopt;
}

// The value `wert` with its colours carried over for `rolle`.
std::string wertDunkel(std::string_view wert, FarbRolle rolle) {
  std::string aus;
  aus.reserve(wert.size() + 8);
  std::size_t i = 0;
  while (i < wert.size()) {
    const char c = wert[i];
    if (c == '"' || c == '\'') {
      const std::size_t zu = wert.find(c, i + 1);
      const std::size_t ende = zu == std::string_view::npos ? wert.size() : zu + 1;
      aus.append(wert.substr(i, ende - i));
      i = ende;
      continue;
    }
    if (c == '#') {
      std::size_t k = i + 1;
      while (k < wert.size() && hexWert(wert[k]) >= 0) ++k;
      // A hex run followed by another word byte, as in "#fffx", is no colour; the run is copied
      // and the rest is read on as a word.
      if (k < wert.size() && istNamenszeichen(wert[k])) {
        aus.append(wert.substr(i, k - i));
        i = k;
        continue;
      }
      if (const auto f = hexLesen(wert.substr(i + 1, k - i - 1))) {
        aus.append(farbeCss(farbeDunkel(*f, rolle)).toStdString());
      } else {
        aus.append(wert.substr(i, k - i));
      }
      i = k;
      continue;
    }
    // Words start only at a letter or '_', so a number is copied byte by byte; its unit, as "px"
    // in "2px", is then read as a word that names no colour and so stays.
    if (istNamenszeichen(c) && !(c >= '0' && c <= '9') && c != '-') {
      std::size_t k = i;
      while (k < wert.size() && istNamenszeichen(wert[k])) ++k;
      const std::string_view name = wert.substr(i, k - i);
      if (k < wert.size() && wert[k] == '(') {
        const std::size_t zu = wert.find(')', k);
        const std::size_t ende = zu == std::string_view::npos ? wert.size() : zu + 1;
        if (gleichOhneFall(name, "url")) {
          aus.append(wert.substr(i, ende - i));
          i = ende;
          continue;
        }
        if (gleichOhneFall(name, "rgb") || gleichOhneFall(name, "rgba") || gleichOhneFall(name, "hsl") ||
            gleichOhneFall(name, "hsla")) {
          // An unclosed or unreadable rgb or hsl falls through and is treated like any other
          // function.
          if (zu != std::string_view::npos) {
            if (const auto f = funktionLesen(name, wert.substr(k + 1, zu - k - 1))) {
              aus.append(farbeCss(farbeDunkel(*f, rolle)).toStdString());
              i = ende;
              continue;
            }
          }
        }
        // Another function (a gradient): its colours are read one by one.
        aus.append(wert.substr(i, k + 1 - i));
        i = k + 1;
        continue;
      }
      // A bare word is looked up as a colour name only; six hex digits without '#' are not taken
      // here.
      if (const auto f = farbeLesen(name)) {
        aus.append(farbeCss(farbeDunkel(*f, rolle)).toStdString());
      } else {
        aus.append(name);
      }
      i = k;
      continue;
    }
    aus.push_back(c);
    ++i;
  }
  return aus;
}

}  // namespace

// A '#' form, one of the four functions whose ')' ends the text, or a name looked up lower-cased
// in the sorted table; six characters are tried as hex under ohneRaute only after the name lookup
// fails, so a name wins.
std::optional<Farbe> farbeLesen(std::string_view text, bool ohneRaute) {
  text = ohneLeerraum(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') return hexLesen(text.substr(1));
  const std::size_t klammer = text.find('(');
  if (klammer != std::string_view::npos) {
    if (text.back() != ')') return std::nullopt;
    const std::string_view name = ohneLeerraum(text.substr(0, klammer));
    if (!gleichOhneFall(name, "rgb") && !gleichOhneFall(name, "rgba") && !gleichOhneFall(name, "hsl") &&
        !gleichOhneFall(name, "hsla")) {
      return std::nullopt;
    }
    return funktionLesen(name, text.substr(klammer + 1, text.size() - klammer - 2));
  }
  std::string name;
  for (const char c : text) name.push_back(klein(c));
  const auto* treffer = std::lower_bound(std::begin(kNamensFarben), std::end(kNamensFarben), name,
                                         [](const NamensFarbe& a, const std::string& b) { return a.name < b; });
  if (treffer != std::end(kNamensFarben) && treffer->name == name) {
    return Farbe{static_cast<std::uint8_t>(treffer->rgb >> 16), static_cast<std::uint8_t>(treffer->rgb >> 8),
                 static_cast<std::uint8_t>(treffer->rgb), 255};
  }
  if (ohneRaute && text.size() == 6) return hexLesen(text);
  return std::nullopt;
}

Farbe farbeDunkel(const Farbe& farbe, FarbRolle rolle) {
  Hsl x = hslAus(farbe);
  switch (rolle) {
    case FarbRolle::Schrift:
      if (x.l < kSchriftMindestens) {
        x.l = kSchriftMindestens + (kSchriftMindestens - x.l) * (kSchriftHoechstens - kSchriftMindestens) / kSchriftMindestens;
      }
      break;
    case FarbRolle::Hintergrund:
      if (x.l > kFlaecheHoechstens) x.l = kFlaecheGrund + (1 - x.l) * kFlaecheSpanne;
      break;
    case FarbRolle::Rahmen:
      if (x.l > kLinieHell) x.l = kLinieGrund + (1 - x.l) * kLinieSpanne;
      else if (x.l < kLinieDunkel) x.l = kLinieAngehoben;
      break;
  }
  return farbeAus(x, farbe.alpha);
}

// Opaque colours give seven characters, the eighth byte of the buffer holding snprintf's
// terminator; otherwise alpha is written as a fraction with three significant digits, so 128
// becomes 0.502.
QByteArray farbeCss(const Farbe& farbe) {
  if (farbe.alpha == 255) {
    char puffer[8];
    std::snprintf(puffer, sizeof puffer, "#%02x%02x%02x", farbe.rot, farbe.gruen, farbe.blau);
    return QByteArray(puffer, 7);
  }
  return QByteArray("rgba(") + QByteArray::number(farbe.rot) + ',' + QByteArray::number(farbe.gruen) + ',' +
         QByteArray::number(farbe.blau) + ',' + QByteArray::number(farbe.alpha / 255.0, 'g', 3) + ')';
}

// Scans the sheet once, counting brace depth so that only text inside a block is read as
// declarations; a style attribute starts at depth 1. Comments and strings are copied whole at any
// depth, and text at depth 0, such as selectors and at-rules, byte by byte.
QByteArray cssDunkel(std::string_view css, bool nurDeklarationen) {
  std::string aus;
  aus.reserve(css.size() + css.size() / 8);
  int tiefe = nurDeklarationen ? 1 : 0;
  std::size_t i = 0;
  while (i < css.size()) {
    const char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const std::size_t zu = css.find("*/", i + 2);
      const std::size_t ende = zu == std::string_view::npos ? css.size() : zu + 2;
      aus.append(css.substr(i, ende - i));
      i = ende;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t k = i + 1;
      while (k < css.size() && css[k] != c) k += css[k] == '\\' ? 2 : 1;
      const std::size_t ende = std::min(css.size(), k + 1);
      aus.append(css.substr(i, ende - i));
      i = ende;
      continue;
    }
    if (c == '{') ++tiefe;
    if (c == '}' && tiefe > 0) --tiefe;
    // A word is taken from its first byte; '-' counts as a word byte, so "-webkit-text-fill-color"
    // is found whole.
    if (tiefe > 0 && istNamenszeichen(c) && (i == 0 || !istNamenszeichen(css[i - 1]))) {
      // A declaration "name: value" up to ";" or "}"; a "{" first means this was a selector.
      std::size_t k = i;
      while (k < css.size() && istNamenszeichen(css[k])) ++k;
      std::size_t doppel = k;
      while (doppel < css.size() && (css[doppel] == ' ' || css[doppel] == '\t' || css[doppel] == '\n' || css[doppel] == '\r')) ++doppel;
      const std::optional<FarbRolle> rolle = rolleVon(css.substr(i, k - i));
      // Only a colour property followed by ':' has its value rewritten; other words are copied
      // unchanged.
      if (doppel < css.size() && css[doppel] == ':' && rolle) {
        std::size_t ende = doppel + 1;
        int klammern = 0;
        char zitat = 0;
        // The value ends at ';', '}' or '{' outside quotes and parentheses, so a ';' inside
        // url(...) or a string does not cut it.
        for (; ende < css.size(); ++ende) {
          const char z = css[ende];
          if (zitat != 0) {
            if (z == zitat) zitat = 0;
          } else if (z == '"' || z == '\'') {
            zitat = z;
          } else if (z == '(') {
            ++klammern;
          } else if (z == ')' && klammern > 0) {
            --klammern;
          } else if (klammern == 0 && (z == ';' || z == '}' || z == '{')) {
            break;
          }
        }
        if (ende >= css.size() || css[ende] != '{') {
          aus.append(css.substr(i, doppel + 1 - i));
          aus.append(wertDunkel(css.substr(doppel + 1, ende - doppel - 1), *rolle));
          // The ';' or '}' is left for the main loop, so a closing brace still lowers the depth.
          i = ende;
          continue;
        }
      }
      aus.append(css.substr(i, k - i));
      i = k;
      continue;
    }
    aus.push_back(c);
    ++i;
  }
  return QByteArray(aus.data(), static_cast<qsizetype>(aus.size()));
}

}  // namespace pagora

// Dark pages by a style added to served pages and the pages' own colours carried over.
#include "dunkle_seiten.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dunkle_farben.h"
#include "html_tags.h"

namespace pagora {

namespace {

// One replacement: the `laenge` bytes at `anfang` give way to `neu`. Offsets are into the
// unchanged page, so every change is collected first and then applied in one forward copy.
struct Aenderung {
  std::size_t anfang = 0;
  std::size_t laenge = 0;
  QByteArray neu;
};

// The colour role of a legacy colour attribute, or nothing for any other. Names are matched
// without case by OR-ing 0x20 into each byte of `name`, so the words given must be lower case;
// "BGColor" matches "bgcolor". `color` counts on any tag but <input>; text, link, vlink and alink
// count only on <body>.
std::optional<FarbRolle> attributRolle(const StartTag& tag, std::string_view name) {
  const auto ist = [&](std::string_view n) {
    return name.size() == n.size() &&
           std::equal(name.begin(), name.end(), n.begin(), [](char a, char b) { return (a | 0x20) == b; });
  };
  if (ist("bgcolor")) return FarbRolle::Hintergrund;
  if (ist("bordercolor")) return FarbRolle::Rahmen;
  if (ist("color") && !tag.heisst("input")) return FarbRolle::Schrift;
  if (tag.heisst("body") && (ist("text") || ist("link") || ist("vlink") || ist("alink"))) return FarbRolle::Schrift;
  return std::nullopt;
}

// Where the content of a <style> element that starts at `ab` ends: at its end tag, or the page's end.
std::size_t stilEnde(std::string_view seite, std::size_t ab) {
  // Each "<" from `ab` is tested. The check i + 7 <= size keeps the five bytes after "</" inside
  // the page, and lowering them lets "</STYLE" end the content as well.
  for (std::size_t i = seite.find('<', ab); i != std::string_view::npos; i = seite.find('<', i + 1)) {
    if (i + 7 <= seite.size() && seite[i + 1] == '/') {
      std::string name(seite.substr(i + 2, 5));
      for (char& c : name) c = static_cast<char>(c | 0x20);
      if (name == "style") return i;
    }
  }
  // With no end tag, the rest of the page is taken as style content.
  return seite.size();
}

}  // namespace

QByteArray dunklerStil() {
  // :where() gives each rule no weight: any rule of the page comes first.
  return QByteArrayLiteral(
      ":root{color-scheme:dark}"
      ":where(html),:where(body){background-color:#1e1e1e;color:#dcdcdc}"
      ":where(a:link){color:#8ab4f8}"
      ":where(a:visited){color:#c58af9}"
      ":where(mark){background-color:#5c4d00;color:#f2f2f2}");
}

// Each start tag comes from TagLeser. A change is recorded for each style attribute that cssDunkel
// alters, for each legacy colour attribute whose value farbeLesen accepts, and for the content of
// each <style> element. The changes are then sorted and spliced into a copy of the page.
QByteArray seitenFarbenDunkel(const QByteArray& html) {
  const std::string_view seite(html.constData(), static_cast<std::size_t>(html.size()));
  std::vector<Aenderung> aenderungen;
  // Attribute values are views into `seite`, so the pointer difference is the value's byte offset
  // in the page.
  const auto wertAnfang = [&](std::string_view wert) { return static_cast<std::size_t>(wert.data() - seite.data()); };
  TagLeser leser(seite);
  StartTag tag;
  while (leser.naechster(tag)) {
    for (const TagAttribut& a : tag.attribute) {
      // A bare attribute or an empty value holds no colour to convert.
      if (!a.hatWert || a.wert.empty()) continue;
      const bool stil = a.name.size() == 5 &&
                        std::equal(a.name.begin(), a.name.end(), "style", [](char x, char y) { return (x | 0x20) == y; });
      if (stil) {
        const QByteArray neu = cssDunkel(a.wert, true);
        // A change is recorded only when the converted text differs, so a style attribute that
        // needs nothing leaves the page untouched.
        if (std::string_view(neu.constData(), static_cast<std::size_t>(neu.size())) != a.wert) {
          aenderungen.push_back({wertAnfang(a.wert), a.wert.size(), neu});
        }
        continue;
      }
      if (const std::optional<FarbRolle> rolle = attributRolle(tag, a.name)) {
        if (const std::optional<Farbe> f = farbeLesen(a.wert, true)) {
          aenderungen.push_back({wertAnfang(a.wert), a.wert.size(), farbeCss(farbeDunkel(*f, *rolle))});
        }
      }
    }
    // `ende` is the ">" of the tag, or the page size when the tag is cut off; in that case there
    // is no content to convert.
    if (tag.heisst("style") && tag.ende < seite.size()) {
      const std::size_t anfang = tag.ende + 1;
      const std::size_t ende = stilEnde(seite, anfang);
      aenderungen.push_back({anfang, ende - anfang, cssDunkel(seite.substr(anfang, ende - anfang))});
    }
  }
  // When nothing changed, the input array itself is returned.
  if (aenderungen.empty()) return html;
  // Sorting by start turns the splice below into one forward pass over the page.
  std::sort(aenderungen.begin(), aenderungen.end(), [](const Aenderung& a, const Aenderung& b) { return a.anfang < b.anfang; });
  QByteArray aus;
  // The extra sixteenth leaves room for longer dark values; a 16000-byte page reserves 17000
  // bytes.
  aus.reserve(html.size() + html.size() / 16);
  std::size_t pos = 0;
  for (const Aenderung& a : aenderungen) {
    if (a.anfang < pos) continue;  // overlapping: the first one stands
    // The bytes between the end of the previous change and the start of this one are copied
    // unchanged.
    aus.append(seite.data() + pos, static_cast<qsizetype>(a.anfang - pos));
    aus.append(a.neu);
    // Example: a change at 10 with length 5 copies bytes 0 to 9, appends `neu`, and resumes at 15.
    pos = a.anfang + a.laenge;
  }
  // The tail after the last change is copied as is.
  aus.append(seite.data() + pos, static_cast<qsizetype>(seite.size() - pos));
  return aus;
}

QByteArray dunkelStilEinsetzen(const QByteArray& html) {
  // The colours are converted first, so the position of "</head" is searched in the same bytes
  // that receive the element.
  const QByteArray seite = seitenFarbenDunkel(html);
  const QByteArray element =
      QByteArrayLiteral("<style id=\"pagora-dark\">") + dunklerStil() + QByteArrayLiteral("</style>");
  // The lowered copy serves only the search. It has the same length as `seite`, so the index it
  // gives applies to `seite`.
  const qsizetype kopfEnde = seite.toLower().indexOf("</head");
  // Without "</head", the element goes after everything else.
  if (kopfEnde < 0) return seite + element;
  QByteArray ergebnis = seite;
  ergebnis.insert(kopfEnde, element);
  return ergebnis;
}

}  // namespace pagora

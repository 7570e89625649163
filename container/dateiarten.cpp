// The extension table: kind, MIME type and whether the page view shows a file.
#include "dateiarten.h"

#include <array>

#include "ascii.h"

namespace pagora {

namespace {

using enum Dateiart;

// Web fonts carry their registered types: the desktop's database also knows ".OTF" as an office
// formula template, and a style sheet's @font-face must get the font.
constexpr std::array<Dateiendung, 21> kTabelle{{
    {".HTM", Seite, "text/html", true},
    {".HTML", Seite, "text/html", true},
    {".SHTM", Seite, "text/html", true},
    {".SHTML", Seite, "text/html", true},
    {".GIF", Bild, "image/gif", true},
    {".JPG", Bild, "image/jpeg", true},
    {".JPEG", Bild, "image/jpeg", true},
    {".BMP", Bild, "image/bmp", true},
    {".PNG", Bild, "image/png", false},
    {".SVG", Bild, "image/svg+xml", false},
    {".WEBP", Bild, "image/webp", false},
    {".WAV", Klang, "audio/x-wav", false},
    {".MID", Klang, "audio/midi", false},
    {".WOFF", Schrift, "font/woff", false},
    {".WOFF2", Schrift, "font/woff2", false},
    {".TTF", Schrift, "font/ttf", false},
    {".OTF", Schrift, "font/otf", false},
    {".CSS", Stil, "text/css", false},
    {".JS", Skript, "application/javascript", false},
    {".PGJ", Projekt, "", false},
    {".PGX", Container, "", false},
}};

}  // namespace

std::span<const Dateiendung> dateiendungen() { return kTabelle; }

const Dateiendung* dateiendungSuchen(std::string_view endung) {
  for (const Dateiendung& e : kTabelle) {
    if (gleichOhneFall(e.endung, endung)) return &e;
  }
  return nullptr;
}

Dateiart dateiartVon(std::string_view endung) {
  const Dateiendung* e = dateiendungSuchen(endung);
  return e != nullptr ? e->art : Dateiart::Sonstige;
}

bool istAngezeigteEndung(std::string_view endung) {
  const Dateiendung* e = dateiendungSuchen(endung);
  return e != nullptr && e->angezeigt;
}

bool seitenansichtZeigt(std::string_view endung) {
  // The web view displays every picture of the table, not only the four of the older web.
  const Dateiendung* e = dateiendungSuchen(endung);
  return e != nullptr && (e->angezeigt || e->art == Dateiart::Bild);
}

std::string_view mimeTypVon(std::string_view endung) {
  const Dateiendung* e = dateiendungSuchen(endung);
  return e != nullptr ? e->mimeTyp : std::string_view{};
}

std::string neueEndung(Dateiart art) {
  for (const Dateiendung& e : kTabelle) {
    if (e.art == art) return kleinAscii(e.endung);
  }
  return {};
}

std::string dateiMuster(Dateiart art, bool nurAngezeigte) {
  std::string klein;
  std::string gross;
  for (const Dateiendung& e : kTabelle) {
    if (e.art != art || (nurAngezeigte && !e.angezeigt)) continue;
    if (!klein.empty()) {
      klein += ' ';
      gross += ' ';
    }
    klein += '*' + kleinAscii(e.endung);
    gross += '*' + std::string(e.endung);
  }
  return klein.empty() ? klein : klein + ' ' + gross;
}

}  // namespace pagora

// The one table of file extensions both programs know: each extension's kind and MIME type,
// and which of them the page view shows.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pagora {

enum class Dateiart { Seite, Bild, Klang, Schrift, Stil, Skript, Projekt, Container, Sonstige };

struct Dateiendung {
  std::string_view endung;   // upper case with its dot: ".HTM"
  Dateiart art;
  std::string_view mimeTyp;  // empty: the system's MIME database decides
  bool angezeigt;            // one of the eight the collector always takes in
};

// Every known extension; the shown ones first, pages before pictures, in the collector's order.
std::span<const Dateiendung> dateiendungen();

// The row of `endung` (with its dot, any case), or nullptr when the table does not know it.
const Dateiendung* dateiendungSuchen(std::string_view endung);

// The kind of `endung` (with its dot, any case); Sonstige for an unknown one.
Dateiart dateiartVon(std::string_view endung);

// True for the eight extensions the collector always takes in (".HTM" … ".BMP"), any case.
bool istAngezeigteEndung(std::string_view endung);

// True when the page view shows a file of `endung` (with its dot, any case) itself: the eight
// above and every other picture it can display (".PNG", ".SVG", ".WEBP", …). A link to any other
// file is a download or goes to the desktop.
bool seitenansichtZeigt(std::string_view endung);

// The MIME type the table gives `endung` (any case); empty when the system's database decides.
std::string_view mimeTypVon(std::string_view endung);

// The extension a new file of kind `art` gets, lower case with its dot (".pgx" for a container):
// the kind's first row. Empty for a kind without rows.
std::string neueEndung(Dateiart art);

// Name patterns for a file dialog: "*.htm *.html … *.HTM *.HTML …" for the extensions of kind
// `art` (only the shown ones when `nurAngezeigte`), lower case first, then upper case.
std::string dateiMuster(Dateiart art, bool nurAngezeigte = false);

}  // namespace pagora

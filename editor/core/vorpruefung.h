// The checks that run before a build, one list for pgx and the editor's build command: each
// program only shows the first failure its own way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "projekt_optionen.h"
#include "texte.h"

namespace pagora {

// What a build needs to know beside the project to check it.
struct VorpruefungsUmfeld {
  // The program an executable output starts with (the viewer without debugging sections).
  std::filesystem::path pagorun;
  // The runtime front a portable executable output starts with.
  std::filesystem::path portabel;
  // Files the output must not replace besides the site's own (the open project file, the
  // running program); the builder refuses them again while it writes.
  std::vector<std::filesystem::path> weitereEingaben;
};

// One failed check.
struct VorpruefungsFehler {
  enum class Art {
    StartLeer,          // text 40
    AusgabeLeer,        // text 38
    BrandmarkeLeer,     // text 39: the navigation bar is shown without a logo
    StartFehlt,         // text 20
    StartUnlesbar,      // text 160: the start page exists but cannot be read
    AusgabeIstEingabe,  // the output-file report: the output would replace `eingabe`
    ViewerFehlt,        // text 56 with the viewer program's path
    InnerhalbFehlt,     // text 254: the folder the site must stay inside is no folder
    StartDraussen,      // text 255: the start page lies outside that folder
  };
  Art art;
  // The message for every kind but AusgabeIstEingabe.
  EditorMeldung meldung;
  // AusgabeIstEingabe: the input the output would replace.
  std::string eingabe;
  // StartUnlesbar: the errno; vorpruefungsText puts its text in the message's language.
  int fehlerCode = 0;
};

// The checks in the order the build runs them: start page set, output set, logo when the
// navigation bar is shown, start page exists and can be read, output not one of the inputs
// (start page, logo, those named in `umfeld`), viewer program (or the portable runtime front) present for an executable output,
// and with `NurInnerhalb` that folder exists and holds the start page. The first that fails,
// or nothing. Never throws.
std::optional<VorpruefungsFehler> erstellenVorpruefen(const OffenesProjekt& projekt,
                                                      const VorpruefungsUmfeld& umfeld);

// The message a failed check shows in `sprachIndex`: the text of its message, or for
// AusgabeIstEingabe the output-file report that the builder gives for the same case.
std::string vorpruefungsText(const VorpruefungsFehler& fehler, int sprachIndex);

// The builder's reason for refusing an output over input `eingabe` (the output-file report
// carries it as its message).
std::string ausgabeErsetztEingabeText(const std::string& eingabe);

}  // namespace pagora

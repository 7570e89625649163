// The editor's error reports as texts: the general report and the output-file report.
#pragma once

#include <string>
#include <string_view>

#include "failure.h"

namespace pagora {

struct ErstellenErgebnis;

// A report box: caption (the program file's name in lower case), text, error icon, OK.
// `programmEndet` tells whether the program ends after the box (general report) or goes on
// (output-file report).
struct Bericht {
  std::string titel;
  std::string text;
  bool programmEndet = true;
};

// Caption of the report boxes: the file name of `programmDatei` (no folder) in lower case
// (ASCII letters only, so UTF-8 names stay valid).
std::string berichtTitel(std::string_view programmDatei);

// The general report (`FehlerAnzeigen`): text 17 filled with "1.3", `location` and `message`;
// the type name is passed on but the editor's text does not show it.
Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, std::string_view message,
                     std::string_view typeName, int location);
Bericht FehlerBericht(int sprachIndex, std::string_view programmDatei, const Failure& failure,
                     int location);

// The output-file report (`AusgabeFehlerAnzeigen`): text 52, a blank line, then the text for
// the error code of `errnoValue` (50, 57, 54, 58) or `message` for any other code, and when
// `ausgabeDatei` is given a line naming it (text 253), since those texts do not say which file.
// When the failure was reading the input file `eingabeDatei`, the report names that file and
// what happened to it (text 160) and that no output was written (text 252) instead: the output
// is not what failed.
Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei, int errnoValue,
                             std::string_view message, std::string_view eingabeDatei = {},
                             std::string_view ausgabeDatei = {});
Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei,
                             const IoFailure& failure);
// The report of a build that ended in an input/output failure (ErstellenStatus::AusgabeFehler).
Bericht AusgabeFehlerBericht(int sprachIndex, std::string_view programmDatei,
                             const ErstellenErgebnis& ergebnis);

}  // namespace pagora

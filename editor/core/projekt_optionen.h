// The editor's record of the open project: paths, output kind, extra file types, saved state.
#pragma once

#include <string>

#include "header.h"

namespace pagora {

// Output kinds of `AusgabedateiArt`.
inline constexpr char kAusgabeProgramm = '0';   // viewer program plus container
inline constexpr char kAusgabeContainer = '1';  // bare .pgx container
inline constexpr char kAusgabePortabel = '2';   // launcher, viewer runtime and container

struct TProjektOptionen {
  bool Gespeichert = true;
  std::string Startdatei;        // full path of the site's start page
  std::string Ausgabedatei;      // full path of the output to build
  std::string AusgabedateiArt = "0";
  std::string LeistenBrandmarke;  // full path of the 40 x 40 logo; empty when none
  std::string Projektdatei;      // the .pgj it was loaded from or saved to; empty if never saved
  std::string Dateitypen = "1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE";
  // Full path of a folder that the build takes files from only: references that resolve
  // beyond it are not taken in. Empty: no such limit (files beside the site are taken in too).
  std::string NurInnerhalb;

  bool operator==(const TProjektOptionen&) const = default;
};

// The open project: both records, owned together by whoever holds the project (the editor's
// main window, or pgx for one build).
struct OffenesProjekt {
  TProjektOptionen Projekt;
  TKopfdaten Kopfdaten = leererKopf();
};

}  // namespace pagora

// The editor's project: new-project values, and loading and saving .pgj project files.
#pragma once

#include <string>
#include <string_view>

#include "projekt_optionen.h"
#include "texte.h"

namespace pagora {

// Text numbers of the project file messages.
inline constexpr int kTextKeinProjekt = 33;       // "The chosen file is not a Pagora-project."
inline constexpr int kTextNichtGespeichert = 45;  // "... could not be saved to the chosen file."
inline constexpr int kTextNichtGeladen = 46;      // "... could not be loaded."
inline constexpr int kTextNeuereVersion = 55;     // "... created with a newer version ..."
inline constexpr int kTextNichtVorhanden = 59;    // "The chosen Pagora-project doesn't exist."
inline constexpr int kTextUnbenannt = 128;        // "untitled", the caption of a never-saved project

// The new-project logo, relative to the program folder.
inline constexpr std::string_view kBrandmarkeStandard = "Branding/qmark.gif";

// Result of ProjektLaden and ProjektSpeichern. On failure `meldung` names the message box to
// show (caption "Pagora") and `grund` says in plain English what was wrong (for diagnostics
// and tests; not meant for the message box).
struct ProjektErgebnis {
  bool erfolg = true;
  EditorMeldung meldung;
  std::string grund;

  explicit operator bool() const { return erfolg; }
};

// Resets `offen` to the values of a new project: TProjektOptionen to its defaults with the logo
// `programmOrdner` + "/Branding/qmark.gif", the option block to the new-project values
// (`SpracheAuswahl` "01" when `sprachIndex` is German, else "00"), `VerzeichnisAnfang` and
// `VerzeichnisEnde` blank, `StartNummer` " 2", pages' scripts off. `Kennung`, `Reserve8A` and
// any other words of `Reserve255` are left as they are. The windows also disable the build command and show text 128.
void NeuesProjekt(OffenesProjekt& offen, std::string_view programmOrdner, int sprachIndex);

// Reads the project file `pfad` (versions 00 to 03) into `offen`. Callers reset with
// NeuesProjekt first; fields an older version lacks keep their values. On success sets
// `Projektdatei` to `pfad`. On failure `offen` is unchanged and the result names message
// 59 (no such file), 33 (not a project: short, wrong magic, bad version or length field,
// short body, checksum mismatch, body that does not parse), 55 (version 04 or above) or
// 46 (an input/output error). Never throws for bad files.
ProjektErgebnis ProjektLaden(OffenesProjekt& offen, const std::string& pfad);

// Writes `offen` as a version-03 project file to `pfad`, through a temporary file that replaces
// `pfad` only when complete. On success sets `Projektdatei` to `pfad` and `Gespeichert` to true;
// the caller then updates the recent list and the caption. On failure (including a path or
// file-type list that holds "|", an `AusgabedateiArt` longer than one character, or an option
// field wider than its width) nothing changes, an existing file stays intact, and the result
// names message 45.
ProjektErgebnis ProjektSpeichern(OffenesProjekt& offen, const std::string& pfad);

// Resolves the relative paths of a loaded project (start file, output file, logo) against the
// folder of its project file `projektdatei`, so that a project kept beside its site opens
// wherever the two are put. Absolute and empty paths stay as they are.
void projektPfadeAufloesen(OffenesProjekt& offen, const std::string& projektdatei);

// The build rule: start and output file are set, and the navigation bar is hidden
// (`LeistenNav` "1") or a logo is chosen.
bool erstellenMoeglich(const OffenesProjekt& offen);

}  // namespace pagora

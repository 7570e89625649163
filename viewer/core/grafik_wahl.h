// GPU or software rendering for a viewer that runs from a portable runtime.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pagora {

// The host's GL libraries a portable viewer needs: the libglvnd front ends must load, the
// vendor libraries (Mesa) may be missing but must load when present.
struct GlBibliothek {
  std::string name;
  bool noetig = false;
};
const std::vector<GlBibliothek>& glBibliotheken();

// What loading one library gave.
enum class LadeErgebnis { Geladen, Fehlt, Scheitert };

// True when every needed library loads and no present one fails. `laden` loads one library
// by name (tests pass a fake; the viewer uses glBibliothekLaden in a child process).
bool glNutzbar(const std::function<LadeErgebnis(const std::string&)>& laden);

// Loads one library with dlopen(RTLD_NOW) in this process.
LadeErgebnis glBibliothekLaden(const std::string& name);

// Runs the probe in a child process, so that a library that crashes while loading costs
// nothing; true when the host's GL can be used.
bool glImKindPruefen();

// Switches Qt and the web engine to software rendering through the environment; must run
// before the application object exists. Keeps flags the environment already holds.
void softwareDarstellungEinstellen();

}  // namespace pagora

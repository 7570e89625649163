// GPU or software rendering: probe the host's GL libraries, fall back without a flag from the reader.
#include "grafik_wahl.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pagora {

const std::vector<GlBibliothek>& glBibliotheken() {
  static const std::vector<GlBibliothek> kListe = {
      {"libGL.so.1", true},
      {"libEGL.so.1", true},
      {"libGLX_mesa.so.0", false},
      {"libEGL_mesa.so.0", false},
  };
  return kListe;
}

bool glNutzbar(const std::function<LadeErgebnis(const std::string&)>& laden) {
  for (const GlBibliothek& b : glBibliotheken()) {
    const LadeErgebnis e = laden(b.name);
    if (e == LadeErgebnis::Scheitert) return false;
    if (e == LadeErgebnis::Fehlt && b.noetig) return false;
  }
  return true;
}

LadeErgebnis glBibliothekLaden(const std::string& name) {
  if (::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return LadeErgebnis::Geladen;
  const char* fehler = ::dlerror();
  // A library that is not there says so; anything else (a missing symbol version, a wrong
  // class) is a library that is there but cannot load.
  if (fehler != nullptr && std::strstr(fehler, "No such file or directory") != nullptr) return LadeErgebnis::Fehlt;
  return LadeErgebnis::Scheitert;
}

bool glImKindPruefen() {
  const pid_t kind = ::fork();
  if (kind < 0) return true;  // no probe: let the engine try
  if (kind == 0) ::_exit(glNutzbar(glBibliothekLaden) ? 0 : 1);
  int status = 0;
  while (::waitpid(kind, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void softwareDarstellungEinstellen() {
  ::setenv("QT_XCB_GL_INTEGRATION", "none", 1);
  ::setenv("QT_QUICK_BACKEND", "software", 1);
  std::string flags;
  if (const char* alt = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) flags = alt;
  if (flags.find("--disable-gpu") == std::string::npos) {
    if (!flags.empty()) flags += ' ';
    flags += "--disable-gpu --disable-gpu-compositing";
  }
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

}  // namespace pagora

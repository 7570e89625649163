// libFuzzer target: feeds arbitrary bytes to the project loader as a project file, then to the
// check of the option fields that a build makes. Nothing may crash, hang or read a path cut
// short.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kopf_pruefen.h"
#include "projekt.h"

namespace {

// A plain array outlives every static destructor, so the exit handler may still read it.
char g_tempPath[64];

const char* tempPath() {
  if (g_tempPath[0] == '\0') {
    std::snprintf(g_tempPath, sizeof g_tempPath, "/tmp/pagora-fuzz-%d.pgj", static_cast<int>(::getpid()));
    std::atexit([] { std::remove(g_tempPath); });
  }
  return g_tempPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(tempPath(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  pagora::OffenesProjekt offen;
  pagora::NeuesProjekt(offen, "/nowhere", 0);
  if (pagora::ProjektLaden(offen, tempPath())) {
    const pagora::TProjektOptionen& p = offen.Projekt;
    for (const std::string* pfad : {&p.Startdatei, &p.Ausgabedatei, &p.LeistenBrandmarke}) {
      if (pfad->find('\0') != std::string::npos) std::abort();
    }
    (void)pagora::optionsFeldFehler(offen.Kopfdaten);
  }
  return 0;
}

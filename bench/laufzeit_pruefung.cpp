// What the launcher's check of an unpacked runtime costs every later start of a portable output:
// finding the runtime in the output, opening the cache and checking every folder and file of the
// runtime against the marker, as the launcher does before it starts the viewer. Built from the
// launcher's own sources with its flags.
//   laufzeit_pruefung OUTPUT CACHE [RUNS]    (CACHE as XDG_CACHE_HOME; the runtime unpacked there)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "starter_entpacken.h"
#include "zeit_messung.h"

int main(int argc, char** argv) {
  using namespace pagora::laufzeit;
  if (argc < 3) {
    std::fprintf(stderr, "usage: laufzeit_pruefung OUTPUT CACHE [RUNS]\n");
    return 2;
  }
  const int runden = argc > 3 ? std::atoi(argv[3]) : 9;
  std::vector<double> zeiten;
  for (int i = 0; i < runden; ++i) {
    Laufzeit l;
    Bereit b;
    std::string fehler;
    const auto anfang = pagora::bench::Uhr::now();
    if (!laufzeitFinden(argv[1], l, fehler) || !laufzeitBereitstellen(l, argv[2], b, fehler)) {
      std::fprintf(stderr, "%s\n", fehler.c_str());
      return 1;
    }
    zeiten.push_back(pagora::bench::sekunden(pagora::bench::Uhr::now() - anfang));
    ::close(b.fd);
    ::close(l.fd);
    if (i == 0) {
      std::printf("runtime: %llu files, %.1f MB checked per start\n", static_cast<unsigned long long>(l.kopf.dateien),
                  static_cast<double>(l.kopf.entpacktBytes) / 1e6);
    }
  }
  std::printf("launcher's check, median of %d: %.1f ms\n", runden, pagora::bench::median(zeiten) * 1000);
  return 0;
}

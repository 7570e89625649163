// Full-text search over a container's pages: the viewer's search (its threaded run, from the
// start until the last hit is handed out in member order), beside fetching and unzipping every
// page on one thread, and the plain step-by-step matcher on one thread. Plain timed program; the
// container is built before any timing. bench/search_bench.sh runs it on a real documentation
// package and on the generated site.
//
// Usage: search_bench [CONTAINER.pgx [PHRASE]]   (without a container, the build benchmark's
//        5,000-page site is generated and built in a temporary folder, which takes a minute;
//        the phrase defaults to "Page 49", found on about a tenth of that site's pages)
//        SEARCH_BENCH_PROFILE=N: only fetch and match every page N times on one thread, for a
//        profiler (perf record)
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mitglied_speicher.h"
#include "volltext_lauf.h"
#include "volltext_suche.h"
#include "zeit_messung.h"

namespace {

using pagora::bench::medianVon;

// Occurs outside tags on about a tenth of the generated pages: their own number, a neighbour's
// or a linked page's begins with 49.
const QString kStandardText = QStringLiteral("Page 49");
constexpr int kRunden = 5;
// The two figures of the ratio are taken in turns, more often, since the ratio is the goal.
constexpr int kPaarRunden = 15;

template <class F>
double median(F&& lauf) {
  return medianVon(kRunden, lauf);
}

int ausfuehren(const std::string& befehl) {
  std::fprintf(stderr, "+ %s\n", befehl.c_str());
  return std::system(befehl.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path container;
  std::filesystem::path ordner;
  const QString suchText = argc > 2 ? QString::fromLocal8Bit(argv[2]) : kStandardText;
  const std::string lastVorher = pagora::bench::last();
  if (argc > 1) {
    container = argv[1];
  } else {
    ordner = std::filesystem::temp_directory_path() / ("search_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner / "site");
    container = ordner / "site.pgx";
    if (ausfuehren("python3 '" PAGORA_GEN_SITE "' '" + (ordner / "site").string() + "' >&2") != 0 ||
        ausfuehren("'" PAGORA_PGX "' build '" + (ordner / "site" / "index.htm").string() + "' -o '" +
                   container.string() + "' >&2") != 0) {
      std::fprintf(stderr, "could not build the site\n");
      return 1;
    }
  }

  const auto marke = pagora::markeSuchenBewacht(container);
  if (!marke) {
    std::fprintf(stderr, "%s is no container\n", container.c_str());
    return 1;
  }
  pagora::MitgliedSpeicher speicher(container, *marke);
  speicher.VerzeichnisLesen();
  const std::vector<pagora::SuchSeite> seiten = pagora::durchsuchbareSeiten(speicher, 2);
  const unsigned faeden = std::max(1u, std::thread::hardware_concurrency());

  // Warm the page cache once, so that every measurement reads from memory.
  std::size_t bytes = 0;
  for (const pagora::SuchSeite& s : seiten) bytes += static_cast<std::size_t>(speicher.DateiLaden(s.mitglied).size());

  // For a profiler: only fetching and matching on this thread, SEARCH_BENCH_PROFILE times over.
  if (const char* profil = std::getenv("SEARCH_BENCH_PROFILE")) {
    const pagora::SuchMuster muster(suchText, false);
    std::size_t n = 0;
    for (int r = std::max(1, std::atoi(profil)); r > 0; --r) {
      for (const pagora::SuchSeite& s : seiten) {
        n += pagora::seitePruefen(muster, speicher.DateiLaden(s.mitglied)).treffer ? 1 : 0;
      }
    }
    std::printf("hits %zu\n", n);
    return 0;
  }

  // Fetching and the viewer's search take turns, so that both see the machine in the same state.
  std::size_t treffer = 0;
  const auto ladenLauf = [&] {
    std::size_t summe = 0;
    for (const pagora::SuchSeite& s : seiten) summe += static_cast<std::size_t>(speicher.DateiLaden(s.mitglied).size());
    if (summe != bytes) std::abort();
  };
  const auto sucheLauf = [&] {
    pagora::VolltextSuchLauf lauf(
        seiten, [&](std::size_t n) { return speicher.DateiLaden(n); }, suchText, false, faeden, {});
    std::vector<QString> liste;
    while (!lauf.fertig()) {
      lauf.warten();
      for (pagora::SuchFund& f : lauf.abholen()) {
        if (f.fehler) std::abort();
        if (f.treffer) liste.push_back(std::move(f.titel));
      }
    }
    treffer = liste.size();
  };
  const auto [laden, suche] = pagora::bench::imWechsel(kPaarRunden, ladenLauf, sucheLauf);

  // The same run on one worker: what the search costs beside the fetch, whatever the cores.
  const double sucheEinFaden = median([&] {
    pagora::VolltextSuchLauf lauf(
        seiten, [&](std::size_t n) { return speicher.DateiLaden(n); }, suchText, false, 1, {});
    while (!lauf.fertig()) {
      lauf.warten();
      (void)lauf.abholen();
    }
  });

  // The matcher alone on one thread, without the run's threads and hand-over.
  const pagora::SuchMuster muster(suchText, false);
  const double pruefen = median([&] {
    std::size_t n = 0;
    for (const pagora::SuchSeite& s : seiten) {
      n += pagora::seitePruefen(muster, speicher.DateiLaden(s.mitglied)).treffer ? 1 : 0;
    }
    if (n != treffer) std::abort();
  });

  std::size_t trefferSchlicht = 0;
  const pagora::Zeichen text = pagora::zeichenAus(suchText);
  const double schlicht = median([&] {
    std::size_t n = 0;
    for (const pagora::SuchSeite& s : seiten) {
      const pagora::Zeichen seite = pagora::seiteDekodieren(speicher.DateiLaden(s.mitglied));
      if (pagora::schlicht::SeiteEnthaelt(seite, text, false)) {
        ++n;
        (void)pagora::schlicht::SeitenTitel(seite);
      }
    }
    trefferSchlicht = n;
  });

  if (!ordner.empty()) std::filesystem::remove_all(ordner);
  if (treffer != trefferSchlicht) {
    std::fprintf(stderr, "the two matchers disagree: %zu and %zu hits\n", treffer, trefferSchlicht);
    return 1;
  }
  std::printf("container %s, phrase \"%s\"\n", container.c_str(), suchText.toLocal8Bit().constData());
  std::printf("pages %zu (%.1f MB unpacked), hits %zu (%.1f %%), threads %u, load %s before and %s after, medians of %d runs (fetch and search: %d, in turns)\n",
              seiten.size(), static_cast<double>(bytes) / 1e6, treffer,
              100.0 * static_cast<double>(treffer) / static_cast<double>(std::max<std::size_t>(1, seiten.size())),
              faeden, lastVorher.c_str(), pagora::bench::last().c_str(), kRunden, kPaarRunden);
  std::printf("fetch+unzip, one thread    %8.3f s\n", laden);
  std::printf("search (viewer)            %8.3f s  %zu hits\n", suche, treffer);
  std::printf("search (viewer, one thread)%8.3f s  %zu hits\n", sucheEinFaden, treffer);
  std::printf("fetch+match, no run        %8.3f s  %zu hits\n", pruefen, treffer);
  std::printf("search (plain, one thread) %8.3f s  %zu hits\n", schlicht, trefferSchlicht);
  std::printf("ratio %.2f (search / fetch+unzip), one thread %.2f\n", suche / laden, sucheEinFaden / laden);
  return 0;
}

// Reading the member table of a large container, as opening one does (header, table, its
// checksum and unscrambling), beside a bare read of the same table bytes from the same file.
// MEMBER_TABLE_BENCH_CONTAINER names a container (e.g. the million-member one of
// scale_bench.sh); without it one of 200,000 tiny members is written before any timing.
// Linked with the viewer's core it also times the viewer's store opening the same container and
// the key of its reading position, the other work of opening that grows with the members.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "codec.h"
#include "member_zip.h"
#include "reader.h"
#include "writer.h"
#ifdef PAGORA_MIT_VIEWER
#include "lese_stand.h"
#include "mitglied_speicher.h"
#endif

namespace {

struct Lage {
  std::filesystem::path pfad;
  bool eigene = false;
  std::uint64_t markenEnde = 0;
  std::uint64_t tabelleAnfang = 0;
  std::uint64_t tabelleLaenge = 0;
  std::size_t mitglieder = 0;

  Lage() {
    if (const char* p = std::getenv("MEMBER_TABLE_BENCH_CONTAINER")) {
      pfad = p;
    } else {
      eigene = true;
      pfad = std::filesystem::temp_directory_path() / "pagora-member-table-bench.pgx";
      pagora::TKopfdaten kopf = pagora::leererKopf();
      kopf.StartNummer = " 2";
      kopf.SpracheAuswahl = "00";
      kopf.Kennung = "BNCH";
      pagora::ContainerWriter writer(pfad, false);
      writer.kopfSchreiben(kopf);
      const std::string archiv = pagora::mitgliedPacken("<HTML>x</HTML>");
      for (std::size_t n = 1; n <= 200000; ++n) {
        writer.mitgliedSchreiben(archiv, "P" + std::to_string(n) + ".HTM");
      }
      writer.abschliessen();
    }
    const auto ende = pagora::MarkeSuchen(pfad);
    if (!ende) throw std::runtime_error("no container: " + pfad.string());
    markenEnde = *ende;
    pagora::ContainerReader reader(pfad, markenEnde);
    tabelleAnfang = std::stoull(reader.kopf().VerzeichnisAnfang);
    tabelleLaenge = std::stoull(reader.kopf().VerzeichnisEnde) - tabelleAnfang;
    reader.VerzeichnisLesen();
    mitglieder = reader.mitgliederAnzahl();
  }
  ~Lage() {
    if (eigene) std::filesystem::remove(pfad);
  }
};

// A viewer opens a container once, into fresh memory: every large buffer here is mapped anew
// (and its pages faulted in) as in a fresh process, not recycled from the last iteration by
// malloc's sliding threshold.
const bool kFrischerSpeicher = [] {
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
  return true;
}();

Lage& lage() {
  static Lage l;
  return l;
}

// Header and table, checked and decoded: what the viewer does before it shows the first page.
void BM_KopfUndTabelle(benchmark::State& state) {
  const Lage& l = lage();
  for (auto _ : state) {
    pagora::ContainerReader reader(l.pfad, l.markenEnde);
    reader.VerzeichnisLesen();
    benchmark::DoNotOptimize(reader.verzeichnis().size());
  }
  state.SetLabel(std::to_string(l.mitglieder) + " members, table " +
                 std::to_string(l.tabelleLaenge >> 20) + " MB");
}

// The peer: the table's bytes read into memory, nothing else.
void BM_TabelleRohLesen(benchmark::State& state) {
  const Lage& l = lage();
  for (auto _ : state) {
    const int fd = ::open(l.pfad.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes(l.tabelleLaenge, '\0');
    std::size_t fertig = 0;
    while (fertig < bytes.size()) {
      const ssize_t n = ::pread(fd, bytes.data() + fertig, bytes.size() - fertig,
                                static_cast<off_t>(l.tabelleAnfang + fertig));
      if (n <= 0) throw std::runtime_error("read failed");
      fertig += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * l.tabelleLaenge));
}

// The unscrambling alone, in place over a buffer of the table's size.
void BM_EntwuerfelnAn(benchmark::State& state) {
  std::string bytes(lage().tabelleLaenge, 'x');
  for (auto _ : state) {
    pagora::EntwuerfelnAn(bytes.data(), bytes.size(), pagora::kKopfschluessel);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

#ifdef PAGORA_MIT_VIEWER
// The viewer's member store opened as the viewer opens it: header, then the table.
void BM_SpeicherOeffnen(benchmark::State& state) {
  const Lage& l = lage();
  for (auto _ : state) {
    pagora::MitgliedSpeicher speicher(l.pfad, l.markenEnde);
    speicher.VerzeichnisLesen();
    benchmark::DoNotOptimize(speicher.mitgliederAnzahl());
  }
}

// The key under which the viewer keeps the reader's place in this container.
void BM_LeseStandSchluessel(benchmark::State& state) {
  const Lage& l = lage();
  pagora::MitgliedSpeicher speicher(l.pfad, l.markenEnde);
  speicher.VerzeichnisLesen();
  for (auto _ : state) {
    benchmark::DoNotOptimize(pagora::leseStandSchluessel(speicher));
  }
}

BENCHMARK(BM_SpeicherOeffnen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeseStandSchluessel)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_KopfUndTabelle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabelleRohLesen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntwuerfelnAn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

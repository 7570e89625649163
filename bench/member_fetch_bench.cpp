// Fetching one member (read + verify + unzip) from a container of 10,000 members, beside a bare
// zlib inflate of the same archive bytes: the container's own overhead should stay small.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "member_zip.h"
#include "reader.h"
#include "writer.h"

namespace {

constexpr std::size_t kMembers = 10000;
constexpr std::size_t kPageMember = 5000;
constexpr std::size_t kLargeMember = 5001;

// Text that compresses like real pages do: words drawn from a small vocabulary, with markup.
std::string pageText(std::size_t sizeBytes, unsigned seed) {
  static const char* kWords[] = {"the", "reader", "page", "container", "<a href=\"?12\">link</a>",
                                 "image", "search", "print", "window", "<p>", "</p>", "site",
                                 "anchor", "frame", "sound", "download", "form", "language"};
  std::mt19937 gen(seed);
  std::string out = "<HTML><BODY>";
  while (out.size() < sizeBytes) {
    out += kWords[gen() % std::size(kWords)];
    out += ' ';
  }
  out.resize(sizeBytes);
  return out;
}

struct Fixture {
  std::filesystem::path path;
  std::unique_ptr<pagora::ContainerReader> reader;

  Fixture() {
    path = std::filesystem::temp_directory_path() / "pagora-member-fetch-bench.pgx";
    pagora::TKopfdaten kopf = pagora::leererKopf();
    kopf.StartNummer = " 2";
    kopf.SpracheAuswahl = "00";
    kopf.Kennung = "BNCH";
    pagora::ContainerWriter writer(path, false);
    writer.kopfSchreiben(kopf);
    for (std::size_t n = 1; n <= kMembers; ++n) {
      std::string content;
      if (n == kPageMember) {
        content = pageText(10 * 1024, 1);
      } else if (n == kLargeMember) {
        content = pageText(1024 * 1024, 2);
      } else {
        content = pageText(200 + n % 300, static_cast<unsigned>(n));
      }
      writer.mitgliedSchreiben(pagora::mitgliedPacken(content), "M" + std::to_string(n) + ".HTM");
    }
    writer.abschliessen();
    const auto markenEnde = pagora::MarkeSuchen(path);
    reader = std::make_unique<pagora::ContainerReader>(path, *markenEnde);
    reader->VerzeichnisLesen();
  }
  ~Fixture() { std::filesystem::remove(path); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::size_t memberFor(const benchmark::State& state) {
  return state.range(0) == 0 ? kPageMember : kLargeMember;
}

// Every benchmark builds (or finds) the container before its timed loop: building it takes
// seconds and must not count as a fetch.
void BM_DateiLaden(benchmark::State& state) {
  const std::size_t n = memberFor(state);
  const pagora::ContainerReader& reader = *fixture().reader;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string content = reader.DateiLaden(n);
    bytes = content.size();
    benchmark::DoNotOptimize(content.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(n == kPageMember ? "10 KB page" : "1 MB file");
}

// The reference: zlib's raw inflate of the member's deflate data, already in memory, into a
// buffer of the known size (what any program that unpacks one zip entry with zlib does).
void BM_BareInflate(benchmark::State& state) {
  const std::size_t n = memberFor(state);
  const std::string archive = fixture().reader->archivLesen(n);
  const auto* b = reinterpret_cast<const unsigned char*>(archive.data());
  const std::size_t nameLength = b[26] | (b[27] << 8);
  const std::size_t extraLength = b[28] | (b[29] << 8);
  const std::size_t compressed = b[18] | (b[19] << 8) | (b[20] << 16) | (std::size_t{b[21]} << 24);
  const std::size_t plain = b[22] | (b[23] << 8) | (b[24] << 16) | (std::size_t{b[25]} << 24);
  const std::size_t dataOffset = 30 + nameLength + extraLength;
  for (auto _ : state) {
    std::string out(plain, '\0');
    z_stream zs{};
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = const_cast<Bytef*>(b + dataOffset);
    zs.avail_in = static_cast<uInt>(compressed);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    if (inflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("inflate failed");
    inflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain));
  state.SetLabel(n == kPageMember ? "10 KB page" : "1 MB file");
}

// The two halves of a fetch, to see where the overhead lies.
void BM_ArchivLesen(benchmark::State& state) {
  const std::size_t n = memberFor(state);
  const pagora::ContainerReader& reader = *fixture().reader;
  for (auto _ : state) {
    const std::string archive = reader.archivLesen(n);
    benchmark::DoNotOptimize(archive.data());
  }
}

void BM_Entpacken(benchmark::State& state) {
  const std::string archive = fixture().reader->archivLesen(memberFor(state));
  for (auto _ : state) {
    const std::string content = pagora::Entpacken(archive);
    benchmark::DoNotOptimize(content.data());
  }
}

BENCHMARK(BM_DateiLaden)->Arg(0)->Arg(1);
BENCHMARK(BM_ArchivLesen)->Arg(0)->Arg(1);
BENCHMARK(BM_Entpacken)->Arg(0)->Arg(1);
BENCHMARK(BM_BareInflate)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

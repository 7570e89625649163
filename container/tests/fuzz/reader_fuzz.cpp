// libFuzzer target: feeds arbitrary bytes to the container reader, the member table decoder and
// the member unzipper, whole and streaming. Nothing may crash, hang or allocate what a damaged
// number declares.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>

#include "codec.h"
#include "failure.h"
#include "member_stream.h"
#include "member_table.h"
#include "member_zip.h"
#include "reader.h"

namespace {

// A plain array outlives every static destructor, so the exit handler may still read it.
char g_tempPath[64];

const char* tempPath() {
  if (g_tempPath[0] == '\0') {
    std::snprintf(g_tempPath, sizeof g_tempPath, "/tmp/pagora-fuzz-%d.pgx", static_cast<int>(::getpid()));
    std::atexit([] { std::remove(g_tempPath); });
  }
  return g_tempPath;
}

void readContainer(const std::string& bytes) {
  std::FILE* f = std::fopen(tempPath(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  try {
    const auto markenEnde = pagora::MarkeSuchen(tempPath());
    if (!markenEnde) return;
    pagora::ContainerReader reader(tempPath(), *markenEnde);
    reader.VerzeichnisLesen();
    for (std::size_t n = 1; n <= reader.mitgliederAnzahl() && n < 64; ++n) reader.DateiLaden(n);
  } catch (const pagora::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      readContainer(rest);
      break;
    case 1:
      // A plain table text with a valid checksum, so the decoder's parsing is reached.
      try {
        std::string stored = pagora::Verwuerfeln(rest, pagora::kKopfschluessel);
        stored += pagora::PruefsummeHex(stored);
        pagora::verzeichnisDekodieren(std::move(stored), 399, 1000);
      } catch (const pagora::Failure&) {
      }
      break;
    case 2:
      try {
        pagora::Entpacken(rest);
      } catch (const pagora::Failure&) {
      }
      break;
    default:
      // The streaming inflate and the directory's declared size, on the same kind of bytes.
      (void)pagora::deklarierteGroesse(rest, rest.size());
      try {
        pagora::MitgliedStrom strom(std::string_view{rest});
        strom.bisZumEnde();
      } catch (const pagora::Failure&) {
      }
      break;
  }
  return 0;
}

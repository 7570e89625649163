// Checking a runtime front file before the builder puts it in front of a container.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "laufzeit_format.h"

namespace pagora::laufzeit {
namespace {

// Reads exactly ziel.size() bytes at offset `at`. pread is repeated after short reads and retried
// on EINTR; end of file or an error gives false.
bool lesen(int fd, std::uint64_t at, std::string& ziel) {
  std::size_t fertig = 0;
  while (fertig < ziel.size()) {
    const ssize_t r = ::pread(fd, ziel.data() + fertig, ziel.size() - fertig, static_cast<off_t>(at + fertig));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    fertig += static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

std::optional<std::string> frontFehler(const std::string& pfad) {
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno)) + ": " + pfad;
  // The guard closes the descriptor on every return path below.
  struct Schliessen {
    int fd;
    ~Schliessen() { ::close(fd); }
  } schliessen{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file: " + pfad;
  const auto groesse = static_cast<std::uint64_t>(st.st_size);
  const std::string kaputt = "not a whole portable viewer runtime (damaged or cut short): " + pfad;
  std::string elf(64, '\0');
  if (!lesen(fd, 0, elf)) return kaputt;
  const auto tabelle = programmKopfTabelle(elf);
  // A program header table over 64 KiB is refused before anything is allocated for it.
  if (!tabelle || tabelle->second > 65536) return kaputt;
  std::string ph(static_cast<std::size_t>(tabelle->second), '\0');
  if (!lesen(fd, tabelle->first, ph)) return kaputt;
  const auto ende = elfEnde(elf, ph);
  // At least one byte must follow the launcher's own bytes.
  if (!ende || *ende >= groesse) return kaputt;
  // Reads at most kKopfHoechstBytes, or fewer when the file ends sooner; the header must fit in
  // that.
  std::string kopf(static_cast<std::size_t>(std::min<std::uint64_t>(kKopfHoechstBytes, groesse - *ende)), '\0');
  std::size_t laenge = 0;
  if (!lesen(fd, *ende, kopf)) return kaputt;
  const auto k = kopfLesen(kopf, laenge);
  // The parts must add up exactly. Example: launcher end 900000, header 200 bytes and archive
  // 5000000 bytes require a 5200201-byte file.
  if (!k || *ende + laenge + k->archivBytes + 1 != groesse) return kaputt;
  std::string letztes(1, '\0');
  // The final byte must be the line feed that follows the archive.
  if (!lesen(fd, groesse - 1, letztes) || letztes[0] != '\n') return kaputt;
  return std::nullopt;
}

}  // namespace pagora::laufzeit

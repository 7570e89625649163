// Container reader.
#include "reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "codec.h"
#include "failure.h"
#include "member_zip.h"

namespace pagora {
namespace {

// Scan states, spelled with a blank after each character so that the marker itself never
// stands in this program's data.
enum class Marke { leer, stern, m, zwei, e };

// Read size of MarkeSuchen's blocks. A marker split across two blocks is still found because the
// scan state outlives each block: 64998 bytes of 'a' followed by the marker give 65003.
constexpr std::size_t kLeseBlock = 65000;

}  // namespace

namespace {

// Opens `path` for reading if it is a regular file. Pipes and devices are refused without
// blocking: a pipe would stall the open, a device like /dev/zero would never end.
int regulaereDateiOeffnen(const std::filesystem::path& path) {
  // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, so the type
  // check below can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, so the caller's strerror(errno) names the refusal and not whatever close
    // left behind; the constructor builds its DefectFailure message from it.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::uint64_t> MarkeSuchen(const std::filesystem::path& file, std::uint64_t ab) {
  const int fd = regulaereDateiOeffnen(file);
  if (fd < 0) return std::nullopt;
  // A start past the end of the file is not an error here: the first read then returns 0 and the
  // result is nothing.
  if (ab > 0 && ::lseek(fd, static_cast<off_t>(ab), SEEK_SET) < 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string block(kLeseBlock, '\0');
  // File offset of the current block's first byte, so a match ending at index i ends in the file
  // at before + i + 1.
  std::uint64_t before = ab;
  Marke state = Marke::leer;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw IoFailure::fromErrno(err, file.string());
    }
    if (n == 0) break;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const auto size = static_cast<std::size_t>(n);
    // The states match the marker's five bytes in order. A mismatch returns to leer and consumes
    // the mismatching byte, which is why a '*' directly before the marker hides it. In "**M2E*"
    // the second '*' fails the 'M' test and is skipped, and the last '*' then starts a match that
    // never completes.
    for (std::size_t i = 0; i < size; ++i) {
      if (state == Marke::leer) {
        // Skip quickly to the next candidate start.
        const void* star = std::memchr(bytes + i, '*', size - i);
        // No '*' is left in this block, so the state stays leer and the next block is searched
        // from its start.
        if (star == nullptr) break;
        // i is moved onto the '*', and the loop's increment after continue steps past it, so the
        // next byte tested is the one after the star.
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(star) - bytes);
        state = Marke::stern;
        continue;
      }
      const unsigned char c = bytes[i];
      switch (state) {
        case Marke::stern: state = c == 'M' ? Marke::m : Marke::leer; break;
        case Marke::m: state = c == '2' ? Marke::zwei : Marke::leer; break;
        case Marke::zwei: state = c == 'E' ? Marke::e : Marke::leer; break;
        case Marke::e:
          if (c == '*') {
            ::close(fd);
            // Offset just past the closing '*'. For "abc" followed by the marker, before is 0 and
            // i is 7, giving 8.
            return before + i + 1;
          }
          state = Marke::leer;
          break;
        case Marke::leer: break;
      }
    }
    before += size;
  }
  ::close(fd);
  return std::nullopt;
}

ContainerReader::ContainerReader(std::filesystem::path quelldatei, std::uint64_t markenEnde)
    : m_path(std::move(quelldatei)), m_markenEnde(markenEnde) {
  m_fd = regulaereDateiOeffnen(m_path);
  if (m_fd < 0) throw DefectFailure("cannot open " + m_path.string() + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) {
    const int err = errno;
    ::close(m_fd);
    throw DefectFailure("cannot open " + m_path.string() + ": " + std::strerror(err));
  }
  m_dateiGroesse = static_cast<std::uint64_t>(st.st_size);
  try {
    // The two bytes after the marker are the version and then the format type.
    const std::string format = lesen(m_markenEnde, 2);
    // The type is tested before the version, so a file with version '3' and type 'B' is reported
    // as no container, not as needing a newer viewer.
    if (format[1] != 'A') throw NotAContainerFailure(m_path.string() + " holds no container");
    if (format[0] != '1' && format[0] != '2') {
      throw NewerVersionFailure(m_path.string() + " needs a newer viewer");
    }
    m_version = format[0];
    // The header's length depends on the version; the check above limits m_version to '1' or '2'.
    const std::size_t length = m_version == '1' ? kKopfLaengeV1 : kKopfLaenge;
    m_kopf = kopfDekodieren(lesen(m_markenEnde + 2, length), m_version);
  } catch (...) {
    ::close(m_fd);
    m_fd = -1;
    throw;
  }
}

ContainerReader::~ContainerReader() {
  if (m_fd >= 0) ::close(m_fd);
}

void ContainerReader::bereichPruefen(std::uint64_t offset, std::uint64_t length) const {
  // Compares length with the room left after offset instead of adding the two, so huge values
  // cannot wrap around. Offset is tested first, so the subtraction cannot underflow.
  if (offset > m_dateiGroesse || length > m_dateiGroesse - offset) {
    throw DefectFailure("the container ends before offset " + std::to_string(offset + length));
  }
}

void ContainerReader::lesenIn(char* ziel, std::uint64_t offset, std::uint64_t length) const {
  std::uint64_t done = 0;
  // pread may return fewer bytes than asked, so the loop goes on at the shifted offset until all
  // length bytes are in; EINTR just retries.
  while (done < length) {
    const ssize_t n = ::pread(m_fd, ziel + done, static_cast<std::size_t>(length - done),
                              static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, m_path.string());
    }
    // The range was checked against the size taken at open time, so an early end of file means the
    // file shrank since then.
    if (n == 0) throw DefectFailure("the container file is shorter than it was");
    done += static_cast<std::uint64_t>(n);
  }
}

std::string ContainerReader::lesen(std::uint64_t offset, std::uint64_t length) const {
  // The range is checked before the string is allocated, so a length from a damaged table cannot
  // allocate more than the file holds.
  bereichPruefen(offset, length);
  std::string out(static_cast<std::size_t>(length), '\0');
  lesenIn(out.data(), offset, length);
  return out;
}

void ContainerReader::VerzeichnisLesen() {
  std::uint64_t anfang = 0;
  std::uint64_t ende = 0;
  if (!dezimalLesen(getrimmt(m_kopf.VerzeichnisAnfang), anfang) ||
      !dezimalLesen(getrimmt(m_kopf.VerzeichnisEnde), ende)) {
    throw ConvertFailure("the member table's offsets are not numbers");
  }
  // Members start right after the marker, the two format bytes and the header. With the marker
  // ending at 5 that is 5 + 2 + 392 = 399 for version 2 and 5 + 2 + 371 = 378 for version 1; a
  // table before it would overlap the header.
  const std::uint64_t ersterMitglied =
      m_markenEnde + 2 + (m_version == '1' ? kKopfLaengeV1 : kKopfLaenge);
  if (anfang < ersterMitglied || ende < anfang) {
    throw DefectFailure("the member table's offsets are impossible");
  }
  bereichPruefen(anfang, ende - anfang);
  // Read straight into the buffer the table is then decoded in, without zero-filling it first.
  GrossPuffer gespeichert;
  gespeichert.resize(static_cast<std::size_t>(ende - anfang));
  lesenIn(gespeichert.data(), anfang, ende - anfang);
  m_verzeichnis = verzeichnisDekodieren(std::move(gespeichert), ersterMitglied, anfang);
  // Set only once decoding has succeeded, so after a failed VerzeichnisLesen nachspannBytes and
  // verzeichnisEnde still report 0.
  m_verzeichnisEnde = ende;
}

std::string ContainerReader::archivLesen(std::size_t n) const {
  if (n < 1 || n > mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  // Member n's archive runs from its own entry's offset to the next entry's. For the last member
  // the next entry is the end entry, so m_verzeichnis[n] exists for every n up to
  // mitgliederAnzahl.
  const VerzeichnisSicht entry = m_verzeichnis[n - 1];
  std::string bytes = lesen(entry.offset, m_verzeichnis[n].offset - entry.offset);
  if (PruefsummeHexEinzeln(bytes) != entry.checksum) {
    throw DefectFailure("member " + std::to_string(n) + " checksum does not match");
  }
  return bytes;
}

void ContainerReader::archivPruefen(std::size_t n) const {
  if (n < 1 || n > mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  const std::uint64_t anfang = m_verzeichnis[n - 1].offset;
  const std::uint64_t ende = m_verzeichnis[n].offset;
  // 1 MiB blocks bound memory: a 2.5 MiB archive is summed in reads of 1 MiB, 1 MiB and 0.5 MiB,
  // each fed to the running Adler-32 in order.
  constexpr std::uint64_t kBlock = 1 << 20;
  std::uint32_t adler = adler32Continue(1, {});
  for (std::uint64_t pos = anfang; pos < ende; pos += kBlock) {
    adler = adler32Continue(adler, lesen(pos, std::min(kBlock, ende - pos)));
  }
  // The running sum is compared as eight hex digits, the same form archivLesen compares through
  // PruefsummeHexEinzeln.
  if (hex8(adler) != m_verzeichnis[n - 1].checksum) {
    throw DefectFailure("member " + std::to_string(n) + " checksum does not match");
  }
}

std::string ContainerReader::archivEnde(std::size_t n) const {
  if (n < 1 || n > mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  const std::uint64_t anfang = m_verzeichnis[n - 1].offset;
  const std::uint64_t ende = m_verzeichnis[n].offset;
  // An archive shorter than kArchivEndeBytes is returned whole.
  const std::uint64_t laenge = std::min<std::uint64_t>(ende - anfang, kArchivEndeBytes);
  return lesen(ende - laenge, laenge);
}

std::string ContainerReader::archivTeil(std::size_t n, std::uint64_t von, std::uint64_t laenge) const {
  if (n < 1 || n > mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  const std::uint64_t anfang = m_verzeichnis[n - 1].offset;
  const std::uint64_t groesse = m_verzeichnis[n].offset - anfang;
  // Same overflow-free test as bereichPruefen, but against the archive's size. A von equal to the
  // size with laenge 0 passes and gives an empty string.
  if (von > groesse || laenge > groesse - von) {
    throw RangeFailure("bytes beyond member " + std::to_string(n) + "'s archive");
  }
  return lesen(anfang + von, laenge);
}

MitgliedStrom ContainerReader::strom(std::size_t n) const {
  if (n < 1 || n > mitgliederAnzahl()) {
    throw RangeFailure("member " + std::to_string(n) + " does not exist");
  }
  const std::uint64_t anfang = m_verzeichnis[n - 1].offset;
  const std::uint64_t ende = m_verzeichnis[n].offset;
  // Only the end offset is checked here. No bytes are read; the stream gets the reader's
  // descriptor, the archive's offset and its length.
  if (ende > m_dateiGroesse) {
    throw DefectFailure("the container ends before offset " + std::to_string(ende));
  }
  return MitgliedStrom(m_fd, anfang, ende - anfang);
}

std::string ContainerReader::DateiLaden(std::size_t n) const { return Entpacken(archivLesen(n)); }

std::string ContainerReader::archiveLesen(std::size_t n, std::size_t m) const {
  if (n < 1 || m < n || m > mitgliederAnzahl()) {
    throw RangeFailure("members " + std::to_string(n) + " to " + std::to_string(m) + " do not exist");
  }
  // Members n to m lie back to back, so one read from entry n-1's offset to entry m's covers them:
  // n = 2 and m = 3 reads from the second entry's offset to the fourth's.
  return lesen(m_verzeichnis[n - 1].offset, m_verzeichnis[m].offset - m_verzeichnis[n - 1].offset);
}

std::string_view ContainerReader::archiveLesen(std::size_t n, std::size_t m, GrossPuffer& puffer) const {
  if (n < 1 || m < n || m > mitgliederAnzahl()) {
    throw RangeFailure("members " + std::to_string(n) + " to " + std::to_string(m) + " do not exist");
  }
  const std::uint64_t anfang = m_verzeichnis[n - 1].offset;
  const std::uint64_t laenge = m_verzeichnis[m].offset - anfang;
  bereichPruefen(anfang, laenge);
  // The buffer only grows, so a caller reusing it allocates for the largest range only. The view
  // refers into its storage and covers exactly laenge bytes, even when the buffer is larger.
  if (puffer.size() < laenge) puffer.resize(static_cast<std::size_t>(laenge));
  lesenIn(puffer.data(), anfang, laenge);
  return std::string_view(puffer.data(), static_cast<std::size_t>(laenge));
}

}  // namespace pagora

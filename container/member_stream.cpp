// Streaming inflate of a member archive's entry: libzip finds the entry and hands out its
// compressed bytes, zlib inflates them a block at a time.
#include "member_stream.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <string>

#include "failure.h"
#include "member_zip.h"

namespace pagora {
namespace {

// Deflate never expands data by more than this factor, so a larger declared size is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::size_t kEingabeBlock = 64 * 1024;
// The smallest zip archive: an end record alone.
constexpr std::uint64_t kKleinstesArchiv = 22;

// The message is copied into `text` before zip_error_fini releases the error's storage.
std::string fehlerText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

// `eingabe` holds the current compressed block that `zs` reads from. `heraus` and `crc` cover the
// inflated bytes handed out so far, while `gepacktHeraus` counts only raw bytes given out by
// gepacktLesen.
struct MitgliedStrom::Zustand {
  zip_t* archiv = nullptr;
  zip_file_t* eintrag = nullptr;
  z_stream zs{};
  bool inflateBereit = false;
  bool gespeichert = false;  // stored without compression
  std::uint64_t groesse = 0;
  std::uint64_t gepackt = 0;
  std::uint32_t crcErwartet = 0;
  std::uint64_t heraus = 0;
  std::uint64_t gepacktHeraus = 0;
  std::uint32_t crc = 0;
  bool eingabeZuEnde = false;
  bool deflateEnde = false;
  bool fertig = false;
  std::string eingabe;

  // The entry is closed before the archive is discarded, because it belongs to the archive.
  ~Zustand() {
    if (inflateBereit) inflateEnd(&zs);
    if (eintrag != nullptr) zip_fclose(eintrag);
    if (archiv != nullptr) zip_discard(archiv);
  }

  // Opens `quelle` (owned from here on) and finds the entry.
  void oeffnen(zip_source_t* quelle, std::uint64_t archivLaenge) {
    libzipVorbereiten();
    zip_error_t error;
    zip_error_init(&error);
    archiv = zip_open_from_source(quelle, ZIP_RDONLY, &error);
    if (archiv == nullptr) {
      // On a failed open the source is still ours and is freed here. After a successful open the
      // archive owns it.
      zip_source_free(quelle);
      // libzip reads a size of 0xFFFFFFFF as a promise of a larger one elsewhere and, not
      // finding it, speaks of a missing file.
      if (zip_error_code_zip(&error) == ZIP_ER_NOENT) {
        zip_error_fini(&error);
        throw ZipFailure("the archive's directory declares sizes that it does not hold");
      }
      throw ZipFailure("the archive cannot be read: " + fehlerText(&error));
    }
    zip_error_fini(&error);
    // ZIP_FL_ENC_RAW compares the stored name bytes without any encoding conversion.
    const zip_int64_t index = zip_name_locate(archiv, kEintragName.data(), ZIP_FL_ENC_RAW);
    // The builder never writes such an archive: it can only come from a damaged container.
    if (index < 0) throw DefectFailure("the archive has no entry " + std::string(kEintragName));
    const auto idx = static_cast<zip_uint64_t>(index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archiv, idx, 0, &st) != 0) throw ZipFailure(zip_strerror(archiv));
    const zip_uint64_t noetig = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & noetig) != noetig) throw ZipFailure("the archive's entry has no sizes");
    if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE) {
      throw ZipFailure("the archive's entry uses an unknown compression method");
    }
    gespeichert = st.comp_method == ZIP_CM_STORE;
    // Example: a 100-byte archive may declare at most 100 * 1032 + 64 = 103264 bytes. A stored
    // entry must declare equal sizes.
    if (st.comp_size > archivLaenge || st.size > archivLaenge * kMaxInflateRatio + 64 ||
        (gespeichert && st.size != st.comp_size)) {
      throw ZipFailure("the archive's entry is larger than its data allows");
    }
    groesse = st.size;
    gepackt = st.comp_size;
    crcErwartet = st.crc;
    crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    // ZIP_FL_COMPRESSED makes libzip hand out the raw compressed bytes. They are inflated here as
    // raw deflate (-MAX_WBITS, no zlib header).
    eintrag = zip_fopen_index(archiv, idx, ZIP_FL_COMPRESSED);
    if (eintrag == nullptr) throw ZipFailure(zip_strerror(archiv));
    if (!gespeichert) {
      if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) throw ZipFailure("cannot start inflating");
      inflateBereit = true;
    }
  }

  // The next block of compressed bytes; false at their end.
  bool nachfuellen() {
    if (eingabeZuEnde) {
      eingabe.clear();
      return false;
    }
    eingabe.resize(kEingabeBlock);
    const zip_int64_t n = zip_fread(eintrag, eingabe.data(), eingabe.size());
    if (n < 0) throw ZipFailure("the archive's entry cannot be read: " + std::string(zip_file_strerror(eintrag)));
    eingabe.resize(static_cast<std::size_t>(n));
    // Once zip_fread returns 0 the end sticks: later calls return false with an empty `eingabe`,
    // so `avail_in` becomes 0.
    if (n == 0) eingabeZuEnde = true;
    return n > 0;
  }

  void abschlussPruefen() {
    if (heraus != groesse) throw ZipFailure("the archive's entry is shorter than it declares");
    if (crc != crcErwartet) throw ZipFailure("the archive's entry fails its CRC-32");
    fertig = true;
  }

  std::size_t lesen(char* ziel, std::size_t max) {
    if (fertig || max == 0) return 0;
    // Never more than one byte beyond the declared size: that byte proves the lie.
    const std::uint64_t rest = groesse - heraus;
    // At most one byte past the declared size is requested. Getting that byte makes the check at
    // the end of this method throw.
    const std::size_t platz = static_cast<std::size_t>(std::min<std::uint64_t>(max, rest + 1));
    std::size_t erhalten = 0;
    if (gespeichert) {
      const zip_int64_t n = zip_fread(eintrag, ziel, platz);
      if (n < 0) throw ZipFailure("the archive's entry cannot be read: " + std::string(zip_file_strerror(eintrag)));
      erhalten = static_cast<std::size_t>(n);
    } else {
      zs.next_out = reinterpret_cast<Bytef*>(ziel);
      // avail_out is a uInt, so a huge `max` is handled in pieces of at most 1 GiB per call.
      zs.avail_out = static_cast<uInt>(std::min<std::size_t>(platz, 1u << 30));
      while (zs.avail_out > 0) {
        if (zs.avail_in == 0 && !eingabeZuEnde) {
          nachfuellen();
          zs.next_in = reinterpret_cast<Bytef*>(eingabe.data());
          zs.avail_in = static_cast<uInt>(eingabe.size());
        }
        // Also without new input: inflate may still hold output for a small target.
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
          eingabeZuEnde = deflateEnde = true;
          break;
        }
        if (rc == Z_BUF_ERROR && eingabeZuEnde) break;  // cut short: no progress is possible
        if (rc != Z_OK && rc != Z_BUF_ERROR) throw ZipFailure("the archive's entry is damaged");
      }
      erhalten = static_cast<std::size_t>(reinterpret_cast<char*>(zs.next_out) - ziel);
      // No output without the end of the deflate stream means the data was cut short or is
      // corrupt.
      if (erhalten == 0 && !deflateEnde) throw ZipFailure("the archive's entry is damaged");
    }
    if (erhalten > rest) throw ZipFailure("the archive's entry is larger than it declares");
    heraus += erhalten;
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(ziel), static_cast<uInt>(erhalten)));
    // A zero-byte result marks the end. Only then are the total length and CRC compared with the
    // entry's declared values, and only after that do later calls return 0 at once.
    if (erhalten == 0) abschlussPruefen();
    return erhalten;
  }
};

namespace {

std::uint32_t le(std::string_view b, std::size_t at, std::size_t bytes) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  }
  return v;
}

}  // namespace

// `ende` is the tail of an archive `laenge` bytes long. The end-of-central-directory record is
// searched from its latest possible place backward, over at most 65535 bytes (the longest archive
// comment).
std::optional<std::uint64_t> deklarierteGroesse(std::string_view ende, std::uint64_t laenge) {
  if (ende.size() < kKleinstesArchiv || ende.size() > laenge) return std::nullopt;
  const std::uint64_t endeAnfang = laenge - ende.size();
  const std::size_t letzte = ende.size() - kKleinstesArchiv;
  const std::size_t erste = letzte > 65535 ? letzte - 65535 : 0;
  for (std::size_t pos = letzte + 1; pos-- > erste;) {
    // A match may be a chance byte pattern inside a comment. A candidate whose directory does not
    // check out is skipped, and the search goes on earlier.
    if (le(ende, pos, 4) != 0x06054b50) continue;
    const std::uint32_t eintraege = le(ende, pos + 10, 2);
    const std::uint64_t groesse = le(ende, pos + 12, 4);
    const std::uint64_t anfang = le(ende, pos + 16, 4);
    // The central directory must lie wholly inside `ende` and before the end record, or the
    // candidate is skipped.
    if (anfang < endeAnfang || anfang + groesse > endeAnfang + pos) continue;
    std::size_t at = static_cast<std::size_t>(anfang - endeAnfang);
    const std::size_t schluss = at + static_cast<std::size_t>(groesse);
    std::uint64_t groesste = 0;
    bool ganz = true;
    for (std::uint32_t i = 0; i < eintraege && ganz; ++i) {
      if (at + 46 > schluss || le(ende, at, 4) != 0x02014b50) {
        ganz = false;
        break;
      }
      const std::uint32_t g = le(ende, at + 24, 4);
      // 0xFFFFFFFF means the real size sits in a zip64 record, so it counts as the largest
      // possible.
      groesste = std::max<std::uint64_t>(groesste, g == 0xFFFFFFFFu ? UINT64_MAX : g);
      // Each central header is 46 fixed bytes followed by the name, extra field and comment, whose
      // lengths sit at offsets 28, 30 and 32.
      at += 46 + le(ende, at + 28, 2) + le(ende, at + 30, 2) + le(ende, at + 32, 2);
    }
    if (ganz) return groesste;
  }
  return std::nullopt;
}

MitgliedStrom::MitgliedStrom(int fd, std::uint64_t offset, std::uint64_t laenge)
    : m(std::make_unique<Zustand>()) {
  if (laenge < kKleinstesArchiv) throw ZipFailure("the member is too short to be an archive");
  // A descriptor of its own, with its own position: streams may run beside each other and on
  // other threads.
  const std::string eigen = "/proc/self/fd/" + std::to_string(fd);
  // Reopening through /proc gives a new open file description, so this stream's file position is
  // independent of `fd`.
  const int eigenerFd = ::open(eigen.c_str(), O_RDONLY | O_CLOEXEC);
  if (eigenerFd < 0) throw IoFailure::fromErrno(errno, "the container file");
  // From here the FILE owns the descriptor, so closing the FILE also closes it.
  std::FILE* datei = ::fdopen(eigenerFd, "rb");
  if (datei == nullptr) {
    const int err = errno;
    ::close(eigenerFd);
    throw IoFailure::fromErrno(err, "the container file");
  }
  zip_error_t error;
  zip_error_init(&error);
  // Once created, the source owns `datei`. Only on failure is it closed here.
  zip_source_t* quelle = zip_source_filep_create(datei, offset, static_cast<zip_int64_t>(laenge), &error);
  if (quelle == nullptr) {
    std::fclose(datei);
    throw ZipFailure(fehlerText(&error));
  }
  zip_error_fini(&error);
  // If oeffnen throws, `m` is already constructed, so Zustand's destructor releases whatever was
  // opened.
  m->oeffnen(quelle, laenge);
}

MitgliedStrom::MitgliedStrom(std::string_view archiv) : m(std::make_unique<Zustand>()) {
  if (archiv.size() < kKleinstesArchiv) throw ZipFailure("the member is too short to be an archive");
  zip_error_t error;
  zip_error_init(&error);
  // With freep 0, libzip leaves the bytes to the caller.
  zip_source_t* quelle = zip_source_buffer_create(archiv.data(), archiv.size(), 0, &error);
  if (quelle == nullptr) throw ZipFailure(fehlerText(&error));
  zip_error_fini(&error);
  m->oeffnen(quelle, archiv.size());
}

MitgliedStrom::~MitgliedStrom() = default;
MitgliedStrom::MitgliedStrom(MitgliedStrom&&) noexcept = default;
MitgliedStrom& MitgliedStrom::operator=(MitgliedStrom&&) noexcept = default;

std::uint64_t MitgliedStrom::groesse() const noexcept { return m->groesse; }
// This is the CRC the archive declares, not the one computed while reading.
std::uint32_t MitgliedStrom::crc() const noexcept { return m->crcErwartet; }

bool MitgliedStrom::deflate() const noexcept { return !m->gespeichert; }
std::uint64_t MitgliedStrom::gepackteGroesse() const noexcept { return m->gepackt; }

std::size_t MitgliedStrom::lesen(char* ziel, std::size_t max) { return m->lesen(ziel, max); }

// This uses the same entry handle as lesen, so a stream should be read one way or the other, not
// both. A short or overlong raw read against the declared compressed size throws.
std::size_t MitgliedStrom::gepacktLesen(char* ziel, std::size_t max) {
  if (max == 0) return 0;
  const zip_int64_t n = zip_fread(m->eintrag, ziel, max);
  if (n < 0) {
    throw ZipFailure("the archive's entry cannot be read: " + std::string(zip_file_strerror(m->eintrag)));
  }
  m->gepacktHeraus += static_cast<std::uint64_t>(n);
  if (m->gepacktHeraus > m->gepackt || (n == 0 && m->gepacktHeraus != m->gepackt)) {
    throw ZipFailure("the archive's entry does not hold the stored size it declares");
  }
  return static_cast<std::size_t>(n);
}

// Draining to the end is what triggers the size and CRC checks. A stream that is never read to its
// end is never verified.
void MitgliedStrom::bisZumEnde() {
  std::string puffer(256 * 1024, '\0');
  while (lesen(puffer.data(), puffer.size()) > 0) {
  }
}

}  // namespace pagora

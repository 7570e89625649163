// The containers pgx serve offers: their address names, their opened states, re-opening a file
// replaced on disk, and the cache of small members ready to send.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mitglied_speicher.h"
#include "serve_http.h"
#include "serve_lru.h"

namespace pagora::serve {

// What tells one file on disk from another taking its place.
struct DateiKennung {
  dev_t geraet = 0;
  ino_t knoten = 0;
  std::uint64_t groesse = 0;
  std::int64_t geaendertNs = 0;
  bool operator==(const DateiKennung&) const = default;
};

// The identity of the file at `pfad` now, or nothing when it cannot be read.
std::optional<DateiKennung> dateiKennung(const std::filesystem::path& pfad);

// One opened state of a container file. Never changes once made; requests keep the state they
// started with, so a replaced file does not disturb a running response.
struct ContainerStand {
  std::unique_ptr<MitgliedSpeicher> speicher;
  DateiKennung kennung;
  // The version of what the container holds: a hash of its whole header and member table, as
  // kFassungZeichen hexadecimal digits. Member addresses, ETags and sessions carry it, so a
  // rebuilt container never answers under its predecessor's addresses.
  std::string fassung;
  std::string titel;                      // the start page's title, UTF-8 (empty: protected)
  std::optional<std::string> startPasswort;
  std::size_t startNummer = 2;
  bool sucheAngeboten = false;            // VolltextsucheAktivieren is "0"
  int sprachIndex = 0;                    // the viewer language of its texts
  std::vector<std::string> nichtDurchgesetzt;  // options a browser cannot enforce, as text ids
};

// Opens the container in `pfad`: marker, header, member table, title. Throws EndeMeldung or
// Failure (with a message) when it is no sound container.
std::shared_ptr<const ContainerStand> containerOeffnen(const std::filesystem::path& pfad);

// A container on the command line, under its address name.
class ServierterContainer {
 public:
  ServierterContainer(std::filesystem::path pfad, std::string name,
                      std::shared_ptr<const ContainerStand> stand);

  const std::string& name() const noexcept { return m_name; }
  const std::filesystem::path& pfad() const noexcept { return m_pfad; }

  // The current state: the file's identity is looked at on every call, and when it has changed
  // the file is opened again and its state taken, whatever it holds (a rebuilt header with a new
  // password counts from the first request after the change). While the file cannot be opened
  // (half written, removed), nothing; a file that keeps failing is tried again at most every
  // kBlickAbstand. `meldung` receives a line for the log when the state changes or fails.
  std::shared_ptr<const ContainerStand> aktuell(std::string* meldung = nullptr);

 private:
  std::filesystem::path m_pfad;
  std::string m_name;
  std::mutex m_mutex;
  std::shared_ptr<const ContainerStand> m_stand;
  DateiKennung m_zuletztGesehen;
  bool m_defekt = false;
  std::chrono::steady_clock::time_point m_letzterVersuch{};
};

// How often a file that could not be opened is tried again while it keeps changing (a build
// writing it): each try reads its whole member table.
inline constexpr std::chrono::milliseconds kBlickAbstand{250};

// The version of a container: its header's characters and every member table entry (offset, name,
// checksum) hashed with SHA-256, the first kFassungZeichen hexadecimal digits. Reads the table in
// place, without copying it.
std::string fassungVon(const TKopfdaten& kopf, const Verzeichnis& tabelle);

// A small member ready to send: its inflated bytes and the gzip stream of its stored deflate
// bytes, both checked (archive checksum, size and CRC-32) when they were made.
struct FertigesMitglied {
  std::string mimeTyp;
  std::shared_ptr<const std::string> inhalt;
  std::shared_ptr<const std::string> gzip;  // null when the member is not deflated
  // Made by the server when the member enters the cache: its validators and the header lines
  // of each representation, so that an answer only copies them.
  std::string etagInhalt;
  std::string etagGzip;
  std::string kopfInhalt;
  std::string kopfGzip;
};

// Members whose archive and inflated size stay below these go through the cache; larger ones are
// streamed from the file on every request.
inline constexpr std::uint64_t kKleinArchivBytes = 1 << 20;
inline constexpr std::uint64_t kKleinInhaltBytes = 4 << 20;

// The cache of ready members, bounded by the bytes it holds; least recently used leave first.
class MitgliedCache {
 public:
  // `vorbereiten` completes each member before it is shared.
  using Vorbereiten = std::function<void(FertigesMitglied&, const ContainerStand&, std::size_t)>;
  explicit MitgliedCache(std::uint64_t grenzeBytes, Vorbereiten vorbereiten = {})
      : m_vorbereiten(std::move(vorbereiten)), m_lru(grenzeBytes) {}

  // Member n of `stand` ready to send, from the cache or made now; null when it is too large for
  // the cache (the caller streams it). Throws RangeFailure for no member n, Failure or
  // EndeMeldung when the member is damaged.
  std::shared_ptr<const FertigesMitglied> holen(const std::shared_ptr<const ContainerStand>& stand,
                                                std::size_t n);

 private:
  using Schluessel = std::pair<const ContainerStand*, std::size_t>;
  struct Eintrag {
    std::weak_ptr<const ContainerStand> stand;
    std::shared_ptr<const FertigesMitglied> mitglied;
  };
  std::mutex m_mutex;
  Vorbereiten m_vorbereiten;
  BytesLru<Schluessel, Eintrag> m_lru;
};

// Makes member n of `stand` ready to send (no cache); nothing when it is too large for that.
std::optional<FertigesMitglied> mitgliedFertigen(const ContainerStand& stand, std::size_t n);

// The MIME type of member n as the viewer gives it.
std::string mimeTypVon(const ContainerStand& stand, std::size_t n);

}  // namespace pagora::serve

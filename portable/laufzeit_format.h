// The runtime archive inside a portable output: its header, its record stream, its folder marker.
// Standard C++ only: the static launcher and the packer share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagora::laufzeit {

// A portable output is: the launcher (an ELF file), right after it the header text below, then
// `archivBytes` of zstd frames, then one line feed, then the container. The header is plain
// ASCII without "*" so that it can never take part in the container marker.
inline constexpr std::string_view kKopfMagie = "PAGORA-LAUFZEIT 1\n";
// The header is never longer than this.
inline constexpr std::size_t kKopfHoechstBytes = 1024;

struct Kopf {
  std::uint64_t archivBytes = 0;   // the zstd frames
  std::string hash;                // hashHex() of the frames; names the cache folder
  std::string glibc;               // the newest glibc version the runtime needs ("2.36")
  std::uint64_t entpacktBytes = 0; // sum of the unpacked files' sizes
  std::uint64_t dateien = 0;       // number of files
  std::string inhalt;              // hashHex() of eintraegeText() of every entry: what the
                                   // unpacked folder must hold, byte for byte

  bool operator==(const Kopf&) const = default;
};

// The header as text (magic, "key value" lines, an empty line).
std::string kopfText(const Kopf& kopf);

// Reads a header from the start of `bytes`; sets `laenge` to its length in bytes. Empty when
// the magic is missing, a line is malformed or a field is missing.
std::optional<Kopf> kopfLesen(std::string_view bytes, std::size_t& laenge);

// Where an ELF file's own bytes end (the furthest of its section header table and its
// segments), from its first bytes (at least 64, the ELF header) and a reader of its program
// headers. Empty when `bytes` is no 64-bit little-endian ELF header.
std::optional<std::uint64_t> elfEnde(std::string_view elfKopf, std::string_view programmKoepfe);
// Offset and size of the program header table named by an ELF header.
std::optional<std::pair<std::uint64_t, std::uint64_t>> programmKopfTabelle(std::string_view elfKopf);

// Record stream (what the zstd frames hold): "PGRT1" then records, each
//   kind (1 byte: 'd' folder, 'f' file, 'x' executable file), path length (2 bytes LE),
//   size (8 bytes LE, 0 for folders), the relative path, the content,
// and the end record 'e'. Paths use "/", are relative and hold no "." or ".." component.
inline constexpr std::string_view kStromMagie = "PGRT1";
inline constexpr std::size_t kEintragKopfBytes = 11;

// A record's fixed part as bytes.
std::string eintragKopf(char art, std::string_view pfad, std::uint64_t groesse);
std::uint16_t leseU16(const unsigned char* p);
std::uint64_t leseU64(const unsigned char* p);

// True when `pfad` is a safe relative path: not empty, no leading "/", no empty, "." or ".."
// component.
bool pfadSicher(std::string_view pfad);

// The folder marker, written last into an unpacked runtime: the archive's hash, then every
// entry in archive order (folders before what they hold), each file with its size, its mode
// ('f' 0644, 'x' 0755) and the hash of its content, so that a start can check every byte that
// it is about to run.
//   pagora-laufzeit 2
//   hash <archive hash>
//   d lib
//   f 5000000 <content hash> lib/libQt6Core.so.6
//   x 120 <content hash> pagorun
struct Eintrag {
  char art = 'f';  // 'd' folder, 'f' file, 'x' executable file
  std::string pfad;
  std::uint64_t groesse = 0;  // 0 for folders
  std::string hash;           // hashHex() of the content; empty for folders

  bool operator==(const Eintrag&) const = default;
};
inline constexpr std::string_view kMarkeName = ".pagora-laufzeit";
inline constexpr std::string_view kMarkeMagie = "pagora-laufzeit 2\n";
std::string markeText(std::string_view hash, const std::vector<Eintrag>& eintraege);
// The entry lines of the marker (what follows its hash line), whose hash the header carries.
std::string eintraegeText(const std::vector<Eintrag>& eintraege);
// The archive's hash and the entries; the entry lines' text is `zeilen` (to compare with the
// header's `inhalt`). Empty when the text is malformed: another version, a bad line, an unsafe path, a file or
// folder whose folder is not listed before it, a path listed twice.
struct Marke {
  std::string hash;
  std::vector<Eintrag> eintraege;
  std::string_view zeilen;  // a view into the text that was read
};
std::optional<Marke> markeLesen(std::string_view text);

// Compares dotted version numbers ("2.36" < "2.4" is false: 36 > 4). Negative, 0 or positive.
int versionVergleichen(std::string_view a, std::string_view b);

// XXH3-128 of some bytes as 32 lower-case hex digits, streamed.
class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;
  void update(const void* data, std::size_t n);
  std::string hex();

 private:
  void* m_state;
};

}  // namespace pagora::laufzeit

namespace pagora::laufzeit {

// Checks that the file `pfad` is a whole runtime front (launcher, header, archive, line feed,
// nothing more), as the builder puts it before a container. Returns what is wrong, or nothing.
std::optional<std::string> frontFehler(const std::string& pfad);

}  // namespace pagora::laufzeit

// The body of a member streamed from its container, produced piece by piece and checked as it
// goes, so that bytes changed under a running answer never end a body as complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "member_stream.h"
#include "serve_bestand.h"

namespace pagora::serve {

class StromQuelle {
 public:
  // Member n of `stand` (which must outlive the source): with `gzip` the gzip stream of its
  // stored deflate bytes, else its inflated bytes [von, von + laenge). Throws RangeFailure,
  // DefectFailure, ZipFailure when the member cannot be read.
  StromQuelle(std::shared_ptr<const ContainerStand> stand, std::size_t n, bool gzip, std::uint64_t von,
              std::uint64_t laenge);

  // Checks the whole archive against the member's checksum (reads all of it). Throws
  // DefectFailure on a mismatch.
  void pruefen() const;

  // Inflates and drops at most `budget` bytes on the way to `von`; true once `von` is reached.
  // A long way is taken in several calls, so that other work can run between them. Throws
  // ZipFailure when the member ends before.
  bool vorspulen(std::uint64_t budget);

  // The next piece of the body into `ziel` (at most `max` bytes, max >= 8); 0 once the body is
  // complete. Before the piece that completes the body leaves, what was read is checked: for gzip
  // the archive's checksum over the prefix, the deflate bytes as they were sent and the suffix;
  // for inflated bytes that reach the member's end, its size and CRC-32. A mismatch, or a member
  // that ends early or runs long, throws (DefectFailure or ZipFailure).
  std::size_t stueck(char* ziel, std::size_t max);

  std::uint64_t rest() const noexcept { return m_rest; }

 private:
  std::shared_ptr<const ContainerStand> m_stand;
  std::size_t m_n;
  bool m_gzip;
  std::uint64_t m_weg;    // inflated bytes still to drop before the range
  std::uint64_t m_rest;   // body bytes still to give
  bool m_bisZumEnde;      // the identity range ends at the member's end
  MitgliedStrom m_strom;
  int m_schritt = 0;      // gzip: 0 header, 1 deflate bytes, 2 trailer, 3 done
  std::uint32_t m_adler = 1;
  std::string m_suffix;   // gzip: the archive's bytes after the deflate bytes
};

}  // namespace pagora::serve

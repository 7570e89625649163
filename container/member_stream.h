// A member archive's one entry read as a stream: bounded memory whatever the entry's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// The entry "...jw1qik." of one member archive, inflated piece by piece. The archive is either
// a range of an open file (read on demand; the stream keeps its own descriptor) or bytes in
// memory that outlive the stream. What comes out is checked against the size and the CRC-32
// that the archive declares: more or fewer bytes, or another CRC, are a ZipFailure. Not for
// use by two threads at once; one stream may move to another thread.
class MitgliedStrom {
 public:
  // The archive in bytes [offset, offset + laenge) of the file open as `fd`. Throws ZipFailure
  // (no readable archive, unknown method, sizes that the data cannot hold), DefectFailure (no
  // entry "...jw1qik."), IoFailure (the descriptor cannot be duplicated).
  MitgliedStrom(int fd, std::uint64_t offset, std::uint64_t laenge);
  // The archive in `archiv`. Throws as above.
  explicit MitgliedStrom(std::string_view archiv);
  // The bytes must outlive the stream: a temporary would not.
  explicit MitgliedStrom(std::string&&) = delete;
  ~MitgliedStrom();
  MitgliedStrom(MitgliedStrom&&) noexcept;
  MitgliedStrom& operator=(MitgliedStrom&&) noexcept;

  // The entry's size as the archive's central directory declares it.
  std::uint64_t groesse() const noexcept;
  // The entry's CRC-32 as declared.
  std::uint32_t crc() const noexcept;
  // Whether the entry is deflated (its stored bytes are a raw deflate stream), not stored.
  bool deflate() const noexcept;
  // The size of the entry's stored (compressed) bytes as declared.
  std::uint64_t gepackteGroesse() const noexcept;

  // Up to `max` next stored bytes of the entry, as they stand in the archive (not inflated): a
  // deflated entry gives its raw deflate stream. 0 only at their end, after their count has
  // been checked against the declared size. Not to be mixed with lesen() on the same stream.
  // Throws ZipFailure on damage.
  std::size_t gepacktLesen(char* ziel, std::size_t max);

  // Up to `max` next bytes of the entry into `ziel`; 0 only at the end, after the size and the
  // CRC have been checked. Throws ZipFailure on damage.
  std::size_t lesen(char* ziel, std::size_t max);

  // Reads the rest and drops it: checks the whole entry. Throws ZipFailure on damage.
  void bisZumEnde();

 private:
  struct Zustand;
  std::unique_ptr<Zustand> m;
};

// The largest entry size that a member archive's central directory declares, read from the
// archive's last bytes `ende` (the whole archive, or at least its last 64 KiB + 22 bytes) of an
// archive of `laenge` bytes, without inflating anything. A size written as 0xFFFFFFFF (which
// promises a larger one elsewhere) counts as the largest possible. Nothing when the directory
// cannot be found in `ende`.
std::optional<std::uint64_t> deklarierteGroesse(std::string_view ende, std::uint64_t laenge);

// How many of an archive's last bytes deklarierteGroesse needs at most.
inline constexpr std::size_t kArchivEndeBytes = 65535 + 22;

}  // namespace pagora

// Container reader: marker scan, header, member table and member fetching.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "header.h"
#include "member_stream.h"
#include "member_table.h"

namespace pagora {

// Scans `file` for the first container marker and returns the offset just past it (MarkenEnde),
// or nothing when the file holds none, cannot be opened, or is not a regular file (a pipe or a
// device). A '*' directly before the marker
// hides it. Throws IoFailure on a read error after opening. `ab` starts the scan at that offset
// (a launcher that knows where its container begins); 0 scans the whole file.
std::optional<std::uint64_t> MarkeSuchen(const std::filesystem::path& file, std::uint64_t ab = 0);

// One opened container. The file stays open for the reader's lifetime, so a fetch costs no
// open and no path lookup. All reads are bounded by the file's size.
class ContainerReader {
 public:
  // KopfLesen: reads and checks the header behind `markenEnde`. Throws NotAContainerFailure
  // (format type not "A"), NewerVersionFailure (version neither "1" nor "2"), DefectFailure
  // (cannot open or read, checksum mismatch), IoFailure (other read errors).
  ContainerReader(std::filesystem::path quelldatei, std::uint64_t markenEnde);
  ~ContainerReader();
  ContainerReader(const ContainerReader&) = delete;
  ContainerReader& operator=(const ContainerReader&) = delete;

  const std::filesystem::path& quelldatei() const noexcept { return m_path; }
  std::uint64_t markenEnde() const noexcept { return m_markenEnde; }
  char formatVersion() const noexcept { return m_version; }
  const TKopfdaten& kopf() const noexcept { return m_kopf; }

  // Reads the member table. Throws ConvertFailure when the header's offsets are no numbers,
  // DefectFailure when they do not fit the file or the table is damaged.
  void VerzeichnisLesen();

  // Bytes after the member table, to the end of the file (0 before VerzeichnisLesen). They are
  // not part of the container: the container ends where the header's VerzeichnisEnde says, every
  // byte before that is covered by a checksum, and no reader (viewer, pgx, the server) ever reads
  // past it, so such bytes cannot change what a reader shows. A container with them is sound.
  std::uint64_t nachspannBytes() const noexcept {
    return m_verzeichnisEnde == 0 ? 0 : m_dateiGroesse - std::min(m_dateiGroesse, m_verzeichnisEnde);
  }
  std::uint64_t verzeichnisEnde() const noexcept { return m_verzeichnisEnde; }

  // Every table entry, the end entry last (empty before VerzeichnisLesen).
  const Verzeichnis& verzeichnis() const noexcept { return m_verzeichnis; }
  // Number of members: table entries without the end entry.
  std::size_t mitgliederAnzahl() const noexcept {
    return m_verzeichnis.empty() ? 0 : m_verzeichnis.size() - 1;
  }

  // Member n's archive bytes (n from 1). Throws RangeFailure when n is out of range and
  // DefectFailure when the bytes cannot be read or their checksum does not match.
  std::string archivLesen(std::size_t n) const;

  // Checks member n's archive against its checksum, reading it in blocks (bounded memory).
  // Throws RangeFailure and DefectFailure as archivLesen.
  void archivPruefen(std::size_t n) const;

  // The last bytes of member n's archive, as many as deklarierteGroesse needs. Throws
  // RangeFailure and DefectFailure as archivLesen, without checking the checksum.
  std::string archivEnde(std::size_t n) const;

  // Bytes [von, von + laenge) of member n's archive, unchecked (a caller that checks what it
  // sends reads the parts around the stream with this). Throws RangeFailure when n is out of
  // range or the bytes lie outside the archive, DefectFailure when they cannot be read.
  std::string archivTeil(std::size_t n, std::uint64_t von, std::uint64_t laenge) const;

  // Member n's file as a stream over the container file, not checked against the member's
  // checksum (archivPruefen does that). Throws RangeFailure, and the failures of MitgliedStrom.
  MitgliedStrom strom(std::size_t n) const;

  // DateiLaden: member n's file bytes (archivLesen, then Entpacken; ZipFailure when the
  // archive cannot be unpacked).
  std::string DateiLaden(std::size_t n) const;

  // The stored bytes of members n to m (n <= m), their archives one after another, in one read;
  // nothing is checked but that the file holds them. Throws RangeFailure when n or m is out of
  // range, DefectFailure when the file is shorter.
  std::string archiveLesen(std::size_t n, std::size_t m) const;
  // The same, read into `puffer` (grown when too small, never zero-filled), which the answer views.
  std::string_view archiveLesen(std::size_t n, std::size_t m, GrossPuffer& puffer) const;

 private:
  std::string lesen(std::uint64_t offset, std::uint64_t length) const;
  // Reads [offset, offset + length) into `ziel`, which holds length bytes (checked by the caller).
  void lesenIn(char* ziel, std::uint64_t offset, std::uint64_t length) const;
  void bereichPruefen(std::uint64_t offset, std::uint64_t length) const;

  std::filesystem::path m_path;
  int m_fd = -1;
  std::uint64_t m_dateiGroesse = 0;
  std::uint64_t m_markenEnde = 0;
  std::uint64_t m_verzeichnisEnde = 0;  // 0 until VerzeichnisLesen
  char m_version = '2';
  TKopfdaten m_kopf;
  Verzeichnis m_verzeichnis;
};

}  // namespace pagora

// Streaming container writer: marker and header, members in order, member table, offsets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ganze_datei.h"
#include "header.h"
#include "member_table.h"

namespace pagora {

// Writes one container output. The output is built as a file without a name in the target
// folder (GanzeDatei) and only takes the output's name in abschliessen(), so a failed, cancelled
// or killed build never leaves a partial output behind nor destroys an existing file. Each step throws IoFailure
// (with errno) on input/output failures; after a failure call abbrechen().
class ContainerWriter {
 public:
  // Creates the unnamed output in `output`'s folder. `executable` gives it mode 0755.
  ContainerWriter(std::filesystem::path output, bool executable);
  ~ContainerWriter();  // abandons an unfinished output
  ContainerWriter(const ContainerWriter&) = delete;
  ContainerWriter& operator=(const ContainerWriter&) = delete;

  // Copies the viewer program file to the start of the output (executable outputs, first step).
  void programmKopieren(const std::filesystem::path& program);

  // Appends the marker, the format characters and the header `kopf` with blank offsets.
  // Fields 1 and 2 of `kopf` are ignored.
  void kopfSchreiben(const TKopfdaten& kopf);

  // Appends one member archive under table name `name`. `checksum` is PruefsummeHexEinzeln of
  // the archive when the caller has it already; empty means compute it here.
  // Throws RangeFailure when `name` contains '|'.
  void mitgliedSchreiben(std::string_view archive, std::string_view name,
                         std::string_view checksum = {});

  // Appends one member archive that lies in the file `archiveFile`, copied in blocks so that
  // archives too large for memory stream through, under table name `name`. Returns its
  // PruefsummeHexEinzeln. Throws IoFailure (reading or writing), RangeFailure when `name`
  // contains '|'.
  std::string mitgliedSchreibenAusDatei(const std::filesystem::path& archiveFile,
                                        std::string_view name);

  // Appends the member table, writes both offsets into the header and gives the output its
  // name (replacing an existing file).
  void abschliessen();

  // Deletes the unfinished output; safe to call twice or after a failure.
  void abbrechen() noexcept;

  // Bytes written so far.
  std::uint64_t groesse() const noexcept { return m_size; }
  const std::filesystem::path& ausgabe() const noexcept { return m_output; }

 private:
  void anhaengen(std::string_view bytes);
  // Adds one entry to the member table's plain text.
  void eintragen(std::uint64_t offset, std::string_view name, std::string_view checksum);
  // Appends the whole file `source` in blocks; returns the Adler-32 of what it appended.
  std::uint32_t dateiAnhaengen(const std::filesystem::path& source);

  std::filesystem::path m_output;
  std::unique_ptr<GanzeDatei> m_datei;
  std::uint64_t m_size = 0;
  std::uint64_t m_kopfPosition = 0;
  bool m_kopfGeschrieben = false;
  // The member table's plain text so far: "offset|name|checksum|" per member, which is all a
  // member costs here (a million members: about 32 MB, no record or string each), in blocks of
  // about 1 MB so that it never moves while it grows.
  std::vector<std::string> m_tabelle;
};

}  // namespace pagora

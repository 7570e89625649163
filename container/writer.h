// Streaming container writer: marker and header, members in order, member table, offsets.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "ganze_datei.h"
#include "header.h"
#include "member_table.h"

namespace pagora {

// A write of member bytes failed. The writer gathers members into large writes, so the failure
// may surface while a later member is handed over: `marke` is the mark the member whose bytes
// failed was handed over with (0 for the header and the table).
class MitgliedSchreibFehler : public IoFailure {
 public:
  MitgliedSchreibFehler(IoFailure fehler, int marke) : IoFailure(std::move(fehler)), m_marke(marke) {}
  int marke() const noexcept { return m_marke; }

 private:
  int m_marke;
};

// Bytes gathered before one write to the output.
inline constexpr std::size_t kSchreibPufferBytes = 1 << 20;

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

  // The member table takes the name of member i (0-based, in writing order) from `quelle` when
  // it is written, instead of keeping its own copy of every name: a caller that holds the names
  // anyway (a build of a million members) calls this before the first member. The names handed
  // to mitgliedSchreiben are then only checked.
  using NamenQuelle = std::function<void(std::size_t, std::string&)>;
  void namenAus(NamenQuelle quelle) { m_namenQuelle = std::move(quelle); }

  // Appends one member archive under table name `name`. `checksum` is PruefsummeHexEinzeln of
  // the archive when the caller has it already; empty means compute it here. The bytes may be
  // written later, together with others: a failure to write them is thrown as
  // MitgliedSchreibFehler carrying `marke`, by whichever later call writes them.
  // Throws RangeFailure when `name` contains '|' or `checksum` is no 8 upper-case hex digits.
  void mitgliedSchreiben(std::string_view archive, std::string_view name,
                         std::string_view checksum = {}, int marke = 0);

  // Appends one member archive that lies in the file `archiveFile`, copied in blocks so that
  // archives too large for memory stream through, under table name `name`. Returns its
  // PruefsummeHexEinzeln. Throws IoFailure (reading or writing; MitgliedSchreibFehler as
  // above), RangeFailure when `name` contains '|'.
  std::string mitgliedSchreibenAusDatei(const std::filesystem::path& archiveFile,
                                        std::string_view name, int marke = 0);

  // Appends the member table, writes both offsets into the header and gives the output its
  // name (replacing an existing file). Member bytes still gathered are written first (their
  // failure: MitgliedSchreibFehler).
  void abschliessen();

  // Deletes the unfinished output; safe to call twice or after a failure.
  void abbrechen() noexcept;

  // Bytes written so far.
  std::uint64_t groesse() const noexcept { return m_size; }
  const std::filesystem::path& ausgabe() const noexcept { return m_output; }

 private:
  // Appends `bytes` through the gathering buffer; `marke` names them in a failure.
  void anhaengen(std::string_view bytes, int marke = 0);
  // Writes what is gathered.
  void leeren();
  // Writes `bytes` at once; on failure throws with the mark of the bytes that failed.
  void durchschreiben(std::string_view bytes);
  // Adds one entry to the member table.
  void eintragen(std::uint64_t offset, std::string_view name, std::uint32_t checksum);
  // Appends the whole file `source` in blocks; returns the Adler-32 of what it appended.
  std::uint32_t dateiAnhaengen(const std::filesystem::path& source, int marke = 0);

  std::filesystem::path m_output;
  std::unique_ptr<GanzeDatei> m_datei;
  std::uint64_t m_size = 0;
  std::uint64_t m_kopfPosition = 0;
  bool m_kopfGeschrieben = false;
  // The member table: where each member starts, as the distance from the previous one's start
  // (members follow one another; distances of 4 GB and more stand aside), and its checksum:
  // 8 bytes a member, in lists that never move while they grow; names unless they come from
  // m_namenQuelle. Its text is made block by block only when it is written.
  static constexpr std::uint32_t kGrosserAbstand = 0xFFFFFFFFu;
  std::uint64_t m_letzterOffset = 0;
  std::deque<std::uint32_t> m_abstaende;
  std::vector<std::uint64_t> m_grosseAbstaende;  // in member order, for each kGrosserAbstand
  std::deque<std::uint32_t> m_pruefsummen;
  std::deque<std::string> m_namen;
  NamenQuelle m_namenQuelle;
  // Bytes not yet written (m_size counts them), and where each mark's bytes start in it.
  std::string m_puffer;
  std::vector<std::pair<std::uint64_t, int>> m_marken;
};

}  // namespace pagora

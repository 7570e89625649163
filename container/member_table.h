// The member table: offset, name and checksum of every member, scrambled, with its checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grosser_puffer.h"

namespace pagora {

struct VerzeichnisEintrag {
  std::uint64_t offset = 0;
  std::string name;      // upper-case file name without folder; empty for a missing logo
  std::string checksum;  // PruefsummeHexEinzeln of the member archive

  bool operator==(const VerzeichnisEintrag&) const = default;
};

inline constexpr std::string_view kEndeName = "STOP";
inline constexpr std::string_view kEndePruefsumme = "00000000";

// The stored table: entries in member order, then the end entry (tableOffset, "STOP",
// "00000000"), each part followed by '|', scrambled under Kopfschluessel, then the checksum of
// the scrambled text. Throws RangeFailure when a name contains '|'.
std::string verzeichnisKodieren(const std::vector<VerzeichnisEintrag>& members,
                                std::uint64_t tableOffset);

// One entry of a decoded table, viewing the table's own text (valid while the table lives).
struct VerzeichnisSicht {
  std::uint64_t offset = 0;
  std::string_view name;
  std::string_view checksum;
};

// A decoded member table held compactly: the unscrambled text once, and per entry its offset
// and where its name starts, so a million members cost no string of their own.
class Verzeichnis {
 public:
  Verzeichnis() = default;

  std::size_t size() const noexcept { return m_plaetze.size(); }
  bool empty() const noexcept { return m_plaetze.empty(); }
  VerzeichnisSicht operator[](std::size_t i) const noexcept {
    const Platz& p = m_plaetze[i];
    const char* text = m_text.data();
    return {p.offset, std::string_view(text + p.nameAnfang, p.nameLaenge),
            std::string_view(text + p.nameAnfang + p.nameLaenge + 1, p.pruefLaenge)};
  }
  // Throws RangeFailure when i is not an entry.
  VerzeichnisSicht at(std::size_t i) const;
  VerzeichnisSicht front() const noexcept { return (*this)[0]; }
  VerzeichnisSicht back() const noexcept { return (*this)[size() - 1]; }
  std::uint64_t offset(std::size_t i) const noexcept { return m_plaetze[i].offset; }
  std::string_view name(std::size_t i) const noexcept {
    const Platz& p = m_plaetze[i];
    return std::string_view(m_text.data() + p.nameAnfang, p.nameLaenge);
  }
  // Every entry as a plain record (for tests and tools that change a table).
  std::vector<VerzeichnisEintrag> eintraege() const;

 private:
  friend Verzeichnis verzeichnisAusKlartext(GrossPuffer text, std::uint64_t firstMemberOffset,
                                            std::uint64_t tableOffset);
  struct Platz {
    std::uint64_t offset;
    std::uint64_t nameAnfang;  // into m_text; the checksum follows the name and its bar
    std::uint32_t nameLaenge;
    std::uint32_t pruefLaenge;
  };
  GrossPuffer m_text;  // positions, not views, so moving the table keeps its entries valid
  std::vector<Platz, GrossAllokator<Platz>> m_plaetze;
};

// Builds the table from its unscrambled text, checked as verzeichnisDekodieren checks it.
Verzeichnis verzeichnisAusKlartext(GrossPuffer text, std::uint64_t firstMemberOffset,
                                   std::uint64_t tableOffset);
Verzeichnis verzeichnisAusKlartext(std::string_view text, std::uint64_t firstMemberOffset,
                                   std::uint64_t tableOffset);

// Decodes a stored table read from [tableOffset, tableOffset + stored.size()), returning every
// entry including the end entry. Throws DefectFailure when the checksum does not match, when the
// parts do not form whole entries, when an offset is not a decimal number, when the offsets do
// not strictly increase from `firstMemberOffset`, or when the end entry is not at `tableOffset`.
// The stored bytes are unscrambled in place: a table of a million members is not copied.
Verzeichnis verzeichnisDekodieren(GrossPuffer stored, std::uint64_t firstMemberOffset,
                                  std::uint64_t tableOffset);
Verzeichnis verzeichnisDekodieren(std::string_view stored, std::uint64_t firstMemberOffset,
                                  std::uint64_t tableOffset);

// Parses a decimal number of at most 19 digits (no sign, no blanks); false otherwise.
bool dezimalLesen(std::string_view text, std::uint64_t& value);

}  // namespace pagora

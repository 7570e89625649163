// The member table: offset, name and checksum of every member, scrambled, with its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Decodes a stored table read from [tableOffset, tableOffset + stored.size()), returning every
// entry including the end entry. Throws DefectFailure when the checksum does not match, when the
// parts do not form whole entries, when an offset is not a decimal number, when the offsets do
// not strictly increase from `firstMemberOffset`, or when the end entry is not at `tableOffset`.
std::vector<VerzeichnisEintrag> verzeichnisDekodieren(std::string_view stored,
                                                      std::uint64_t firstMemberOffset,
                                                      std::uint64_t tableOffset);

// Parses a decimal number of at most 19 digits (no sign, no blanks); false otherwise.
bool dezimalLesen(std::string_view text, std::uint64_t& value);

}  // namespace pagora

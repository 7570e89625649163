// Encoding and decoding of the member table.
#include "member_table.h"

#include <algorithm>

#include "codec.h"
#include "failure.h"
#include "header.h"

namespace pagora {

bool dezimalLesen(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  value = v;
  return true;
}

std::string verzeichnisKodieren(const std::vector<VerzeichnisEintrag>& members,
                                std::uint64_t tableOffset) {
  std::string plain;
  plain.reserve(members.size() * 32 + 32);
  for (const auto& m : members) {
    if (m.name.find('|') != std::string::npos) {
      throw RangeFailure("member name contains '|': " + m.name);
    }
    plain += std::to_string(m.offset);
    plain += '|';
    plain += m.name;
    plain += '|';
    plain += m.checksum;
    plain += '|';
  }
  plain += std::to_string(tableOffset);
  plain += '|';
  plain += kEndeName;
  plain += '|';
  plain += kEndePruefsumme;
  plain += '|';
  std::string stored = Verwuerfeln(plain, kKopfschluessel);
  stored += PruefsummeHex(stored);
  return stored;
}

std::vector<VerzeichnisEintrag> verzeichnisDekodieren(std::string_view stored,
                                                      std::uint64_t firstMemberOffset,
                                                      std::uint64_t tableOffset) {
  if (stored.size() < kPruefsummeZeichen) throw DefectFailure("member table is too short");
  const std::string_view body = stored.substr(0, stored.size() - kPruefsummeZeichen);
  if (PruefsummeHex(body) != stored.substr(body.size())) {
    throw DefectFailure("member table checksum does not match");
  }
  const std::string plain = Entwuerfeln(body, kKopfschluessel);

  std::vector<VerzeichnisEintrag> entries;
  // Three bars per entry: a table of a million members is not moved again and again as it grows.
  entries.reserve(static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '|')) / 3);
  VerzeichnisEintrag current;
  int part = 0;
  std::size_t start = 0;
  for (std::size_t bar = plain.find('|'); bar != std::string::npos; bar = plain.find('|', start)) {
    const std::string_view text = std::string_view(plain).substr(start, bar - start);
    start = bar + 1;
    switch (part) {
      case 0:
        if (!dezimalLesen(text, current.offset)) {
          throw DefectFailure("member table offset is not a number");
        }
        break;
      case 1:
        current.name = std::string(text);
        break;
      default:
        current.checksum = std::string(text);
        entries.push_back(std::move(current));
        current = {};
        break;
    }
    part = (part + 1) % 3;
  }
  if (part != 0 || entries.size() < 2) throw DefectFailure("member table is incomplete");

  std::uint64_t previous = firstMemberOffset;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint64_t offset = entries[i].offset;
    if (i == 0 ? offset != firstMemberOffset : offset <= previous) {
      throw DefectFailure("member table offsets do not increase");
    }
    previous = offset;
  }
  if (entries.back().offset != tableOffset) {
    throw DefectFailure("member table does not end at its own offset");
  }
  return entries;
}

}  // namespace pagora

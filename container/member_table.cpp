// Encoding and decoding of the member table.
#include "member_table.h"

#include <algorithm>
#include <cstring>

#include "codec.h"
#include "failure.h"
#include "header.h"

namespace pagora {

// Returns false for empty text, more than 19 characters or any non-digit. Nineteen nines is still
// below 2^64, so the sum never overflows. `value` is written only on success.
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

// Writes each entry as "offset|name|checksum|", then the end entry. It scrambles the whole text,
// then appends the checksum of the scrambled bytes, which is what verzeichnisDekodieren checks
// before unscrambling.
std::string verzeichnisKodieren(const std::vector<VerzeichnisEintrag>& members,
                                std::uint64_t tableOffset) {
  std::string plain;
  plain.reserve(members.size() * 32 + 32);
  for (const auto& m : members) {
    // A bar inside a name would split it into two parts when decoded, shifting every later entry.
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

VerzeichnisSicht Verzeichnis::at(std::size_t i) const {
  if (i >= size()) throw RangeFailure("entry " + std::to_string(i) + " is not in the member table");
  return (*this)[i];
}

// Copies each view into owning strings, so the result outlives this table.
std::vector<VerzeichnisEintrag> Verzeichnis::eintraege() const {
  std::vector<VerzeichnisEintrag> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) {
    const VerzeichnisSicht e = (*this)[i];
    out.push_back({e.offset, std::string(e.name), std::string(e.checksum)});
  }
  return out;
}

// Each loop pass takes three bar-ended parts: offset, name, checksum. For example,
// "100|A|X|500|STOP|00000000|" with firstMemberOffset 100 and tableOffset 500 gives two entries.
Verzeichnis verzeichnisAusKlartext(GrossPuffer text, std::uint64_t firstMemberOffset,
                                   std::uint64_t tableOffset) {
  Verzeichnis table;
  // Three bars per entry: a table of a million members is not moved again and again as it grows.
  table.m_plaetze.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '|')) / 3);
  const char* const anfang = text.data();
  const char* const ende = anfang + text.size();
  const auto naechsterStrich = [ende](const char* von) -> const char* {
    // An empty buffer may have no address at all, which memchr must not be given.
    if (von == ende) return nullptr;
    // A null result from memchr ends the loop, or marks a part with no closing bar.
    const void* p = std::memchr(von, '|', static_cast<std::size_t>(ende - von));
    return static_cast<const char*>(p);
  };
  const char* p = anfang;
  for (const char* bar = naechsterStrich(p); bar != nullptr; bar = naechsterStrich(p)) {
    std::uint64_t offset = 0;
    if (!dezimalLesen(std::string_view(p, static_cast<std::size_t>(bar - p)), offset)) {
      throw DefectFailure("member table offset is not a number");
    }
    const char* const name = bar + 1;
    const char* const nameEnde = naechsterStrich(name);
    if (nameEnde == nullptr) throw DefectFailure("member table is incomplete");
    const char* const pruef = nameEnde + 1;
    const char* const pruefEnde = naechsterStrich(pruef);
    if (pruefEnde == nullptr) throw DefectFailure("member table is incomplete");
    // Platz keeps both lengths in 32 bits, so longer parts are refused rather than truncated.
    if (nameEnde - name > 0xFFFFFFFF || pruefEnde - pruef > 0xFFFFFFFF) {
      throw DefectFailure("member table entry is too long");
    }
    // The name is stored as a position in the text, not a pointer, because the buffer is moved
    // into the table later.
    table.m_plaetze.push_back({offset, static_cast<std::uint64_t>(name - anfang),
                               static_cast<std::uint32_t>(nameEnde - name),
                               static_cast<std::uint32_t>(pruefEnde - pruef)});
    p = pruefEnde + 1;
  }
  // Text after the last bar belongs to no part and is not read.
  if (table.m_plaetze.size() < 2) throw DefectFailure("member table is incomplete");
  // The first offset must equal firstMemberOffset and each later one must be strictly larger. For
  // example, 100 then 100 fails.
  std::uint64_t previous = firstMemberOffset;
  for (std::size_t i = 0; i < table.m_plaetze.size(); ++i) {
    const std::uint64_t offset = table.m_plaetze[i].offset;
    if (i == 0 ? offset != firstMemberOffset : offset <= previous) {
      throw DefectFailure("member table offsets do not increase");
    }
    previous = offset;
  }
  // The last entry is the end entry, whose offset must be the table's own.
  if (table.m_plaetze.back().offset != tableOffset) {
    throw DefectFailure("member table does not end at its own offset");
  }
  // The text is moved in only after every check, so a thrown failure leaves no half-built table.
  table.m_text = std::move(text);
  return table;
}

Verzeichnis verzeichnisAusKlartext(std::string_view text, std::uint64_t firstMemberOffset,
                                   std::uint64_t tableOffset) {
  return verzeichnisAusKlartext(GrossPuffer(text.begin(), text.end()), firstMemberOffset, tableOffset);
}

Verzeichnis verzeichnisDekodieren(GrossPuffer stored, std::uint64_t firstMemberOffset,
                                  std::uint64_t tableOffset) {
  // The trailing kPruefsummeZeichen characters hold the checksum of everything before them.
  if (stored.size() < kPruefsummeZeichen) throw DefectFailure("member table is too short");
  const std::size_t body = stored.size() - kPruefsummeZeichen;
  const std::string_view alles(stored.data(), stored.size());
  if (PruefsummeHex(alles.substr(0, body)) != alles.substr(body)) {
    throw DefectFailure("member table checksum does not match");
  }
  // Dropping the checksum first leaves only the scrambled body, which is then unscrambled where it
  // lies.
  stored.resize(body);
  EntwuerfelnAn(stored.data(), stored.size(), kKopfschluessel);
  return verzeichnisAusKlartext(std::move(stored), firstMemberOffset, tableOffset);
}

Verzeichnis verzeichnisDekodieren(std::string_view stored, std::uint64_t firstMemberOffset,
                                  std::uint64_t tableOffset) {
  // Copies the view into a buffer of its own, since decoding changes the bytes in place.
  return verzeichnisDekodieren(GrossPuffer(stored.begin(), stored.end()), firstMemberOffset, tableOffset);
}

}  // namespace pagora

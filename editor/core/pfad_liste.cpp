// The collector's compact path list.
#include "pfad_liste.h"

#include <algorithm>
#include <limits>

#include "failure.h"

namespace pagora {
namespace {

std::pair<std::string_view, std::string_view> zerlegen(std::string_view pfad) {
  const std::size_t schnitt = pfad.rfind('/');
  // A path without "/" has the empty folder part, so all such paths share one folder number.
  if (schnitt == std::string_view::npos) return {std::string_view(), pfad};
  return {pfad.substr(0, schnitt + 1), pfad.substr(schnitt + 1)};
}

}  // namespace

std::uint64_t PfadListe::streuwert(std::uint32_t ordner, std::string_view name) const noexcept {
  // FNV-1a over the name, mixed with the folder's number.
  std::uint64_t h = 1469598103934665603ull ^ (static_cast<std::uint64_t>(ordner) * 0x9E3779B97F4A7C15ull);
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  // Folding the high bits down matters because the index keeps only the low bits (the mask).
  return h ^ (h >> 29);
}

void PfadListe::indexWachsen() {
  // Sizes are 1024 and then doublings, always a power of two, so "& maske" replaces a modulo.
  std::vector<std::uint32_t> neu(m_index.empty() ? 1024 : m_index.size() * 2, 0);
  const std::size_t maske = neu.size() - 1;
  for (std::uint32_t platz : m_index) {
    if (platz == 0) continue;
    const Eintrag& e = m_eintraege[platz - 1];
    // Each entry is placed again from its own hash, since the slot depends on the mask and changes
    // with the size.
    std::size_t i = streuwert(e.ordner, name(platz - 1)) & maske;
    while (neu[i] != 0) i = (i + 1) & maske;
    neu[i] = platz;
  }
  m_index.swap(neu);
}

void PfadListe::anhaengen(std::string_view pfad, bool auffindbar) {
  // Index slots hold entry number + 1 and kKeiner is the largest 32-bit value, so the count must
  // stay below both.
  if (m_eintraege.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
    throw RangeFailure("too many members for one container");
  }
  const auto [ordner, name] = zerlegen(pfad);
  if (name.size() > std::numeric_limits<std::uint32_t>::max()) throw RangeFailure("file name too long");
  std::uint32_t ordnerNummer;
  const auto it = m_ordnerNummer.find(ordner);
  if (it != m_ordnerNummer.end()) {
    ordnerNummer = it->second;
  } else {
    // The new number is the folder's position in m_ordner, so m_ordner[ordnerNummer] gives its
    // text back.
    ordnerNummer = static_cast<std::uint32_t>(m_ordner.size());
    m_ordner.emplace_back(ordner);
    m_ordnerNummer.emplace(std::string(ordner), ordnerNummer);
  }
  // The lookup runs before the entry is appended, so a second path of the same text is stored but
  // left out of the index and finden keeps returning the first.
  if (auffindbar && finden(pfad) != kKeiner) auffindbar = false;
  // Every name starts below kBlockBytes in its block; a longer name has a block of its own.
  if (m_namen.empty() || m_namen.back().size() >= kBlockBytes ||
      m_namen.back().size() + name.size() > kBlockBytes) {
    // The block number takes the 12 bits above the offset; this check keeps the new block's number
    // at most 4095.
    if (m_namen.size() > (std::numeric_limits<std::uint32_t>::max() >> kAnfangBits)) {
      throw RangeFailure("too many member names for one container");
    }
    m_namen.emplace_back();
    // A name longer than a block gets a block of exactly its size and starts at offset 0, so its
    // offset still fits the 20 bits.
    m_namen.back().reserve(std::max(kBlockBytes, name.size()));
  }
  std::string& block = m_namen.back();
  // block.size() is below kBlockBytes here, since a fuller block was replaced above, so the offset
  // fits kAnfangMaske.
  m_eintraege.push_back({ordnerNummer, static_cast<std::uint32_t>(((m_namen.size() - 1) << kAnfangBits) | block.size())});
  block.append(name);
  if (!auffindbar) return;
  // The index grows before inserting when it would pass 70 %: with 1024 slots the 717th indexed
  // entry triggers it, and an empty index (size 0) grows to 1024 on the first one.
  if ((m_indexiert + 1) * 10 > m_index.size() * 7) indexWachsen();
  const std::size_t maske = m_index.size() - 1;
  std::size_t i = streuwert(ordnerNummer, name) & maske;
  while (m_index[i] != 0) i = (i + 1) & maske;
  m_index[i] = static_cast<std::uint32_t>(m_eintraege.size());
  ++m_indexiert;
}

std::uint32_t PfadListe::finden(std::string_view pfad) const noexcept {
  // Nothing indexed yet: no slots to probe.
  if (m_index.empty()) return kKeiner;
  const auto [ordner, name] = zerlegen(pfad);
  const auto it = m_ordnerNummer.find(ordner);
  // An unknown folder part means no stored path has it, so the index need not be probed.
  if (it == m_ordnerNummer.end()) return kKeiner;
  const std::uint32_t ordnerNummer = it->second;
  const std::size_t maske = m_index.size() - 1;
  for (std::size_t i = streuwert(ordnerNummer, name) & maske; m_index[i] != 0; i = (i + 1) & maske) {
    const std::uint32_t nummer = m_index[i] - 1;
    // Equal hashes can belong to other paths, so folder number and name are both compared.
    if (m_eintraege[nummer].ordner == ordnerNummer && this->name(nummer) == name) return nummer;
  }
  return kKeiner;
}

std::string PfadListe::operator[](std::size_t i) const {
  const Eintrag& e = m_eintraege[i];
  const std::string& ordner = m_ordner[e.ordner];
  std::string out;
  const std::string_view n = name(i);
  out.reserve(ordner.size() + n.size());
  // Every path is rebuilt as a new string from its shared folder text and its name in the arena.
  out.append(ordner).append(n);
  return out;
}

std::vector<std::string> PfadListe::alle() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

}  // namespace pagora

// A cache bounded in bytes that drops the least recently used entries first (no locking: its
// owner holds the lock).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <utility>

namespace pagora::serve {

template <class Schluessel, class Wert>
class BytesLru {
 public:
  explicit BytesLru(std::uint64_t grenzeBytes) : m_grenze(grenzeBytes) {}

  // The entry under `schluessel`, now the most recently used; null when there is none.
  Wert* finden(const Schluessel& schluessel) {
    const auto it = m_eintraege.find(schluessel);
    if (it == m_eintraege.end()) return nullptr;
    m_reihe.splice(m_reihe.begin(), m_reihe, it->second.platz);
    return &it->second.wert;
  }

  void entfernen(const Schluessel& schluessel) {
    const auto it = m_eintraege.find(schluessel);
    if (it == m_eintraege.end()) return;
    m_belegt -= it->second.bytes;
    m_reihe.erase(it->second.platz);
    m_eintraege.erase(it);
  }

  // Keeps `wert` as `bytes` bytes, dropping the least recently used entries until it fits. An
  // entry above a quarter of the bound, or under a key already held, is not kept.
  void ablegen(const Schluessel& schluessel, Wert wert, std::uint64_t bytes) {
    if (bytes > m_grenze / 4 || m_eintraege.count(schluessel) != 0) return;
    while (m_belegt + bytes > m_grenze && !m_reihe.empty()) {
      const auto alt = m_eintraege.find(m_reihe.back());
      m_belegt -= alt->second.bytes;
      m_eintraege.erase(alt);
      m_reihe.pop_back();
    }
    m_reihe.push_front(schluessel);
    m_eintraege.emplace(schluessel, Eintrag{std::move(wert), bytes, m_reihe.begin()});
    m_belegt += bytes;
  }

  std::uint64_t belegt() const noexcept { return m_belegt; }

 private:
  struct Eintrag {
    Wert wert;
    std::uint64_t bytes = 0;
    typename std::list<Schluessel>::iterator platz;
  };
  std::uint64_t m_grenze;
  std::uint64_t m_belegt = 0;
  std::map<Schluessel, Eintrag> m_eintraege;
  std::list<Schluessel> m_reihe;  // most recently used first
};

}  // namespace pagora::serve

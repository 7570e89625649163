// A compact list of paths for the collector's member list: folders held once, names in one arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pagora {

// Paths in the order they were added, each found again by its exact text. A site of a million
// pages in a few thousand folders costs per path its file name, 8 bytes of record and a few
// bytes of index, instead of a string of its own twice over (list and index).
class PfadListe {
 public:
  static constexpr std::uint32_t kKeiner = 0xFFFFFFFFu;

  std::size_t size() const noexcept { return m_eintraege.size(); }
  bool empty() const noexcept { return m_eintraege.empty(); }

  // Appends `pfad`; with `auffindbar` the path can be found again by finden() (the first entry of
  // that text wins; a second one is appended but not indexed).
  void anhaengen(std::string_view pfad, bool auffindbar = true);

  // The index of the entry added with the text `pfad` (auffindbar), or kKeiner.
  std::uint32_t finden(std::string_view pfad) const noexcept;

  // The path of entry i.
  std::string operator[](std::size_t i) const;
  // The file name part of entry i (after its last "/").
  std::string_view name(std::size_t i) const noexcept {
    const std::uint32_t ort = m_eintraege[i].ort;
    const std::string& block = m_namen[ort >> kAnfangBits];
    const std::uint32_t anfang = ort & kAnfangMaske;
    // A name ends where the next one in its block starts, or with the block.
    std::size_t ende = block.size();
    if (i + 1 < m_eintraege.size() && (m_eintraege[i + 1].ort >> kAnfangBits) == (ort >> kAnfangBits)) {
      ende = m_eintraege[i + 1].ort & kAnfangMaske;
    }
    return std::string_view(block.data() + anfang, ende - anfang);
  }

  // Every path, in order.
  std::vector<std::string> alle() const;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;
    Iterator(const PfadListe* liste, std::size_t i) : m_liste(liste), m_i(i) {}
    std::string operator*() const { return (*m_liste)[m_i]; }
    Iterator& operator++() {
      ++m_i;
      return *this;
    }
    bool operator==(const Iterator& o) const noexcept { return m_i == o.m_i; }

   private:
    const PfadListe* m_liste;
    std::size_t m_i;
  };
  using iterator = Iterator;
  using const_iterator = Iterator;
  using value_type = std::string;
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  bool operator==(const PfadListe& o) const { return alle() == o.alle(); }
  bool operator==(const std::vector<std::string>& o) const { return alle() == o; }

 private:
  // 8 bytes a path: its folder, and where its name starts (block in m_namen, offset in it).
  static constexpr unsigned kAnfangBits = 20;
  static constexpr std::uint32_t kAnfangMaske = (1u << kAnfangBits) - 1;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << kAnfangBits;
  struct Eintrag {
    std::uint32_t ordner;  // in m_ordner
    std::uint32_t ort;     // block << kAnfangBits | offset of the name in that block
  };
  std::uint64_t streuwert(std::uint32_t ordner, std::string_view name) const noexcept;
  void indexWachsen();

  // Neither moves while it grows: a million entries never stand twice in memory.
  std::deque<Eintrag> m_eintraege;
  std::vector<std::string> m_namen;  // blocks of about 1 MB, each filled once
  // Folder parts with their trailing "/" ("" for a path without one), each once.
  struct TextStreuung {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::string> m_ordner;
  std::unordered_map<std::string, std::uint32_t, TextStreuung, std::equal_to<>> m_ordnerNummer;
  // Open addressing over entry index + 1 (0 free); at most 70 % full.
  std::vector<std::uint32_t> m_index;
  std::size_t m_indexiert = 0;
};

}  // namespace pagora

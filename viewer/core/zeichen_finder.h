// Finding a string of characters in UTF-8 text, with or without case, by a vectorised scan for
// its rarest byte.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "zeichensatz.h"

namespace pagora {

// Unicode simple case mapping of one character (its length never changes).
char32_t zeichenGross(char32_t c) noexcept;
char32_t zeichenKlein(char32_t c) noexcept;

// Looks for `gesucht` in valid UTF-8 text. With `ohneFall`, a character of the text matches
// gesucht[i] when its upper case (zeichenGross) is gesucht[i], so `gesucht` should be upper case;
// without, the characters must be equal. Candidates come from a scan for one byte form of the
// character whose forms are rarest in web pages; only there are the characters compared.
// Immutable once made: several threads may use one finder at once.
class ZeichenFinder {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  ZeichenFinder(Zeichen gesucht, bool ohneFall);

  // The byte offset of the first occurrence that starts at or after byte `von`, or npos. An
  // empty `gesucht` is found nowhere.
  std::size_t finden(std::string_view text, std::size_t von) const;

 private:
  bool passtAb(std::string_view text, std::size_t start) const;

  Zeichen m_gesucht;
  bool m_ohneFall;
  std::string m_utf8;         // with case: `gesucht` as bytes, compared as they are
  std::size_t m_anker = 0;    // the anchor: a byte of m_utf8, or the index of a character
  std::array<unsigned char, 4> m_ankerBytes{};
  int m_ankerAnzahl = 0;      // 0: no character of `gesucht` can ever match
};

}  // namespace pagora

// Finding a string of characters in UTF-8 text, with or without case, by a vectorised scan for
// its rarest byte.
#include "zeichen_finder.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pagora {

namespace {

// How often each byte occurs in web pages, as 255 + 10 × log2 of its share (0: hardly ever),
// counted over a documentation set of some 400 pages; bytes from 0x80 on are given a middle
// weight, since pages in other languages than English are full of them.
constexpr std::array<unsigned char, 256> kHaeufigkeit = [] {
  constexpr unsigned char kGezaehlt[128] = {
      0,   0,   0,   0,   0,   0,   0,   0,   0,   60,  193, 0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
      220, 124, 204, 167, 98,  119, 165, 169, 180, 180, 146, 111, 200, 190, 192, 194,
      204, 200, 196, 195, 191, 196, 191, 189, 185, 186, 187, 187, 199, 195, 199, 115,
      68,  174, 150, 158, 153, 171, 150, 145, 142, 166, 112, 130, 182, 170, 159, 158,
      150, 167, 166, 167, 172, 151, 138, 141, 135, 137, 151, 99,  71,  101, 0,   185,
      71,  207, 192, 195, 198, 214, 194, 191, 201, 206, 143, 182, 207, 194, 205, 206,
      194, 165, 206, 205, 213, 186, 174, 181, 181, 187, 145, 140, 127, 140, 69,  0};
  std::array<unsigned char, 256> t{};
  for (std::size_t b = 0; b < 128; ++b) t[b] = kGezaehlt[b];
  for (std::size_t b = 128; b < 256; ++b) t[b] = 120;
  return t;
}();

constexpr std::array<unsigned char, 128> kAsciiGross = [] {
  std::array<unsigned char, 128> t{};
  for (std::size_t b = 0; b < 128; ++b) t[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 32 : b);
  return t;
}();

bool folgeByte(unsigned char b) { return (b & 0xC0) == 0x80; }

// The character that starts at `p` (a lead byte of valid UTF-8) and its length in bytes.
char32_t zeichenAn(const unsigned char* p, std::size_t& laenge) {
  const unsigned char b = *p;
  if (b < 0x80) {
    laenge = 1;
    return b;
  }
  if (b < 0xE0) {
    laenge = 2;
    return static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
  }
  if (b < 0xF0) {
    laenge = 3;
    return static_cast<char32_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
  }
  laenge = 4;
  return static_cast<char32_t>((b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
}

unsigned char letztesUtf8Byte(char32_t c) {
  return c < 0x80 ? static_cast<unsigned char>(c) : static_cast<unsigned char>(0x80 | (c & 0x3F));
}

// Every character whose upper case is another one, listed under that upper case.
const std::unordered_map<char32_t, std::vector<char32_t>>& kleinFormen() {
  static const std::unordered_map<char32_t, std::vector<char32_t>> kFormen = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> f;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      const char32_t g = zeichenGross(c);
      if (g != c) f[g].push_back(c);
    }
    return f;
  }();
  return kFormen;
}

// The first byte at or after `p` that is one of `bytes[0..anzahl)`, or `ende`.
const unsigned char* naechstesByte(const unsigned char* p, const unsigned char* ende,
                                   const std::array<unsigned char, 4>& bytes, int anzahl) {
  if (anzahl == 1) {
    const void* fund = std::memchr(p, bytes[0], static_cast<std::size_t>(ende - p));
    return fund != nullptr ? static_cast<const unsigned char*>(fund) : ende;
  }
#if defined(__SSE2__)
  __m128i ziel[4];
  for (int i = 0; i < 4; ++i) ziel[i] = _mm_set1_epi8(static_cast<char>(bytes[static_cast<std::size_t>(i < anzahl ? i : 0)]));
  const auto treffer = [&](const unsigned char* q) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    __m128i gleich = _mm_or_si128(_mm_cmpeq_epi8(block, ziel[0]), _mm_cmpeq_epi8(block, ziel[1]));
    gleich = _mm_or_si128(gleich, _mm_or_si128(_mm_cmpeq_epi8(block, ziel[2]), _mm_cmpeq_epi8(block, ziel[3])));
    return static_cast<unsigned>(_mm_movemask_epi8(gleich));
  };
  for (; ende - p >= 32; p += 32) {
    const unsigned maske = treffer(p) | (treffer(p + 16) << 16);
    if (maske != 0) return p + __builtin_ctz(maske);
  }
  for (; ende - p >= 16; p += 16) {
    const unsigned maske = treffer(p);
    if (maske != 0) return p + __builtin_ctz(maske);
  }
#endif
  for (; p < ende; ++p) {
    for (int i = 0; i < anzahl; ++i) {
      if (*p == bytes[static_cast<std::size_t>(i)]) return p;
    }
  }
  return ende;
}

}  // namespace

char32_t zeichenGross(char32_t c) noexcept {
  if (c < 128) return c >= U'a' && c <= U'z' ? c - 32 : c;
  return QChar::toUpper(c);
}

char32_t zeichenKlein(char32_t c) noexcept {
  if (c < 128) return c >= U'A' && c <= U'Z' ? c + 32 : c;
  return QChar::toLower(c);
}

ZeichenFinder::ZeichenFinder(Zeichen gesucht, bool ohneFall)
    : m_gesucht(std::move(gesucht)), m_ohneFall(ohneFall), m_utf8(utf8Aus(m_gesucht)) {
  if (m_gesucht.empty()) return;
  if (!m_ohneFall) {
    // Equal characters are equal bytes: the rarest byte of the text is the anchor.
    int beste = 1 << 30;
    for (std::size_t i = 0; i < m_utf8.size(); ++i) {
      const int wert = kHaeufigkeit[static_cast<unsigned char>(m_utf8[i])];
      if (wert < beste) {
        beste = wert;
        m_anker = i;
      }
    }
    m_ankerBytes[0] = static_cast<unsigned char>(m_utf8[m_anker]);
    m_ankerAnzahl = 1;
    return;
  }
  // Without case, a character is written in any of the forms whose upper case it is; the
  // anchor is the character whose forms' last bytes are rarest together (at most four of them).
  int beste = 1 << 30;
  for (std::size_t i = 0; i < m_gesucht.size(); ++i) {
    const char32_t c = m_gesucht[i];
    std::vector<char32_t> formen;
    if (zeichenGross(c) == c) formen.push_back(c);
    const auto& klein = kleinFormen();
    if (const auto it = klein.find(c); it != klein.end()) formen.insert(formen.end(), it->second.begin(), it->second.end());
    if (formen.empty()) {
      // Nothing upper-cases to this character: the text is found nowhere.
      m_ankerAnzahl = 0;
      return;
    }
    std::array<unsigned char, 4> bytes{};
    int anzahl = 0;
    int wert = 0;
    bool zuViele = false;
    for (char32_t f : formen) {
      const unsigned char b = letztesUtf8Byte(f);
      if (std::find(bytes.begin(), bytes.begin() + anzahl, b) != bytes.begin() + anzahl) continue;
      if (anzahl == 4) {
        zuViele = true;
        break;
      }
      bytes[static_cast<std::size_t>(anzahl++)] = b;
      wert += kHaeufigkeit[b] + 1;
    }
    if (zuViele || wert >= beste) continue;
    beste = wert;
    m_anker = i;
    m_ankerBytes = bytes;
    m_ankerAnzahl = anzahl;
  }
  if (m_ankerAnzahl == 0) {
    // Every character has more than four forms: each character's last byte is a candidate.
    m_ankerAnzahl = -1;
  }
}

bool ZeichenFinder::passtAb(std::string_view text, std::size_t start) const {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + start;
  const auto* ende = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  for (char32_t soll : m_gesucht) {
    if (p >= ende) return false;
    if (*p < 0x80) {
      if (kAsciiGross[*p] != soll) return false;
      ++p;
      continue;
    }
    std::size_t laenge = 0;
    const char32_t c = zeichenAn(p, laenge);
    if (zeichenGross(c) != soll) return false;
    p += laenge;
  }
  return true;
}

std::size_t ZeichenFinder::finden(std::string_view text, std::size_t von) const {
  if (m_gesucht.empty() || m_ankerAnzahl == 0 || von >= text.size()) return npos;
  const auto* anfang = reinterpret_cast<const unsigned char*>(text.data());
  const auto* ende = anfang + text.size();
  if (!m_ohneFall) {
    const std::size_t m = m_utf8.size();
    if (text.size() - von < m) return npos;
    const auto* p = anfang + von + m_anker;
    const auto* letzter = ende - (m - m_anker) + 1;  // the anchor byte's last possible place
    while (p < letzter) {
      const void* fund = std::memchr(p, m_ankerBytes[0], static_cast<std::size_t>(letzter - p));
      if (fund == nullptr) return npos;
      const auto* k = static_cast<const unsigned char*>(fund);
      const std::size_t start = static_cast<std::size_t>(k - anfang) - m_anker;
      if (std::memcmp(anfang + start, m_utf8.data(), m) == 0) return start;
      p = k + 1;
    }
    return npos;
  }
  if (m_ankerAnzahl < 0) {
    for (std::size_t start = von; start < text.size(); ++start) {
      if (!folgeByte(anfang[start]) && passtAb(text, start)) return start;
    }
    return npos;
  }
  const char32_t ankerZeichen = m_gesucht[m_anker];
  for (const auto* p = anfang + von; p < ende;) {
    const auto* k = naechstesByte(p, ende, m_ankerBytes, m_ankerAnzahl);
    if (k == ende) return npos;
    p = k + 1;
    // The character that `k` ends: its lead byte lies at most three bytes before.
    const auto* s = k;
    while (s > anfang && folgeByte(*s) && k - s < 3) --s;
    if (folgeByte(*s)) continue;
    std::size_t laenge = 0;
    const char32_t c = zeichenAn(s, laenge);
    if (s + laenge - 1 != k || zeichenGross(c) != ankerZeichen) continue;
    // Back to where the text would start.
    const auto* start = s;
    bool vorAnfang = false;
    for (std::size_t i = 0; i < m_anker; ++i) {
      if (start == anfang) {
        vorAnfang = true;
        break;
      }
      --start;
      while (start > anfang && folgeByte(*start)) --start;
    }
    if (vorAnfang || start < anfang + von) continue;
    if (passtAb(text, static_cast<std::size_t>(start - anfang))) return static_cast<std::size_t>(start - anfang);
  }
  return npos;
}

}  // namespace pagora

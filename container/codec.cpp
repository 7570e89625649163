// Scrambler, Adler-32 checksums and the integrity tag.
#include "codec.h"

#include <libdeflate.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>

namespace pagora {

std::uint16_t VerwuerfelnAn(char* data, std::size_t length, std::uint16_t key) noexcept {
  // As EntwuerfelnAn, but the scrambled (output) byte feeds the state.
  auto* p = reinterpret_cast<unsigned char*>(data);
  std::uint32_t state = key;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t y = p[i] ^ ((state >> 8) & 0xFFu);
    p[i] = static_cast<unsigned char>(y);
    state = ((state + y) * kScramblerMultiplier + kScramblerAddend) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(state);
}

std::string Verwuerfeln(std::string_view input, std::uint16_t key) {
  std::string out(input);
  VerwuerfelnAn(out.data(), out.size(), key);
  return out;
}

namespace {

// Entwuerfeln's step for stored byte x: state' = (state + x) * M + A. Its constant depends only
// on stored bytes, so the state anywhere in a text is known from the stored bytes alone.
constexpr std::uint32_t kM = kScramblerMultiplier;
constexpr std::uint32_t kA = kScramblerAddend;

void entwuerfelnSeriell(unsigned char* p, std::size_t length, std::uint16_t key) noexcept {
  // The state is kept in 32 bits and cut to 16 only where its high byte is used: its low 16 bits
  // come out the same, and the chain is one add, one multiply and one add per byte.
  std::uint32_t state = key;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t x = p[i];
    p[i] = static_cast<unsigned char>(x ^ ((state >> 8) & 0xFFu));
    state = (state + x) * kM + kA;
  }
}

#ifdef __SSE2__
// Transposes 8 rows of 8 bytes: zeilen[k] holds row k in its low half; spalten[h] gets columns
// 2h and 2h + 1, one in each half.
inline void transponieren(const __m128i zeilen[8], __m128i spalten[4]) noexcept {
  const __m128i a01 = _mm_unpacklo_epi8(zeilen[0], zeilen[1]);
  const __m128i a23 = _mm_unpacklo_epi8(zeilen[2], zeilen[3]);
  const __m128i a45 = _mm_unpacklo_epi8(zeilen[4], zeilen[5]);
  const __m128i a67 = _mm_unpacklo_epi8(zeilen[6], zeilen[7]);
  const __m128i b0 = _mm_unpacklo_epi16(a01, a23);
  const __m128i b1 = _mm_unpackhi_epi16(a01, a23);
  const __m128i c0 = _mm_unpacklo_epi16(a45, a67);
  const __m128i c1 = _mm_unpackhi_epi16(a45, a67);
  spalten[0] = _mm_unpacklo_epi32(b0, c0);
  spalten[1] = _mm_unpackhi_epi32(b0, c0);
  spalten[2] = _mm_unpacklo_epi32(b1, c1);
  spalten[3] = _mm_unpackhi_epi32(b1, c1);
}

constexpr std::size_t kSpuren = 16;

// Runs the state chains of the 16 tracks at p + k * spur, one 16-bit lane each (two groups of
// eight), 8 bytes of every track at a time; with Schreiben the plain bytes replace the stored.
template <bool Schreiben>
void spurenLaufen(unsigned char* p, std::size_t spur, __m128i zustand[2]) noexcept {
  const __m128i mal = _mm_set1_epi16(static_cast<short>(kM));
  const __m128i plus = _mm_set1_epi16(static_cast<short>(kA));
  const __m128i null = _mm_setzero_si128();
  for (std::size_t i = 0; i < spur; i += 8) {
    __m128i spalten[2][4];
    for (std::size_t g = 0; g < 2; ++g) {
      __m128i zeilen[8];
      for (std::size_t k = 0; k < 8; ++k) {
        zeilen[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + (8 * g + k) * spur + i));
      }
      transponieren(zeilen, spalten[g]);
    }
    __m128i klar[2][4];
    for (std::size_t h = 0; h < 4; ++h) {
      __m128i o[2][2];
      for (std::size_t haelfte = 0; haelfte < 2; ++haelfte) {
        for (std::size_t g = 0; g < 2; ++g) {
          const __m128i x = haelfte == 0 ? _mm_unpacklo_epi8(spalten[g][h], null)
                                         : _mm_unpackhi_epi8(spalten[g][h], null);
          if constexpr (Schreiben) o[g][haelfte] = _mm_xor_si128(x, _mm_srli_epi16(zustand[g], 8));
          zustand[g] = _mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(zustand[g], x), mal), plus);
        }
      }
      if constexpr (Schreiben) {
        for (std::size_t g = 0; g < 2; ++g) klar[g][h] = _mm_packus_epi16(o[g][0], o[g][1]);
      }
    }
    if constexpr (Schreiben) {
      for (std::size_t g = 0; g < 2; ++g) {
        __m128i zeilen[8];
        for (std::size_t h = 0; h < 4; ++h) {
          zeilen[2 * h] = klar[g][h];
          zeilen[2 * h + 1] = _mm_unpackhi_epi64(klar[g][h], klar[g][h]);
        }
        __m128i zurueck[4];
        transponieren(zeilen, zurueck);
        for (std::size_t h = 0; h < 4; ++h) {
          _mm_storel_epi64(reinterpret_cast<__m128i*>(p + (8 * g + 2 * h) * spur + i), zurueck[h]);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(p + (8 * g + 2 * h + 1) * spur + i),
                           _mm_unpackhi_epi64(zurueck[h], zurueck[h]));
        }
      }
    }
  }
}
#endif

}  // namespace

void EntwuerfelnAn(char* data, std::size_t length, std::uint16_t key) noexcept {
  auto* p = reinterpret_cast<unsigned char*>(data);
#ifdef __SSE2__
  // A member table of a million members is 30 MB of one serial chain. The text is cut into 16
  // equal tracks; a first pass finds each track's map (state at its end = mal * state at its
  // start + its constant, the constant being the chain run from 0), which gives every track's
  // starting state, and a second pass unscrambles the tracks side by side in vector lanes.
  const std::size_t spur = length / (kSpuren * 8) * 8;
  if (spur >= 4096) {
    std::uint16_t mal = 1;
    std::uint32_t potenz = kM;
    for (std::size_t e = spur; e != 0; e >>= 1) {
      if ((e & 1) != 0) mal = static_cast<std::uint16_t>(mal * potenz);
      potenz = (potenz * potenz) & 0xFFFFu;
    }
    __m128i zustand[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    spurenLaufen<false>(p, spur, zustand);
    alignas(16) std::uint16_t konstante[kSpuren];
    _mm_store_si128(reinterpret_cast<__m128i*>(konstante), zustand[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(konstante + 8), zustand[1]);
    alignas(16) std::uint16_t start[kSpuren + 1];
    start[0] = key;
    for (std::size_t k = 1; k <= kSpuren; ++k) {
      // In unsigned 32 bits: two 16-bit values would be multiplied as (signed) int.
      start[k] = static_cast<std::uint16_t>(std::uint32_t{mal} * start[k - 1] + konstante[k - 1]);
    }
    zustand[0] = _mm_load_si128(reinterpret_cast<const __m128i*>(start));
    zustand[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 8));
    spurenLaufen<true>(p, spur, zustand);
    // What the equal tracks leave over follows the last track.
    entwuerfelnSeriell(p + kSpuren * spur, length - kSpuren * spur, start[kSpuren]);
    return;
  }
#endif
  entwuerfelnSeriell(p, length, key);
}

std::string Entwuerfeln(std::string_view input, std::uint16_t key) {
  std::string out(input);
  EntwuerfelnAn(out.data(), out.size(), key);
  return out;
}

std::uint32_t adler32Continue(std::uint32_t adler, std::string_view data) {
  // libdeflate's Adler-32 (vectorised, several times zlib's speed) gives zlib's value; every
  // member fetch sums its whole archive.
  return libdeflate_adler32(adler, data.data(), data.size());
}

std::string hex8(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    value >>= 4;
  }
  return out;
}

std::string PruefsummeHex(std::string_view data) {
  std::uint32_t sum = 1;
  for (std::size_t pos = 0; pos < data.size(); pos += kPruefsummeBlockBytes) {
    sum = adler32Continue(sum, data.substr(pos, kPruefsummeBlockBytes));
  }
  return hex8(sum);
}

std::string PruefsummeHexEinzeln(std::string_view data) { return hex8(adler32Continue(1, data)); }

std::string Pruefzeichen(std::string_view text, std::uint16_t id) {
  return PruefsummeHex(Entwuerfeln(text, id)).substr(1, 4);
}

}  // namespace pagora

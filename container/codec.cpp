// Scrambler, Adler-32 checksums and the integrity tag.
#include "codec.h"

#include <libdeflate.h>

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

void EntwuerfelnAn(char* data, std::size_t length, std::uint16_t key) noexcept {
  // The state is kept in 32 bits and cut to 16 only where its high byte is used: the chain of
  // one add, one multiply and one add per byte is all the loop does.
  auto* p = reinterpret_cast<unsigned char*>(data);
  std::uint32_t state = key;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t x = p[i];
    p[i] = static_cast<unsigned char>(x ^ ((state >> 8) & 0xFFu));
    state = ((state + x) * kScramblerMultiplier + kScramblerAddend) & 0xFFFFu;
  }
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

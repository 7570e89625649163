// Scrambler, Adler-32 checksums and the integrity tag shared by every file format of both programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pagora {

// The one key of headers, member tables and project files.
inline constexpr std::uint16_t kKopfschluessel = 31291;
// Feedback constants of the 16-bit scrambler state.
inline constexpr std::uint16_t kScramblerMultiplier = 52845;
inline constexpr std::uint16_t kScramblerAddend = 22719;
// Block size of the block-wise checksum over headers, tables and project files.
inline constexpr std::size_t kPruefsummeBlockBytes = 65001;

// Scrambles `input` under `key`; the result has the same length. Each output byte is the input
// byte XOR the state's high byte, and the stored (output) byte feeds the state.
std::string Verwuerfeln(std::string_view input, std::uint16_t key);

// Verwuerfeln over `length` bytes at `data`, in place. Returns the state after the last byte:
// passed as `key` to the next call, it scrambles the text that follows as one stream.
std::uint16_t VerwuerfelnAn(char* data, std::size_t length, std::uint16_t key) noexcept;

// Inverse of Verwuerfeln under the same key: the stored (input) byte feeds the state.
std::string Entwuerfeln(std::string_view input, std::uint16_t key);

// Entwuerfeln over `length` bytes at `data`, in place.
void EntwuerfelnAn(char* data, std::size_t length, std::uint16_t key) noexcept;

// Adler-32 of `data` as 8 upper-case hex digits, summed in 65001-byte blocks that carry the sums
// from block to block. Equals PruefsummeHexEinzeln for every input.
std::string PruefsummeHex(std::string_view data);

// Adler-32 of `data` in one pass, as 8 upper-case hex digits (used for member archives).
std::string PruefsummeHexEinzeln(std::string_view data);

// Raw Adler-32 (start value 1) continued over `data`.
std::uint32_t adler32Continue(std::uint32_t adler, std::string_view data);

// 8 upper-case hex digits of `value`, most significant first.
std::string hex8(std::uint32_t value);

// Integrity tag of a language text stored under resource id `id`: hex digits 2..5 of the
// checksum of Entwuerfeln(text, id).
std::string Pruefzeichen(std::string_view text, std::uint16_t id);

}  // namespace pagora

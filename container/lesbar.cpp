// Escaping of control characters and broken UTF-8.
#include "lesbar.h"

namespace pagora {
namespace {

// Length of the valid UTF-8 sequence at text[i] (1 to 4), or 0 when there is none.
std::size_t utf8Laenge(std::string_view text, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  unsigned char min2 = 0x80, max2 = 0xBF;
  // Lead bytes C0, C1 and F5 to FF are never valid. Narrowing the second byte's range for E0, F0
  // and F4 rejects overlong forms and code points above U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) min2 = 0xA0;
    if (c == 0xED) max2 = 0x9F;  // no UTF-16 surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min2 = 0x90;
    if (c == 0xF4) max2 = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, so its lead byte gets escaped.
  if (i + n > text.size()) return 0;
  if (b(i + 1) < min2 || b(i + 1) > max2) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

std::string lesbar(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  lesbarAnhaengen(result, text);
  return result;
}

void lesbarAnhaengen(std::string& result, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      result += text[i++];
      continue;
    }
    // Bytes below 0x80 reaching this point are control characters, including 0x7F. For example,
    // ESC "[31m" becomes "\x1B[31m".
    const std::size_t n = byte >= 0x80 ? utf8Laenge(text, i) : 0;
    if (n > 0) {
      result.append(text.substr(i, n));
      i += n;
      continue;
    }
    result += "\\x";
    result += kHex[byte >> 4];
    result += kHex[byte & 0xF];
    ++i;
  }
}

// True exactly when no byte needed escaping.
bool istLesbar(std::string_view text) { return lesbar(text) == text; }

}  // namespace pagora

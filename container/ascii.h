// ASCII-only case mapping for paths, names and texts of both programs: UTF-8 and other bytes
// above 127 pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace pagora {

constexpr char grossZeichen(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char kleinZeichen(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of a hexadecimal digit, -1 for any other byte.
constexpr int hexZiffer(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::string grossAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = grossZeichen(c);
  return out;
}

inline std::string kleinAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = kleinZeichen(c);
  return out;
}

inline bool gleichOhneFall(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (grossZeichen(a[i]) != grossZeichen(b[i])) return false;
  }
  return true;
}

}  // namespace pagora

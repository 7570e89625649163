// Number reading and ASCII case mapping for the viewer's rules.
#include "feld_zahl.h"

#include <climits>

#include "failure.h"

namespace pagora {

std::optional<int> zahlLesen(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t ende = text.size();
  while (ende > i && text[ende - 1] == ' ') --ende;
  bool negativ = false;
  if (i < ende && (text[i] == '-' || text[i] == '+')) {
    negativ = text[i] == '-';
    ++i;
  }
  if (i == ende) return std::nullopt;
  long long wert = 0;
  for (; i < ende; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    wert = wert * 10 + (c - '0');
    if (wert > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negativ) wert = -wert;
  if (wert > INT_MAX || wert < INT_MIN) return std::nullopt;
  return static_cast<int>(wert);
}

int zahlAusText(std::string_view text) {
  const std::optional<int> wert = zahlLesen(text);
  if (!wert) throw ConvertFailure("'" + std::string(text) + "' is not a valid integer value");
  return *wert;
}

std::string_view ohneRand(std::string_view text) {
  auto rand = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t a = 0;
  std::size_t e = text.size();
  while (a < e && rand(text[a])) ++a;
  while (e > a && rand(text[e - 1])) --e;
  return text.substr(a, e - a);
}

}  // namespace pagora

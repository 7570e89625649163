// Number reading and ASCII case mapping for the viewer's rules.
#include "feld_zahl.h"

#include "failure.h"
#include "kopf_pruefen.h"
#include "lesbar.h"

namespace pagora {

std::optional<int> zahlLesen(std::string_view text) { return ganzzahlLesen(text); }

int zahlAusText(std::string_view text) {
  const std::optional<int> wert = zahlLesen(text);
  // The text is quoted in the message through lesbar.
  if (!wert) throw ConvertFailure("'" + lesbar(text) + "' is not a valid integer value");
  return *wert;
}

std::string_view ohneRand(std::string_view text) {
  // Every byte up to 32 counts as border: the space and all control characters. DEL and bytes
  // above 127 stay.
  auto rand = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t a = 0;
  std::size_t e = text.size();
  while (a < e && rand(text[a])) ++a;
  while (e > a && rand(text[e - 1])) --e;
  // The second loop stops at `a`, so empty or all-blank text gives an empty view; " \t7\n" gives
  // "7".
  return text.substr(a, e - a);
}

}  // namespace pagora

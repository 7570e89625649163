// libFuzzer target for the style-sheet reference scan: CSS text and pages with style forms.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "stil_referenzen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
  const std::string eingabe(reinterpret_cast<const char*>(daten), groesse);
  // Each reference becomes a member reference with an anchor that needs escaping, one in ten
  // stays as written; the scans must end without a fault, and no reference is empty.
  int n = 0;
  const pagora::StilRegel regel = [&](const std::string& wert) -> std::optional<std::string> {
    if (wert.empty()) __builtin_trap();
    if (++n % 10 == 0) return std::nullopt;
    return "?" + std::to_string(n) + "#a b";
  };
  std::string css = eingabe;
  pagora::stilReferenzenScannen(css, regel);
  std::string seite = eingabe;
  pagora::seitenStileScannen(seite, regel);
  return 0;
}

// Reading the viewer's start parameter.
#include "start_parameter.h"

#include "feld_zahl.h"
#include "meldung.h"

namespace pagora {

namespace {

// Numeric: at most 5 characters, every one a digit; the empty text counts as numeric.
bool numerisch(std::string_view t) {
  if (t.size() > 5) return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

struct Geteilt {
  std::string_view nummer;
  std::string_view anker;  // with its "#", or empty
};

Geteilt amAnkerTeilen(std::string_view t) {
  const std::size_t raute = t.find('#');
  if (raute == std::string_view::npos) return {t, {}};
  return {t.substr(0, raute), t.substr(raute)};
}

// Items of "a|b|c": one at every "|" (even empty), and the text after the last one if not empty.
std::vector<std::string> teilen(std::string_view rest) {
  std::vector<std::string> teile;
  std::size_t anfang = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '|') {
      teile.emplace_back(rest.substr(anfang, i - anfang));
      anfang = i + 1;
    }
  }
  if (anfang < rest.size()) teile.emplace_back(rest.substr(anfang));
  return teile;
}

}  // namespace

StartZiel startParameterLesen(std::string_view parameter, int startNummer,
                              std::size_t tabellenEintraege) {
  return bewacht(ViewerLocation::kStartseiteZeigen, [&] {
    const std::string_view p = ohneRand(parameter);
    const long long start = startNummer;
    const long long eintraege = static_cast<long long>(tabellenEintraege);
    StartZiel z;
    z.parameterLeer = p.empty();
    std::string seitenteil(p);
    if (!p.empty() && p.front() == '!') {
      z.startRahmenAktiv = true;
      z.startRahmen = teilen(p.substr(1));
      seitenteil.clear();
      if (!z.startRahmen.empty()) {
        seitenteil = z.startRahmen.front();
        z.startRahmen.erase(z.startRahmen.begin());
      }
      for (std::string& item : z.startRahmen) {
        const Geteilt g = amAnkerTeilen(item);
        // An item without a number ("", "#a") leaves its frame as the page has it.
        if (g.nummer.empty() || !numerisch(g.nummer)) {
          item.clear();
          continue;
        }
        const long long m = start + zahlAusText(g.nummer) - 1;
        item = start <= m && m < eintraege ? std::to_string(m) + std::string(g.anker) : std::string();
      }
    }
    if (seitenteil.empty()) {
      z.startRahmen.clear();
      z.mitglied = start;
      return z;
    }
    const Geteilt g = amAnkerTeilen(seitenteil);
    z.anker = std::string(g.anker);
    // An anchor without a number ("#a") is the start page's anchor.
    z.mitglied = !g.nummer.empty() && numerisch(g.nummer) ? start + zahlAusText(g.nummer) - 1 : start;
    if (z.mitglied < start || z.mitglied >= eintraege) {
      z.mitglied = start;
      z.startRahmen.clear();
    }
    return z;
  });
}

}  // namespace pagora

// The viewer's reading of header numbers, and the fields it reads that way.
#include "kopf_pruefen.h"

#include <array>
#include <climits>

namespace pagora {

// Leading and trailing blanks are skipped first, so "  -0012 " reads as -12. A blank between
// digits, as in "1 2", fails.
std::optional<int> ganzzahlLesen(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t ende = text.size();
  while (ende > i && text[ende - 1] == ' ') --ende;
  bool negativ = false;
  if (i < ende && (text[i] == '-' || text[i] == '+')) {
    negativ = text[i] == '-';
    ++i;
  }
  // An empty text, all blanks, or a sign on its own like "+" has no digits and gives nothing.
  if (i == ende) return std::nullopt;
  long long wert = 0;
  for (; i < ende; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    wert = wert * 10 + (c - '0');
    // Accumulation may reach INT_MAX + 1 so that "-2147483648" is accepted. Stopping there also
    // keeps a long run of digits from overflowing `wert`.
    if (wert > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negativ) wert = -wert;
  if (wert > INT_MAX || wert < INT_MIN) return std::nullopt;
  return static_cast<int>(wert);
}

namespace {

std::optional<KopfFeldFehler> keineZahl(const char* feld, const std::string& wert) {
  if (ganzzahlLesen(wert)) return std::nullopt;
  return KopfFeldFehler{feld, wert};
}

}  // namespace

std::optional<KopfFeldFehler> optionsFeldFehler(const TKopfdaten& k) {
  const std::array<std::pair<const char*, const std::string*>, 10> zahlen{{
      {"SpracheAuswahl", &k.SpracheAuswahl},
      {"FensterArt", &k.FensterArt},
      {"LeistenMenue", &k.LeistenMenue},
      {"LeistenNav", &k.LeistenNav},
      {"LeistenStat", &k.LeistenStat},
      {"EinschraenkungenKopieren", &k.EinschraenkungenKopieren},
      {"EinschraenkungenDrucken", &k.EinschraenkungenDrucken},
      {"EinschraenkungenSuchen", &k.EinschraenkungenSuchen},
      {"VolltextsucheAktivieren", &k.VolltextsucheAktivieren},
      {"EinschraenkungenBildSpeichernUnter", &k.EinschraenkungenBildSpeichernUnter},
  }};
  // The fields are checked in this order and the first unreadable one is reported, so a later bad
  // field stays hidden until it comes first.
  for (const auto& [feld, wert] : zahlen) {
    if (auto f = keineZahl(feld, *wert)) return f;
  }
  // The window size is checked only when FensterArt reads as exactly 2. With any other value,
  // blank or odd sizes pass.
  if (ganzzahlLesen(k.FensterArt) == 2) {
    if (auto f = keineZahl("FensterBreite", k.FensterBreite)) return f;
    if (auto f = keineZahl("FensterHoehe", k.FensterHoehe)) return f;
  }
  return std::nullopt;
}

std::optional<KopfFeldFehler> kopfFeldFehler(const TKopfdaten& kopf, std::size_t mitglieder) {
  const std::optional<int> start = ganzzahlLesen(kopf.StartNummer);
  // StartNummer must be between 1 and `mitglieder`, so with zero members every header fails here.
  if (!start || *start < 1 || static_cast<std::size_t>(*start) > mitglieder) {
    return KopfFeldFehler{"StartNummer", kopf.StartNummer};
  }
  return optionsFeldFehler(kopf);
}

}  // namespace pagora

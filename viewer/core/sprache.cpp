// The language table and SprachText with its integrity check.
#include "sprache.h"

#include "codec.h"
#include "feld_zahl.h"
#include "meldung.h"
#include "sprach_daten.h"

namespace pagora {

namespace {

// Tag length; SprachText treats a shorter stored string as missing, and sprachNamen gives it an
// empty caption.
constexpr std::size_t kTagZeichen = 4;

// Pruefzeichen takes a 16-bit resource id; numbers outside it name no text.
bool gueltigeNummer(long long nummer) { return nummer >= 0 && nummer <= 0xFFFF; }

}  // namespace

// map::emplace keeps the first entry when a number comes twice, and laenge lets a text hold NUL
// bytes.
SprachTabelle SprachTabelle::eingebaut() {
  std::map<int, std::string> texte;
  for (std::size_t i = 0; i < kSprachRohAnzahl; ++i) {
    texte.emplace(kSprachRoh[i].nummer, std::string(kSprachRoh[i].gespeichert, kSprachRoh[i].laenge));
  }
  return SprachTabelle(std::move(texte));
}

std::optional<std::string_view> SprachTabelle::gespeichert(int nummer) const {
  const auto it = m_gespeichert.find(nummer);
  if (it == m_gespeichert.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string sprachEintrag(std::string_view text, int nummer) {
  return Pruefzeichen(text, static_cast<std::uint16_t>(nummer)) + std::string(text);
}

Sprache::Sprache(SprachTabelle tabelle) : m_tabelle(std::move(tabelle)) {}

std::string Sprache::SprachText(int n) const {
  // long long keeps a large index from overflowing int; for example n = 29 in language 2 is 2029.
  const long long voll = static_cast<long long>(n) + static_cast<long long>(kSprachSchritt) * sprachIndex();
  const std::optional<std::string_view> s =
      gueltigeNummer(voll) ? m_tabelle.gespeichert(static_cast<int>(voll)) : std::nullopt;
  if (!s || s->size() < kTagZeichen) {
    throw TextDefectFailure("language text " + std::to_string(voll) + " is missing");
  }
  const std::string_view tag = s->substr(0, kTagZeichen);
  const std::string_view text = s->substr(kTagZeichen);
  // The tag is recomputed from the text and the full number, the same pair sprachEintrag builds it
  // from.
  if (tag != Pruefzeichen(text, static_cast<std::uint16_t>(voll))) {
    throw TextDefectFailure("language text " + std::to_string(voll) + " fails its tag");
  }
  return std::string(text);
}

TextLookup Sprache::lookup() const {
  // The lambda holds this and reads the language at each call, so it must not outlive the Sprache
  // and it follows later language changes.
  return [this](int n) { return SprachText(n); };
}

int Sprache::sprachIndex() const { return zahlAusText(m_auswahl); }

void Sprache::spracheAusKopf(const std::string& feld) {
  // The field is parsed before m_auswahl is set, so a field that is no number leaves the language
  // unchanged.
  const int index = bewacht(ViewerLocation::kKopfLesen, [&] { return zahlAusText(feld); });
  const long long voll = static_cast<long long>(kSprachSchritt) * index;
  m_auswahl = feld;
  // A language without text 0 (its menu name), or a negative index, falls back to "00".
  if (!gueltigeNummer(voll) || !m_tabelle.gespeichert(static_cast<int>(voll))) m_auswahl = "00";
}

void Sprache::spracheWaehlen(int index) { m_auswahl = std::to_string(index); }

std::vector<std::string> Sprache::sprachNamen() const {
  std::vector<std::string> namen;
  // Ends at the first language without text 0 or past 0xFFFF, so there are at most 66 captions,
  // for k = 0 … 65000.
  for (int k = 0; gueltigeNummer(k); k += kSprachSchritt) {
    const std::optional<std::string_view> s = m_tabelle.gespeichert(k);
    if (!s) break;
    namen.emplace_back(s->size() > kTagZeichen ? s->substr(kTagZeichen) : std::string_view{});
  }
  return namen;
}

}  // namespace pagora

// Full-text searches of pgx serve.
#include "serve_suche.h"

#include <algorithm>

#include "failure.h"
#include "meldung.h"
#include "volltext_lauf.h"
#include "volltext_suche.h"
#include "zeichensatz.h"

namespace pagora::serve {

// Builds a search run over the searchable pages from stand.startNummer on, each page loaded
// through the store, and polls `abbrechen` before every wait, so a cancel is noticed at most one
// batch of results late; `faeden` 0 still runs on one thread.
std::optional<TrefferListe> suchLauf(const ContainerStand& stand, const QString& text, bool grossKlein,
                                     unsigned faeden, const std::function<bool()>& abbrechen) {
  const MitgliedSpeicher* speicher = stand.speicher.get();
  VolltextSuchLauf lauf(durchsuchbareSeiten(*speicher, stand.startNummer),
                        [speicher](std::size_t n) { return speicher->DateiLaden(n); }, text, grossKlein,
                        std::max(1u, faeden), [] {});
  TrefferListe treffer;
  while (!lauf.fertig()) {
    if (abbrechen()) {
      lauf.abbrechen();
      return std::nullopt;
    }
    lauf.warten();
    for (SuchFund& f : lauf.abholen()) {
      // A damaged page ends the whole search with its message, and the hits gathered so far are
      // dropped.
      if (f.fehler) throw EndeMeldung(*f.fehler);
      if (f.treffer) treffer.push_back(static_cast<std::uint32_t>(f.mitglied));
    }
  }
  // Asked once more after the last batch, so a cancel that comes while the run finishes still
  // yields nothing.
  if (abbrechen()) return std::nullopt;
  // The cache charges a list by its capacity, so spare capacity would count against its bound.
  treffer.shrink_to_fit();
  return treffer;
}

std::string utf8Gekuerzt(const std::string& text, std::size_t grenze) {
  if (text.size() <= grenze) return text;
  std::size_t ende = grenze;
  while (ende > 0 && (static_cast<unsigned char>(text[ende]) & 0xC0) == 0x80) --ende;
  return text.substr(0, ende) + "\xE2\x80\xA6";
}

std::vector<Treffer> trefferMitTiteln(const ContainerStand& stand, const TrefferListe& liste, std::size_t von,
                                      std::size_t anzahl) {
  std::vector<Treffer> seite;
  // A range running past the list is clipped; `von` at or past its end gives an empty page.
  for (std::size_t i = von; i < liste.size() && i < von + anzahl; ++i) {
    const QByteArray bytes = stand.speicher->DateiLaden(liste[i]);
    const std::string titel = titelAusUtf8(utf8Seite(bytes).text).toStdString();
    seite.push_back({liste[i], utf8Gekuerzt(titel, kTitelGrenzeBytes)});
  }
  return seite;
}

SuchCache::Ergebnis SuchCache::finden(const std::string& schluessel) {
  std::lock_guard lock(m_mutex);
  const Ergebnis* e = m_lru.finden(schluessel);
  return e != nullptr ? *e : nullptr;
}

void SuchCache::ablegen(const std::string& schluessel, Ergebnis e) {
  // The list's bytes, the key twice (map and order) and the bookkeeping around them.
  const std::size_t bytes = e->capacity() * sizeof(std::uint32_t) + 2 * schluessel.size() + 160;
  std::lock_guard lock(m_mutex);
  m_lru.ablegen(schluessel, std::move(e), bytes);
}

std::size_t SuchCache::belegt() const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(m_lru.belegt());
}

}  // namespace pagora::serve

// Full-text searches of pgx serve: runs that can be called off, results kept in bounded bytes,
// and the hits of one result page with their titles.
#pragma once

#include <functional>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "serve_bestand.h"
#include "serve_lru.h"
#include "serve_seiten.h"

namespace pagora::serve {

// A title on a result page is cut to this many bytes (at a character's start).
inline constexpr std::size_t kTitelGrenzeBytes = 300;

// The member numbers of a search's hits, in member order.
using TrefferListe = std::vector<std::uint32_t>;

// Runs the viewer's search of `text` over the pages of `stand` on `faeden` threads. Nothing when
// `abbrechen` answers true before the run ends (it is asked whenever results come in).
// Throws EndeMeldung for a damaged page.
std::optional<TrefferListe> suchLauf(const ContainerStand& stand, const QString& text, bool grossKlein,
                                     unsigned faeden, const std::function<bool()>& abbrechen);

// The hits [von, von + anzahl) of `liste` with the titles of their pages, each cut to
// kTitelGrenzeBytes. Throws EndeMeldung for a damaged page.
std::vector<Treffer> trefferMitTiteln(const ContainerStand& stand, const TrefferListe& liste, std::size_t von,
                                      std::size_t anzahl);

// `text` cut to at most `grenze` bytes at the start of a UTF-8 character, with "…" when cut.
std::string utf8Gekuerzt(const std::string& text, std::size_t grenze);

// Search results by key (container version, case flag, text), bounded by the bytes they hold;
// least recently used leave first, and a result larger than a quarter of the bound is not kept.
class SuchCache {
 public:
  using Ergebnis = std::shared_ptr<const TrefferListe>;
  explicit SuchCache(std::size_t grenzeBytes) : m_lru(grenzeBytes) {}

  Ergebnis finden(const std::string& schluessel);
  void ablegen(const std::string& schluessel, Ergebnis e);
  std::size_t belegt() const;

 private:
  mutable std::mutex m_mutex;
  BytesLru<std::string, Ergebnis> m_lru;
};

}  // namespace pagora::serve

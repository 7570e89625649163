// One full-text search over a container's pages, on worker threads, delivered in member order.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "meldung.h"
#include "volltext_suche.h"

namespace pagora {

class MitgliedSpeicher;

// A searchable member and its stored size (which weighs the progress display).
struct SuchSeite {
  std::size_t mitglied = 0;
  std::uint64_t gespeicherteBytes = 0;
};

// Whether a member name ends in .HTM, .HTML, .SHTM or .SHTML (any case).
bool istSeitenName(std::string_view name);

// The searchable members of `speicher`: from `startNummer` to the last member, those whose name
// ends in .HTM, .HTML, .SHTM or .SHTML (any case), in ascending order.
std::vector<SuchSeite> durchsuchbareSeiten(const MitgliedSpeicher& speicher, std::size_t startNummer);

// The outcome for one page, handed out in member order.
struct SuchFund {
  std::size_t mitglied = 0;
  std::uint64_t gespeicherteBytes = 0;
  bool treffer = false;
  QString titel;                  // SeitenTitel, for hits
  QString auszug;                 // for hits: the page's text around the first match (trefferAuszug)
  std::optional<Meldung> fehler;  // the page could not be fetched: the report to show
};

// Runs the search of `text` over `seiten` on `faeden` worker threads (at least one). `laden`
// fetches a member's bytes and may be called from several threads at once; it reports a damaged
// member by throwing EndeMeldung (other Failures become the general report with location 10).
// After the first page that fails, no further page is taken up and nothing after it is handed
// out. `neueFunde` is called from a worker thread whenever results may have become ready; the
// owner then calls abholen() on its own thread.
class VolltextSuchLauf {
 public:
  using Laden = std::function<QByteArray(std::size_t mitglied)>;

  VolltextSuchLauf(std::vector<SuchSeite> seiten, Laden laden, const QString& text,
                   bool grossKlein, unsigned faeden, std::function<void()> neueFunde);
  // Stops the workers and waits for them.
  ~VolltextSuchLauf();
  VolltextSuchLauf(const VolltextSuchLauf&) = delete;
  VolltextSuchLauf& operator=(const VolltextSuchLauf&) = delete;

  // The results that are ready and follow those already handed out, in member order.
  std::vector<SuchFund> abholen();
  // True once every page has been handed out, or a failing page has been.
  bool fertig() const;
  // Stops taking up pages and waits for the workers; nothing more is handed out.
  void abbrechen();
  // Blocks until a result is ready to be handed out or the run is over.
  void warten();

 private:
  void arbeiten();

  std::vector<SuchSeite> m_seiten;
  Laden m_laden;
  SuchMuster m_muster;
  QString m_text;
  std::function<void()> m_neueFunde;

  std::atomic<std::size_t> m_naechste{0};
  std::atomic<bool> m_stopp{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_bereit;
  std::vector<std::optional<SuchFund>> m_funde;
  std::size_t m_abgeholt = 0;
  // Results before this index are all ready; those before m_gemeldetBis have been announced.
  std::size_t m_bereitBis = 0;
  std::size_t m_gemeldetBis = 0;
  std::size_t m_fehlerBei = SIZE_MAX;
  std::chrono::steady_clock::time_point m_letzteMeldung{};
  bool m_fehlerAbgeholt = false;
  bool m_abgebrochen = false;
  std::vector<std::thread> m_faeden;
};

}  // namespace pagora

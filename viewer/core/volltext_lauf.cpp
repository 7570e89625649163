// The full-text search's worker threads and their in-order delivery.
#include "volltext_lauf.h"

#include "dateiarten.h"
#include "failure.h"
#include "mitglied_speicher.h"
#include "treffer_auszug.h"

namespace pagora {

namespace {

// The owner is woken for a batch of ready pages, not for each one: a wake-up per page costs
// about as much as searching a small page. A slow page still shows its forerunners soon.
constexpr std::size_t kBuendelSeiten = 64;
// Checked only when a worker stores a result, so no announcement is made while no page finishes.
constexpr auto kHoechsterVerzug = std::chrono::milliseconds(30);

}  // namespace

// Only the suffix from the last dot is classed, e.g. ".htm" for "a.b.htm"; a name without a dot is
// never a page.
bool istSeitenName(std::string_view name) {
  const std::size_t punkt = name.rfind('.');
  return punkt != std::string_view::npos && dateiartVon(name.substr(punkt)) == Dateiart::Seite;
}

std::vector<SuchSeite> durchsuchbareSeiten(const MitgliedSpeicher& speicher, std::size_t startNummer) {
  std::vector<SuchSeite> seiten;
  const std::size_t anzahl = speicher.mitgliederAnzahl();
  // Member numbers start at 1 and end at anzahl inclusive; a startNummer of 0 is taken as 1.
  for (std::size_t n = std::max<std::size_t>(startNummer, 1); n <= anzahl; ++n) {
    if (istSeitenName(speicher.DateiName(n))) {
      seiten.push_back({n, speicher.gespeicherteGroesse(n)});
    }
  }
  return seiten;
}

VolltextSuchLauf::VolltextSuchLauf(std::vector<SuchSeite> seiten, Laden laden, const QString& text,
                                   bool grossKlein, unsigned faeden,
                                   std::function<void()> neueFunde)
    : m_seiten(std::move(seiten)),
      m_laden(std::move(laden)),
      m_muster(text, grossKlein),
      m_text(text),
      m_neueFunde(std::move(neueFunde)),
      m_funde(m_seiten.size()) {
  // E.g. 8 requested threads and 3 pages give 3 threads, and 0 requested gives 1.
  const unsigned anzahl = std::max(1u, std::min<unsigned>(faeden, static_cast<unsigned>(m_seiten.size())));
  // With no pages m_funde is empty, so fertig() is true at once and no thread starts.
  if (m_seiten.empty()) return;
  for (unsigned i = 0; i < anzahl; ++i) m_faeden.emplace_back([this] { arbeiten(); });
}

VolltextSuchLauf::~VolltextSuchLauf() { abbrechen(); }

void VolltextSuchLauf::arbeiten() {
  for (;;) {
    if (m_stopp.load(std::memory_order_relaxed)) return;
    // fetch_add gives each index to exactly one worker; an index past the end ends that worker.
    const std::size_t i = m_naechste.fetch_add(1);
    if (i >= m_seiten.size()) return;
    SuchFund fund;
    fund.mitglied = m_seiten[i].mitglied;
    fund.gespeicherteBytes = m_seiten[i].gespeicherteBytes;
    try {
      const QByteArray seite = m_laden(fund.mitglied);
      SeitenBefund befund = seitePruefen(m_muster, seite);
      fund.treffer = befund.treffer;
      fund.titel = std::move(befund.titel);
      if (fund.treffer) fund.auszug = trefferAuszug(seite, m_text, m_muster.grossKlein());
    } catch (const EndeMeldung& ende) {
      fund.fehler = ende.meldung();
    } catch (const Failure& failure) {
      fund.fehler = meldungAus(failure, ViewerLocation::kDateiLaden);
    } catch (const std::exception& e) {
      fund.fehler = meldungAus(Failure(e.what()), ViewerLocation::kDateiLaden);
    }
    const bool fehler = fund.fehler.has_value();
    bool melden = false;
    {
      std::lock_guard lock(m_mutex);
      m_funde[i] = std::move(fund);
      if (fehler) m_fehlerBei = std::min(m_fehlerBei, i);
      while (m_bereitBis < m_funde.size() && m_funde[m_bereitBis]) ++m_bereitBis;
      if (m_bereitBis > m_gemeldetBis) {
        const auto jetzt = std::chrono::steady_clock::now();
        // A batch is announced when all results are ready, when a failing page now lies in the
        // ready prefix, after 64 new results, or after the delay.
        melden = m_bereitBis == m_funde.size() || m_bereitBis > m_fehlerBei ||
                 m_bereitBis - m_gemeldetBis >= kBuendelSeiten || jetzt - m_letzteMeldung >= kHoechsterVerzug;
        if (melden) {
          m_gemeldetBis = m_bereitBis;
          m_letzteMeldung = jetzt;
        }
      }
    }
    // Set outside the lock; the other workers finish their current page and then stop.
    if (fehler) m_stopp = true;
    if (melden) {
      m_bereit.notify_all();
      if (m_neueFunde) m_neueFunde();
    }
  }
}

std::vector<SuchFund> VolltextSuchLauf::abholen() {
  std::vector<SuchFund> aus;
  std::lock_guard lock(m_mutex);
  // Once a failing result was handed out or the run was aborted, nothing more is delivered.
  if (m_abgebrochen || m_fehlerAbgeholt) return aus;
  while (m_abgeholt < m_funde.size() && m_funde[m_abgeholt]) {
    SuchFund& fund = *m_funde[m_abgeholt];
    ++m_abgeholt;
    const bool fehler = fund.fehler.has_value();
    aus.push_back(std::move(fund));
    // The slot lies below m_bereitBis, so workers never look at it again and emptying it releases
    // the moved-from result.
    m_funde[m_abgeholt - 1].reset();
    if (fehler) {
      m_fehlerAbgeholt = true;
      break;
    }
  }
  return aus;
}

bool VolltextSuchLauf::fertig() const {
  std::lock_guard lock(m_mutex);
  return m_abgebrochen || m_fehlerAbgeholt || m_abgeholt == m_funde.size();
}

void VolltextSuchLauf::warten() {
  std::unique_lock lock(m_mutex);
  // Only announced results wake the caller; a result that is ready but not yet announced does not.
  m_bereit.wait(lock, [&] {
    return m_abgebrochen || m_fehlerAbgeholt || m_abgeholt == m_funde.size() ||
           m_gemeldetBis > m_abgeholt;
  });
}

void VolltextSuchLauf::abbrechen() {
  m_stopp = true;
  for (std::thread& t : m_faeden) {
    if (t.joinable()) t.join();
  }
  m_faeden.clear();
  {
    std::lock_guard lock(m_mutex);
    // Aborted only when results remain undelivered and no failure was handed out; a second call
    // finds no threads to join.
    m_abgebrochen = m_abgeholt < m_funde.size() && !m_fehlerAbgeholt;
  }
  // Wakes any caller blocked in warten so it sees the end of the run.
  m_bereit.notify_all();
}

}  // namespace pagora

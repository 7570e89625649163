// Worker pool of the output builder.
#include "ausgabe_packerei.h"

#include <unistd.h>

#include <system_error>

#include "failure.h"
#include "member_zip.h"

namespace pagora {

PackAuftrag::~PackAuftrag() = default;

Packerei::Packerei(unsigned threads, std::uint64_t schwelleBytes, std::string tempOrdner,
                   const std::atomic<bool>& abbruch)
    : m_schwelleBytes(schwelleBytes), m_tempOrdner(std::move(tempOrdner)), m_abbruch(abbruch) {
  // libzip's first archive opened here, before any worker can race it.
  libzipVorbereiten();
  if (threads > 1) {
    m_threads.reserve(threads);
    try {
      for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { arbeiten(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for (none at all: packing on the calling thread) still build
      // the same output.
    }
  }
}

Packerei::~Packerei() {
  m_stop = true;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arbeit.clear();
  }
  m_arbeitDa.notify_all();
  for (auto& t : m_threads) t.join();
}

void Packerei::bearbeiten(PackAuftrag& a) {
  const std::function<bool()> abgebrochen = [this] { return m_stop.load() || m_abbruch.load(); };
  try {
    if (a.seite) {
      a.ergebnis = seitePacken(std::move(a.text));
    } else {
      a.ergebnis = dateiPacken(a.pfad, m_schwelleBytes, m_tempOrdner, abgebrochen);
    }
  } catch (const OrtsFehler& f) {
    a.fehler = f;
  } catch (const PackenAbgebrochen&) {
    a.abgebrochen = true;
  } catch (...) {
    a.fehler = OrtsFehler{a.seite ? EditorLocation::kSeiteAnhaengen : EditorLocation::kDateiAnhaengen,
                          std::current_exception()};
  }
  a.text = std::string();
}

void Packerei::arbeiten() {
  for (;;) {
    std::shared_ptr<Stapel> stapel;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_arbeitDa.wait(lock, [this] { return m_stop.load() || !m_arbeit.empty(); });
      if (m_stop) return;
      stapel = std::move(m_arbeit.front());
      m_arbeit.pop_front();
    }
    for (const auto& a : stapel->auftraege) bearbeiten(*a);
    {
      // Let go of the batch while the queue still holds it, so that the writer's thread is the
      // one that frees its members.
      std::lock_guard<std::mutex> lock(m_mutex);
      stapel->fertig.store(true, std::memory_order_release);
      stapel.reset();
    }
    m_fertigGeworden.notify_all();
  }
}

void Packerei::veroeffentlichen() {
  if (!m_sammel) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_offen.push_back(m_sammel);
    m_arbeit.push_back(std::move(m_sammel));
  }
  m_sammel.reset();
  m_arbeitDa.notify_one();
}

bool Packerei::kopfFertig() const {
  return !m_offen.empty() && m_offen.front()->fertig.load(std::memory_order_acquire);
}

void Packerei::kopfSchreiben(const Schreiben& schreiben) {
  std::shared_ptr<Stapel> stapel;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_fertigGeworden.wait(lock, [this] { return m_offen.front()->fertig.load(std::memory_order_acquire); });
    stapel = std::move(m_offen.front());
    m_offen.pop_front();
  }
  m_kostenBytes -= stapel->kostenBytes;
  for (auto& a : stapel->auftraege) {
    schreiben(*a);
    a.reset();
  }
}

void Packerei::einreihen(std::shared_ptr<PackAuftrag> auftrag, const Schreiben& schreiben) {
  if (m_threads.empty()) {
    // Packed and written at once: nothing waits.
    bearbeiten(*auftrag);
    auftrag->fertig = true;
    schreiben(*auftrag);
    return;
  }
  while (m_kostenBytes > 0 && m_kostenBytes + auftrag->kostenBytes > kImFlugBytes) {
    // The oldest pending members may still be in the batch being filled.
    if (m_offen.empty()) veroeffentlichen();
    kopfSchreiben(schreiben);
  }
  if (!m_sammel) m_sammel = std::make_shared<Stapel>();
  m_kostenBytes += auftrag->kostenBytes;
  m_sammel->kostenBytes += auftrag->kostenBytes;
  m_sammel->auftraege.push_back(std::move(auftrag));
  if (m_sammel->auftraege.size() >= kStapelMitglieder || m_sammel->kostenBytes >= kStapelBytes) {
    veroeffentlichen();
  }
  while (kopfFertig()) kopfSchreiben(schreiben);
}

void Packerei::alleSchreiben(const Schreiben& schreiben) {
  veroeffentlichen();
  while (!m_offen.empty()) kopfSchreiben(schreiben);
}

}  // namespace pagora

// Packs members on worker threads while the build writes them strictly in member order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ausgabe_packen.h"
#include "sammler.h"

namespace pagora {

// Bytes of pending members (their content and archive) held in memory at most, beyond the one
// member that is always let through.
inline constexpr std::uint64_t kImFlugBytes = 48ull << 20;

// Members go to the workers in batches of this many (or of this many bytes): a site of small
// pages would otherwise cost two hand-offs between threads per page, more than packing one.
inline constexpr std::size_t kStapelMitglieder = 32;
inline constexpr std::uint64_t kStapelBytes = 4ull << 20;

// One member on its way into the output.
struct PackAuftrag {
  bool seite = false;        // a page text (`text`) rather than a file (`pfad`)
  std::string pfad;          // the member's path; empty for an empty member 1
  std::string text;          // the page text, until packed
  std::uint64_t kostenBytes = 0;
  // Set by the packer:
  bool fertig = false;
  bool abgebrochen = false;  // the build stopped while it was packed
  GepacktesMitglied ergebnis;
  OrtsFehler fehler;         // `fehler.fehler` set when packing failed

  ~PackAuftrag();
};

class Packerei {
 public:
  using Schreiben = std::function<void(PackAuftrag&)>;

  // `threads` workers (1: packing happens on the calling thread). Large files are streamed through
  // temporary files in the folder `tempOrdner`. `abbruch` is the build's Cancel.
  Packerei(unsigned threads, std::uint64_t schwelleBytes, std::string tempOrdner,
           const std::atomic<bool>& abbruch);
  ~Packerei();  // stops the workers, drops every pending member
  Packerei(const Packerei&) = delete;
  Packerei& operator=(const Packerei&) = delete;

  // Queues the next member. While the pending members would exceed kImFlugBytes with it, first
  // waits for the oldest and hands it to `schreiben`; then hands over every member already packed
  // at the head. Members reach the workers in batches (kStapelMitglieder). Exceptions of
  // `schreiben` pass through.
  void einreihen(std::shared_ptr<PackAuftrag> auftrag, const Schreiben& schreiben);

  // Waits for every pending member and hands each to `schreiben` in order.
  void alleSchreiben(const Schreiben& schreiben);

 private:
  // Members handed to one worker at once, in member order.
  struct Stapel {
    std::vector<std::shared_ptr<PackAuftrag>> auftraege;
    std::uint64_t kostenBytes = 0;
    std::atomic<bool> fertig{false};
  };

  void arbeiten();
  void bearbeiten(PackAuftrag& auftrag);
  // Hands the batch being filled to the workers.
  void veroeffentlichen();
  bool kopfFertig() const;
  void kopfSchreiben(const Schreiben& schreiben);

  std::uint64_t m_schwelleBytes;
  std::string m_tempOrdner;
  const std::atomic<bool>& m_abbruch;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::condition_variable m_arbeitDa;
  std::condition_variable m_fertigGeworden;
  std::deque<std::shared_ptr<Stapel>> m_arbeit;  // not yet taken by a worker
  // Every handed-out batch not yet written, in member order; only the building thread uses it.
  std::deque<std::shared_ptr<Stapel>> m_offen;
  std::shared_ptr<Stapel> m_sammel;  // being filled, not yet handed out
  std::uint64_t m_kostenBytes = 0;   // of every pending member (building thread only)
  std::vector<std::thread> m_threads;
};

}  // namespace pagora

// The viewer's member store: the opened container, its member table and fetching members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "header.h"
#include "member_table.h"

namespace pagora {

class ContainerReader;

// Members that declare more than this are never held whole in memory: DateiLaden refuses them as
// damage, and the page view receives them through a device that inflates them as it reads.
inline constexpr std::uint64_t kGanzGrenzeBytes = std::uint64_t{256} << 20;

// MarkeSuchen for the viewer: the offset just past the marker, or nothing (no marker, file not
// readable, not a regular file). Throws EndeMeldung (general report, location 7) on a read error.
std::optional<std::uint64_t> markeSuchenBewacht(const std::filesystem::path& datei, std::uint64_t ab = 0);

// One opened container: Quelldatei, the decoded header and the member lists DateiPositionen,
// DateiNamen, DateiPruefsummen. Every failure leaves as EndeMeldung with the report the viewer
// shows for it.
class MitgliedSpeicher {
 public:
  // KopfLesen of the container in `quelldatei` behind `markenEnde`. Throws EndeMeldung:
  // KeineDateiAnzeigen (format type not "A"), VersionFehlerAnzeigen (unknown version),
  // DefektAnzeigen (cannot open, checksum), general report location 8 (anything else).
  MitgliedSpeicher(std::filesystem::path quelldatei, std::uint64_t markenEnde);
  ~MitgliedSpeicher();
  MitgliedSpeicher(const MitgliedSpeicher&) = delete;
  MitgliedSpeicher& operator=(const MitgliedSpeicher&) = delete;

  const std::filesystem::path& quelldatei() const noexcept { return m_quelldatei; }
  // The container's folder as an absolute path ending in "/": where references to files
  // outside the container resolve.
  QString ordner() const;
  const TKopfdaten& kopf() const noexcept;
  // The container reader underneath, for those that stream members or read archives themselves.
  const ContainerReader& reader() const noexcept { return *m_reader; }

  // VerzeichnisLesen. Throws EndeMeldung: DefektAnzeigen (cannot read, checksum, offsets that do
  // not fit the file, a table start that is no number), general report location 12 (a table end
  // that is no number, anything else).
  void VerzeichnisLesen();

  // Number of members (the member table's entries without the end entry).
  std::size_t mitgliederAnzahl() const noexcept;
  // Entries of the member table, the end entry included.
  std::size_t tabellenEintraege() const noexcept { return mitgliederAnzahl() + 1; }

  // DateiNamen[n − 1]: the stored upper-case name of member n; n = members + 1 gives the end
  // entry's "STOP". Throws RangeFailure for other n (callers guard it with their location).
  // A view into the member table, valid while this store lives.
  std::string_view DateiName(std::size_t n) const;
  // DateiNamen: the member table, whose names are every stored name in table order, the end
  // entry's last (the reader's own table: a million names are not copied again).
  const Verzeichnis& DateiNamen() const noexcept;

  // Member n's stored size: the next member's start offset minus its own; 0 for other n.
  std::uint64_t gespeicherteGroesse(std::size_t n) const noexcept;

  // DateiLaden: member n's file bytes. Throws EndeMeldung: DefektAnzeigen (bytes cannot be read,
  // checksum, archive without its entry), general report location 9 (archive cannot be
  // unpacked) or 10 (n not a member, anything else).
  // Members that declare more than kGanzGrenzeBytes are refused with DefektAnzeigen.
  QByteArray DateiLaden(std::size_t n) const;

  // Streams member n's file into `schreiben` block by block, in bounded memory whatever its size:
  // the member's checksum is checked first, the entry's CRC-32 and size at the end. `schreiben`
  // answers false when it could not write a block; then this answers false at once. Throws
  // EndeMeldung as DateiLaden, with DefektAnzeigen also for damage found while streaming.
  bool DateiStreamen(std::size_t n, const std::function<bool(std::string_view)>& schreiben) const;

  // Whether member n declares more than kGanzGrenzeBytes (read from its archive's directory
  // alone). Throws EndeMeldung as DateiLaden (location 10).
  bool istGross(std::size_t n) const;

  // A device that inflates member n as it is read, for the page view; the member's checksum is
  // checked first (in blocks). `beiSchaden` runs once when the member turns out damaged while
  // it is read. Throws EndeMeldung as DateiLaden.
  QIODevice* stromGeraet(std::size_t n, std::function<void()> beiSchaden) const;

 private:
  std::filesystem::path m_quelldatei;
  std::unique_ptr<ContainerReader> m_reader;
};

}  // namespace pagora

// Reading positions per container, in the settings.
#include "lese_stand.h"

#include <QCryptographicHash>
#include <QSettings>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "header.h"
#include "mitglied_speicher.h"

namespace pagora {

namespace {

// The settings group holding one subgroup per container key.
const QString kGruppe = QStringLiteral("Viewer/ReadingPositions");

}  // namespace

QString leseStandSchluessel(const MitgliedSpeicher& speicher) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // The header checksum goes in first, so equal member lists of different containers give
  // different keys.
  hash.addData(QByteArray::fromStdString(speicher.kopf().Pruefsumme));
  // Name, decimal stored size and bar of every member, gathered into one block and hashed a
  // block at a time: a million members cost no allocation each.
  std::array<char, 64 * 1024> block;
  // voll counts the bytes waiting in the block.
  std::size_t voll = 0;
  const auto abgeben = [&] {
    hash.addData(QByteArrayView(block.data(), static_cast<qsizetype>(voll)));
    voll = 0;
  };
  // Room for the decimal size (to_chars is given 20 characters) plus the bar.
  constexpr std::size_t kZahlUndStrich = 21;
  for (std::size_t n = 1; n <= speicher.mitgliederAnzahl(); ++n) {
    const std::string_view name = speicher.DateiName(n);
    // The block is flushed before a name and its number would overflow it.
    if (voll + name.size() + kZahlUndStrich > block.size()) abgeben();
    // A name too long for an empty block is hashed directly. The block is empty then, so its
    // number and bar still fit.
    if (name.size() + kZahlUndStrich > block.size()) {
      hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    } else {
      std::copy(name.begin(), name.end(), block.begin() + static_cast<std::ptrdiff_t>(voll));
      voll += name.size();
    }
    char* const zahl = block.data() + voll;
    voll += static_cast<std::size_t>(
        std::to_chars(zahl, zahl + 20, speicher.gespeicherteGroesse(n)).ptr - zahl);
    block[voll++] = '|';
  }
  abgeben();
  // The key is the 40-character hex SHA-1.
  return QString::fromLatin1(hash.result().toHex());
}

// Only a trimmed "1" forbids remembering; any other value allows it.
bool leseStandErlaubt(const TKopfdaten& kopf) { return getrimmt(kopf.PasswortStartAktiv) != "1"; }

bool fensterStandErlaubt(const TKopfdaten& kopf) {
  const std::string_view art = getrimmt(kopf.FensterArt);
  return art == "0" || (art == "2" && getrimmt(kopf.FensterFixiert) == "1");
}

std::optional<LeseStand> LeseStaende::laden(const QString& schluessel) const {
  const QString pfad = kGruppe + QLatin1Char('/') + schluessel + QLatin1Char('/');
  const QString seite = m_einstellungen.value(pfad + QStringLiteral("page")).toString();
  // Only a stored member link starting with "?" counts as a position; anything else gives no
  // position.
  if (seite.isEmpty() || !seite.startsWith(QLatin1Char('?'))) return std::nullopt;
  LeseStand stand;
  stand.seite = seite.toStdString();
  bool ok = false;
  const double zoom = m_einstellungen.value(pfad + QStringLiteral("zoom"), 1.0).toDouble(&ok);
  // An unreadable zoom gives 1.0; 7.0 is clamped to 5.0 and 0.1 to 0.25.
  stand.zoom = ok ? std::clamp(zoom, 0.25, 5.0) : 1.0;
  const QPoint rollen = m_einstellungen.value(pfad + QStringLiteral("scroll")).toPoint();
  // Settings edited by hand may hold anything; a position is never negative.
  stand.rollen = QPoint(std::max(0, rollen.x()), std::max(0, rollen.y()));
  stand.fenster = m_einstellungen.value(pfad + QStringLiteral("window")).toRect();
  return stand;
}

void LeseStaende::merken(const QString& schluessel, const LeseStand& stand, const QDateTime& zeit) {
  m_einstellungen.beginGroup(kGruppe);
  m_einstellungen.beginGroup(schluessel);
  m_einstellungen.setValue(QStringLiteral("page"), QString::fromStdString(stand.seite));
  m_einstellungen.setValue(QStringLiteral("zoom"), stand.zoom);
  m_einstellungen.setValue(QStringLiteral("scroll"), stand.rollen);
  if (stand.fenster.isValid()) {
    m_einstellungen.setValue(QStringLiteral("window"), stand.fenster);
  } else {
    // An invalid window removes an older stored one, so a stale geometry is not restored.
    m_einstellungen.remove(QStringLiteral("window"));
  }
  // Stored in UTC, so the least-recently-left order does not depend on the time zone.
  m_einstellungen.setValue(QStringLiteral("left"), zeit.toUTC());
  // Back at the group level, childGroups lists every container key.
  m_einstellungen.endGroup();
  // The oldest go beyond the limit.
  std::vector<std::pair<QDateTime, QString>> alle;
  for (const QString& s : m_einstellungen.childGroups()) {
    alle.emplace_back(m_einstellungen.value(s + QStringLiteral("/left")).toDateTime(), s);
  }
  if (alle.size() > static_cast<std::size_t>(kHoechstens)) {
    // Sorted by leave time (then key), oldest first.
    std::sort(alle.begin(), alle.end());
    // With 53 containers, the three oldest (i = 0..2) are removed, leaving 50.
    for (std::size_t i = 0; i + kHoechstens < alle.size(); ++i) m_einstellungen.remove(alle[i].second);
  }
  m_einstellungen.endGroup();
}

}  // namespace pagora

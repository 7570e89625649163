// Where the reader left a container: its page, scroll position, zoom and window, kept in the
// settings.
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

class QSettings;

namespace pagora {

class MitgliedSpeicher;
struct TKopfdaten;

struct LeseStand {
  std::string seite;  // the page's link: "?N", or "?N#anchor"
  double zoom = 1.0;
  QRect fenster;      // the window's restored geometry; empty when it is not remembered
  QPoint rollen;      // the page's scroll position in CSS pixels (the same at every zoom)
};

// The key of a container's reading position: the SHA-1 (hex) of its header checksum and of
// every member's name and stored size, so that a rebuilt container with other pages starts
// afresh.
QString leseStandSchluessel(const MitgliedSpeicher& speicher);

// Nothing is remembered of a container with a start password.
bool leseStandErlaubt(const TKopfdaten& kopf);
// The window's size and place are remembered only where the header leaves them to the reader: a
// standard window, or a special size that stays resizable.
bool fensterStandErlaubt(const TKopfdaten& kopf);

// The reading positions in `einstellungen` (group "Viewer/ReadingPositions"), at most
// kHoechstens containers: the least recently left go first.
class LeseStaende {
 public:
  static constexpr int kHoechstens = 50;

  explicit LeseStaende(QSettings& einstellungen) : m_einstellungen(einstellungen) {}

  std::optional<LeseStand> laden(const QString& schluessel) const;
  // Keeps `stand` for `schluessel`, left at `zeit`.
  void merken(const QString& schluessel, const LeseStand& stand, const QDateTime& zeit);

 private:
  QSettings& m_einstellungen;
};

}  // namespace pagora

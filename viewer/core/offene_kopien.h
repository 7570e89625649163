// OffeneKopien: the temporary copies of opened downloads that the viewer deletes when it ends.
#pragma once

#include <QString>
#include <QStringList>

namespace pagora {

// The list of temporary files written for the desktop (opened downloads); owned by the viewer's
// run and emptied by the closing clean-up.
class OffeneKopien {
 public:
  // Notes a temporary file to delete at the end.
  void hinzufuegen(const QString& pfad) { m_pfade.append(pfad); }
  const QStringList& pfade() const noexcept { return m_pfade; }

  // Deletes every listed file, ignoring failures (a file already gone, one still open
  // elsewhere), and empties the list.
  void alleLoeschen() noexcept;

 private:
  QStringList m_pfade;
};

}  // namespace pagora

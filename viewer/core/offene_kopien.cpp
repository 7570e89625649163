// OffeneKopien: deleting the temporary copies at the end.
#include "offene_kopien.h"

#include <QFile>

namespace pagora {

void OffeneKopien::alleLoeschen() noexcept {
  for (const QString& pfad : std::as_const(m_pfade)) {
    QFile::remove(pfad);  // a copy that cannot go stays; the end goes on
  }
  m_pfade.clear();
}

}  // namespace pagora

// The run's private folder for temporary copies.
#include "temp_ordner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pagora {

TempOrdner::TempOrdner(QString basis) : m_basis(std::move(basis)) {}

TempOrdner::~TempOrdner() { entfernen(); }

QString TempOrdner::pfad() {
  if (!m_ordner) {
    const QString basis = m_basis.isEmpty() ? QDir::tempPath() : m_basis;
    // QTemporaryDir makes the folder with mode 0700 under a random name.
    auto ordner = std::make_unique<QTemporaryDir>(QDir(basis).filePath(QStringLiteral("pagorun-XXXXXX")));
    if (!ordner->isValid()) {
      return QString();
    }
    ordner->setAutoRemove(true);
    // Owner only, whatever the umask did.
    QFile::setPermissions(ordner->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_ordner = std::move(ordner);
  }
  QString p = m_ordner->path();
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

bool TempOrdner::angelegt() const noexcept { return m_ordner != nullptr; }

void TempOrdner::entfernen() noexcept {
  if (m_ordner) {
    m_ordner->remove();  // a copy another program holds open on another system may stay
    m_ordner.reset();
  }
}

}  // namespace pagora

// The run's private folder for temporary copies.
#include "temp_ordner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagora {

namespace {

constexpr char kSperrDatei[] = ".lock";

// Opens `pfad` (made if missing) and takes the exclusive lock without waiting; the descriptor,
// or -1 when the file cannot be opened or someone else holds the lock.
int sperren(const QString& pfad, bool anlegen) {
  const QByteArray name = QFile::encodeName(pfad);
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (anlegen ? O_CREAT : 0);
  const int fd = ::open(name.constData(), flags, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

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
    m_sperre = sperren(QDir(ordner->path()).filePath(QLatin1String(kSperrDatei)), true);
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
  sperreLoesen();
}

void TempOrdner::sperreLoesen() noexcept {
  if (m_sperre >= 0) {
    ::close(m_sperre);
    m_sperre = -1;
  }
}

int TempOrdner::verwaisteEntfernen(const QString& basis) noexcept {
  try {
    const QDir ordner(basis.isEmpty() ? QDir::tempPath() : basis);
    static const QRegularExpression muster(QStringLiteral("^pagorun-[A-Za-z0-9]{6}$"));
    int entfernt = 0;
    for (const QString& name : ordner.entryList({QStringLiteral("pagorun-*")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (!muster.match(name).hasMatch()) continue;
      const QString pfad = ordner.filePath(name);
      struct stat info {};
      // lstat: a link of that name is nobody's folder; another user's folder is not ours to judge.
      if (::lstat(QFile::encodeName(pfad).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
          info.st_uid != ::getuid()) {
        continue;
      }
      const QString sperrPfad = QDir(pfad).filePath(QLatin1String(kSperrDatei));
      // Without its lock file a folder cannot be judged: one being made, or another program's.
      const int fd = sperren(sperrPfad, false);
      if (fd < 0) continue;  // no lock file, or its run is alive
      // Held while the folder goes, so that no run of the same name can start using it.
      if (QDir(pfad).removeRecursively()) ++entfernt;
      ::close(fd);
    }
    return entfernt;
  } catch (...) {
    return 0;
  }
}

}  // namespace pagora

// Files written whole or not at all, and hidden temporaries held by a lock.
#include "ganze_datei.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "failure.h"

namespace pagora {
namespace {

constexpr std::string_view kPraefix = ".pagora-";
constexpr std::size_t kZufallsLaenge = 12;

// The process's file-mode mask, read without changing it (umask() would have to set it for a
// moment, which races with other threads creating files).
mode_t aktuelleUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  unsigned mask = 022;
  if (status != nullptr) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    }
    std::fclose(status);
  }
  return static_cast<mode_t>(mask);
}

bool istZufallsZeichen(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string zufallsEndung() {
  static constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 zufall{std::random_device{}()};
  std::uniform_int_distribution<int> wahl(0, sizeof kZeichen - 2);
  std::string s;
  for (std::size_t i = 0; i < kZufallsLaenge; ++i) s += kZeichen[wahl(zufall)];
  return s;
}

std::string tempName(std::string_view art) {
  return std::string(kPraefix) + std::string(art) + std::to_string(::getpid()) + "-" + zufallsEndung();
}

int sperren(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Creates and locks a new temporary in `ordner`; its path goes to `pfad`. A clean-up may lock and
// remove the file between its creation and our lock: then it has no name left, and another is
// made.
int tempAnlegen(const std::filesystem::path& ordner, std::string_view art, std::string& pfad) {
  for (int versuch = 0;; ++versuch) {
    const std::string name = (ordner / tempName(art)).string();
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST && versuch < 100) continue;
      return -1;
    }
    struct stat st {};
    if (sperren(fd) != 0 || ::fstat(fd, &st) != 0) {
      const int err = errno;
      ::unlink(name.c_str());
      ::close(fd);
      errno = err;
      return -1;
    }
    if (st.st_nlink > 0) {
      pfad = name;
      return fd;
    }
    ::close(fd);
    if (versuch >= 100) {
      errno = EAGAIN;
      return -1;
    }
  }
}

bool gleicheDatei(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool istTempName(std::string_view name) {
  if (name.substr(0, kPraefix.size()) != kPraefix) return false;
  name.remove_prefix(kPraefix.size());
  if (name.substr(0, 2) == "m-") name.remove_prefix(2);
  std::size_t ziffern = 0;
  while (ziffern < name.size() && name[ziffern] >= '0' && name[ziffern] <= '9') ++ziffern;
  if (ziffern == 0 || ziffern > 10 || ziffern >= name.size() || name[ziffern] != '-') return false;
  name.remove_prefix(ziffern + 1);
  if (name.size() != kZufallsLaenge) return false;
  for (const char c : name) {
    if (!istZufallsZeichen(c)) return false;
  }
  return true;
}

void verwaisteTempsEntfernen(const std::filesystem::path& ordner) noexcept {
  DIR* dir = ::opendir(ordner.empty() ? "." : ordner.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (!istTempName(e->d_name)) continue;
    // Without following links and without blocking on a pipe that merely bears the name.
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat offen {};
    struct stat benannt {};
    // A build that still runs holds its temporaries locked, wherever its process lives; files
    // of other users are theirs to clear.
    if (::fstat(fd, &offen) == 0 && S_ISREG(offen.st_mode) && offen.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, e->d_name, &benannt, AT_SYMLINK_NOFOLLOW) == 0 && gleicheDatei(offen, benannt)) {
      ::unlinkat(dirFd, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(dir);
}

TempDatei::TempDatei(const std::filesystem::path& ordner, std::string_view art) {
  m_fd = tempAnlegen(ordner.empty() ? std::filesystem::path(".") : ordner, art, m_pfad);
  if (m_fd < 0) throw IoFailure::fromErrno(errno, (ordner / (std::string(kPraefix) + std::string(art))).string());
}

TempDatei::~TempDatei() {
  // Unlinked while still locked, so that no clean-up can mistake a new file of that name.
  ::unlink(m_pfad.c_str());
  ::close(m_fd);
}

GanzeDatei::GanzeDatei(std::filesystem::path ziel, mode_t modus, FremdesZiel fremd) : m_ziel(std::move(ziel)) {
  std::error_code ec;
  // A symbolic link is written where it points, as other programs do; renaming over the link
  // would leave its target untouched.
  if (std::filesystem::is_symlink(m_ziel, ec)) {
    const std::filesystem::path aufgeloest = std::filesystem::weakly_canonical(m_ziel, ec);
    if (!ec) m_ziel = aufgeloest;
  }
  struct stat st {};
  // A folder is refused where the name is taken, as always.
  if (::stat(m_ziel.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    if (fremd == FremdesZiel::Ablehnen) {
      throw IoFailure(EINVAL, "Not a regular file (a device, a pipe or a socket), so it is not replaced: " +
                                  m_ziel.string());
    }
    // Waits, as the shell's redirection does, for a pipe's reader.
    do {
      m_fd = ::open(m_ziel.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) throw IoFailure::fromErrno(errno, m_ziel.string());
    m_direkt = true;
    return;
  }
  m_ordner = m_ziel.has_parent_path() ? m_ziel.parent_path() : std::filesystem::path(".");
  verwaisteTempsEntfernen(m_ordner);
  m_fd = ::open(m_ordner.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, modus);
  if (m_fd >= 0) {
    // Held from the start: the file gets a hidden name for a moment before it takes its own.
    if (sperren(m_fd) != 0) {
      const int err = errno;
      verwerfen();
      throw IoFailure::fromErrno(err, m_ziel.string());
    }
    return;
  }
  // Not every file system has nameless files.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw IoFailure::fromErrno(errno, m_ziel.string());
  }
  m_fd = tempAnlegen(m_ordner, {}, m_tempName);
  if (m_fd < 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  // Created 0600; give the file the mode a new file of its kind would have.
  if (::fchmod(m_fd, modus & ~aktuelleUmask()) != 0) {
    const int err = errno;
    verwerfen();
    throw IoFailure::fromErrno(err, m_ziel.string());
  }
}

GanzeDatei::~GanzeDatei() { verwerfen(); }

void GanzeDatei::schreiben(std::string_view bytes, std::size_t* geschrieben) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  if (geschrieben != nullptr) *geschrieben = 0;
  while (size > 0) {
    const ssize_t n = ::write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, m_ziel.string());
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    if (geschrieben != nullptr) *geschrieben += static_cast<std::size_t>(n);
  }
}

void GanzeDatei::schreibenBei(std::string_view bytes, std::uint64_t offset) {
  if (m_direkt) throw IoFailure::fromErrno(ESPIPE, m_ziel.string());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, m_ziel.string());
    }
    done += static_cast<std::size_t>(n);
  }
}

void GanzeDatei::festschreiben(bool sichern) {
  if (m_direkt) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
    return;
  }
  if (sichern && ::fsync(m_fd) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  if (m_tempName.empty()) {
    // A nameless file gets a hidden name of its own first: linking cannot replace a file, renaming can.
    const std::string selbst = "/proc/self/fd/" + std::to_string(m_fd);
    for (int versuch = 0;; ++versuch) {
      const std::string name = (m_ordner / tempName({})).string();
      if (::linkat(AT_FDCWD, selbst.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_tempName = name;
        break;
      }
      if (errno != EEXIST || versuch > 100) throw IoFailure::fromErrno(errno, m_ziel.string());
    }
  }
  // Something other than a regular file may have taken the name meanwhile: never rename over it.
  // Where nothing is, nothing may appear in between.
  struct stat st {};
  if (::lstat(m_ziel.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw IoFailure::fromErrno(EISDIR, m_ziel.string());
    if (!S_ISREG(st.st_mode)) {
      throw IoFailure(EINVAL, "Not a regular file (a device, a pipe or a socket), so it is not replaced: " +
                                  m_ziel.string());
    }
    if (::rename(m_tempName.c_str(), m_ziel.c_str()) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  } else if (::renameat2(AT_FDCWD, m_tempName.c_str(), AT_FDCWD, m_ziel.c_str(), RENAME_NOREPLACE) != 0) {
    // File systems without RENAME_NOREPLACE: the target was absent a moment ago.
    if (errno != EINVAL || ::rename(m_tempName.c_str(), m_ziel.c_str()) != 0) {
      throw IoFailure::fromErrno(errno, m_ziel.string());
    }
  }
  m_tempName.clear();
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
}

void GanzeDatei::verwerfen() noexcept {
  // The name goes first, while the lock still holds it.
  if (!m_tempName.empty()) {
    ::unlink(m_tempName.c_str());
    m_tempName.clear();
  }
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

}  // namespace pagora

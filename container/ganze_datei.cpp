// Files written whole or not at all.
#include "ganze_datei.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "failure.h"

namespace pagora {
namespace {

constexpr std::string_view kPraefix = ".pagora-";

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

std::string zufallsEndung() {
  static constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 zufall{std::random_device{}()};
  std::uniform_int_distribution<int> wahl(0, sizeof kZeichen - 2);
  std::string s;
  for (int i = 0; i < 6; ++i) s += kZeichen[wahl(zufall)];
  return s;
}

// The process id in a temporary's name, or 0 when the name is not one of ours.
pid_t prozessImNamen(std::string_view name) {
  if (name.substr(0, kPraefix.size()) != kPraefix) return 0;
  name.remove_prefix(kPraefix.size());
  if (name.substr(0, 2) == "m-") name.remove_prefix(2);
  pid_t pid = 0;
  std::size_t i = 0;
  while (i < name.size() && i < 9 && name[i] >= '0' && name[i] <= '9') {
    pid = pid * 10 + (name[i] - '0');
    ++i;
  }
  if (i == 0 || i >= name.size() || name[i] != '-') return 0;
  return pid;
}

}  // namespace

std::string tempPraefix(std::string_view art) {
  return std::string(kPraefix) + std::string(art) + std::to_string(::getpid()) + "-";
}

void verwaisteTempsEntfernen(const std::filesystem::path& ordner) noexcept {
  DIR* dir = ::opendir(ordner.empty() ? "." : ordner.c_str());
  if (dir == nullptr) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const pid_t pid = prozessImNamen(e->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that still runs (or one of another user) keeps its files.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(dir);
}

GanzeDatei::GanzeDatei(std::filesystem::path ziel, mode_t modus) : m_ziel(std::move(ziel)) {
  m_ordner = m_ziel.has_parent_path() ? m_ziel.parent_path() : std::filesystem::path(".");
  verwaisteTempsEntfernen(m_ordner);
  m_fd = ::open(m_ordner.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, modus);
  if (m_fd >= 0) return;
  // Not every file system has nameless files.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw IoFailure::fromErrno(errno, m_ziel.string());
  }
  std::string muster = (m_ordner / (tempPraefix() + "XXXXXX")).string();
  m_fd = ::mkstemp(muster.data());
  if (m_fd < 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  m_tempName = muster;
  // mkstemp creates 0600; give the file the mode a new file of its kind would have.
  if (::fchmod(m_fd, modus & ~aktuelleUmask()) != 0) {
    const int err = errno;
    verwerfen();
    throw IoFailure::fromErrno(err, m_ziel.string());
  }
}

GanzeDatei::~GanzeDatei() { verwerfen(); }

void GanzeDatei::schreiben(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(m_fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, m_ziel.string());
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void GanzeDatei::schreibenBei(std::string_view bytes, std::uint64_t offset) {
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
  if (sichern && ::fsync(m_fd) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  if (m_tempName.empty()) {
    // A nameless file gets a hidden name of its own first: linking cannot replace a file, renaming can.
    const std::string selbst = "/proc/self/fd/" + std::to_string(m_fd);
    for (int versuch = 0;; ++versuch) {
      const std::string name = (m_ordner / (tempPraefix() + zufallsEndung())).string();
      if (::linkat(AT_FDCWD, selbst.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        m_tempName = name;
        break;
      }
      if (errno != EEXIST || versuch > 100) throw IoFailure::fromErrno(errno, m_ziel.string());
    }
  }
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  if (::rename(m_tempName.c_str(), m_ziel.c_str()) != 0) throw IoFailure::fromErrno(errno, m_ziel.string());
  m_tempName.clear();
}

void GanzeDatei::verwerfen() noexcept {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_tempName.empty()) {
    ::unlink(m_tempName.c_str());
    m_tempName.clear();
  }
}

}  // namespace pagora

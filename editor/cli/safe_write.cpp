// Writing a file whole or not at all: a temporary file beside the target, renamed when complete.
#include "safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "failure.h"

namespace pagora {

namespace {

// Removes the temporary file unless it was renamed.
class TempFile {
 public:
  // mkstemp replaces the trailing XXXXXX of m_path in place, so path() names the file actually
  // created; when creation fails, the error names the pattern.
  explicit TempFile(std::string pattern) : m_path(std::move(pattern)) {
    m_fd = ::mkstemp(m_path.data());
    if (m_fd < 0) throw IoFailure::fromErrno(errno, m_path);
  }
  // Closes only when closeFile has not run, and unlinks unless renamed() was called, so an
  // exception anywhere before the rename leaves no temporary file behind.
  ~TempFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_renamed) ::unlink(m_path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return m_fd; }
  const std::string& path() const { return m_path; }
  // m_fd is cleared before close, so the destructor never closes the descriptor a second time,
  // even when this close fails.
  void closeFile(const std::string& what) {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) throw IoFailure::fromErrno(errno, what);
  }
  void renamed() { m_renamed = true; }

 private:
  std::string m_path;
  int m_fd = -1;
  bool m_renamed = false;
};

// The umask can only be read by setting it, so it is set to 0 and put back at once.
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::string what = target.string();
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file lives in the target's own folder, so the later rename stays within one file
  // system; "out/a.pgx" gives "out/.a.pgx.pgx-XXXXXX".
  TempFile temp((folder / ("." + target.filename().string() + ".pgx-XXXXXX")).string());

  const char* data = bytes.data();
  std::size_t left = bytes.size();
  // write may take fewer bytes than asked, so the loop goes on until none are left; a write
  // interrupted by a signal is retried.
  while (left > 0) {
    const ssize_t written = ::write(temp.fd(), data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, what);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // mkstemp creates the file with mode 0600; this gives it the mode an ordinary create with 0666
  // would.
  if (::fchmod(temp.fd(), 0666 & ~currentUmask()) != 0) throw IoFailure::fromErrno(errno, what);
  // The bytes reach the disk before the name points at them, so a crash leaves either the old
  // target or the complete new one.
  if (::fsync(temp.fd()) != 0) throw IoFailure::fromErrno(errno, what);
  temp.closeFile(what);
  if (::rename(temp.path().c_str(), what.c_str()) != 0) throw IoFailure::fromErrno(errno, what);
  // Only now may the destructor keep the file.
  temp.renamed();
}

}  // namespace pagora

// Streaming container writer.
#include "writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codec.h"
#include "failure.h"

namespace pagora {
namespace {

// The marker is assembled at run time so that its five bytes never stand together in a
// program file that may become the front of an executable output.
std::string markerBytes() {
  std::string m;
  m += '*';
  m += 'M';
  m += '2';
  m += 'E';
  m += '*';
  return m;
}

void writeAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, path.string());
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void pwriteAll(int fd, std::string_view bytes, std::uint64_t offset, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoFailure::fromErrno(errno, path.string());
    }
    done += static_cast<std::size_t>(n);
  }
}

std::string zehnStellen(std::uint64_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%010llu", static_cast<unsigned long long>(value));
  return buf;
}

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

}  // namespace

ContainerWriter::ContainerWriter(std::filesystem::path output, bool executable)
    : m_output(std::move(output)) {
  // An output that is a symbolic link is written where the link points, as other programs do;
  // renaming over the link itself would leave its target untouched.
  std::error_code ec;
  if (std::filesystem::is_symlink(m_output, ec)) {
    const std::filesystem::path ziel = std::filesystem::weakly_canonical(m_output, ec);
    if (!ec) m_output = ziel;
  }
  const std::filesystem::path folder =
      m_output.has_parent_path() ? m_output.parent_path() : std::filesystem::path(".");
  // A short fixed name: the output's own name may already be near the file system's limit.
  std::string pattern = (folder / ".pagora-XXXXXX").string();
  m_fd = ::mkstemp(pattern.data());
  if (m_fd < 0) throw IoFailure::fromErrno(errno, m_output.string());
  m_temp = pattern;
  // mkstemp creates 0600; give the output the mode a new file of its kind would have.
  const mode_t mode = (executable ? 0777 : 0666) & ~aktuelleUmask();
  if (::fchmod(m_fd, mode) != 0) {
    const int err = errno;
    abbrechen();
    throw IoFailure::fromErrno(err, m_output.string());
  }
}

ContainerWriter::~ContainerWriter() {
  if (m_fd >= 0 || !m_temp.empty()) abbrechen();
}

void ContainerWriter::anhaengen(std::string_view bytes) {
  writeAll(m_fd, bytes.data(), bytes.size(), m_output);
  m_size += bytes.size();
}

std::uint32_t ContainerWriter::dateiAnhaengen(const std::filesystem::path& source) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw IoFailure::fromErrno(errno, source.string());
  std::uint32_t adler = adler32Continue(1, {});
  std::string buffer(1 << 20, '\0');
  try {
    for (;;) {
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw IoFailure::fromErrno(errno, source.string());
      }
      if (n == 0) break;
      const std::string_view block(buffer.data(), static_cast<std::size_t>(n));
      adler = adler32Continue(adler, block);
      anhaengen(block);
    }
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
  return adler;
}

void ContainerWriter::programmKopieren(const std::filesystem::path& program) {
  dateiAnhaengen(program);
}

void ContainerWriter::kopfSchreiben(const TKopfdaten& kopf) {
  TKopfdaten blank = kopf;
  blank.VerzeichnisAnfang = std::string(10, ' ');
  blank.VerzeichnisEnde = std::string(10, ' ');
  std::string bytes = markerBytes();
  bytes += "2A";
  m_kopfPosition = m_size + bytes.size();
  bytes += kopfKodieren(blank);
  anhaengen(bytes);
  m_kopfGeschrieben = true;
}

void ContainerWriter::mitgliedSchreiben(std::string_view archive, std::string_view name,
                                        std::string_view checksum) {
  if (name.find('|') != std::string_view::npos) {
    throw RangeFailure("member name contains '|': " + std::string(name));
  }
  VerzeichnisEintrag entry{m_size, std::string(name),
                           checksum.empty() ? PruefsummeHexEinzeln(archive) : std::string(checksum)};
  anhaengen(archive);
  m_eintraege.push_back(std::move(entry));
}

std::string ContainerWriter::mitgliedSchreibenAusDatei(const std::filesystem::path& archiveFile,
                                                       std::string_view name) {
  if (name.find('|') != std::string_view::npos) {
    throw RangeFailure("member name contains '|': " + std::string(name));
  }
  const std::uint64_t offset = m_size;
  std::string checksum = hex8(dateiAnhaengen(archiveFile));
  m_eintraege.push_back(VerzeichnisEintrag{offset, std::string(name), checksum});
  return checksum;
}

void ContainerWriter::abschliessen() {
  if (!m_kopfGeschrieben) throw RangeFailure("container has no header");
  const std::uint64_t tableOffset = m_size;
  const std::string table = verzeichnisKodieren(m_eintraege, tableOffset);
  const std::uint64_t end = tableOffset + table.size();
  if (end > 9'999'999'999ULL) throw RangeFailure("container exceeds the ten digits of its offsets");
  pwriteAll(m_fd, zehnStellen(tableOffset) + zehnStellen(end), m_kopfPosition, m_output);
  anhaengen(table);
  if (::close(m_fd) != 0) {
    m_fd = -1;
    throw IoFailure::fromErrno(errno, m_output.string());
  }
  m_fd = -1;
  if (::rename(m_temp.c_str(), m_output.c_str()) != 0) {
    throw IoFailure::fromErrno(errno, m_output.string());
  }
  m_temp.clear();
}

void ContainerWriter::abbrechen() noexcept {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_temp.empty()) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
  }
}

}  // namespace pagora

// Streaming container writer.
#include "writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "codec.h"
#include "failure.h"
#include "ganze_datei.h"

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

std::string zehnStellen(std::uint64_t value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%010llu", static_cast<unsigned long long>(value));
  return buf;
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
  m_datei = std::make_unique<GanzeDatei>(m_output, executable ? 0777 : 0666);
}

ContainerWriter::~ContainerWriter() { abbrechen(); }

void ContainerWriter::anhaengen(std::string_view bytes) {
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  m_datei->schreiben(bytes);
  m_size += bytes.size();
}

std::uint32_t ContainerWriter::dateiAnhaengen(const std::filesystem::path& source) {
  // Never blocks on a pipe that took the file's place; only a regular file is copied.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) throw IoFailure::fromErrno(errno, source.string());
  struct stat st {};
  int err = 0;
  if (::fstat(in, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (err != 0) {
    ::close(in);
    throw IoFailure::fromErrno(err, source.string());
  }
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

void ContainerWriter::eintragen(std::uint64_t offset, std::string_view name, std::string_view checksum) {
  constexpr std::size_t kBlockBytes = 1 << 20;
  if (m_tabelle.empty() || m_tabelle.back().size() >= kBlockBytes) {
    m_tabelle.emplace_back();
    m_tabelle.back().reserve(kBlockBytes + 64);
  }
  char zahl[24];
  const auto [ende, fehler] = std::to_chars(zahl, zahl + sizeof zahl, offset);
  (void)fehler;
  m_tabelle.back().append(zahl, ende).append(1, '|').append(name).append(1, '|').append(checksum).append(1, '|');
}

void ContainerWriter::programmKopieren(const std::filesystem::path& program) {
  // The program (a viewer, or a launcher with its runtime of 100 MB) needs no checksum: the
  // kernel copies it, sharing the blocks where the file system can. Where it cannot copy between
  // these two files at all, the bytes go through this process.
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  const int in = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw IoFailure::fromErrno(errno, program.string());
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    const int err = errno;
    ::close(in);
    throw IoFailure::fromErrno(err, program.string());
  }
  auto rest = static_cast<std::uint64_t>(st.st_size);
  bool kopiert = false;
  while (rest > 0) {
    const ssize_t n = ::copy_file_range(in, nullptr, m_datei->fd(), nullptr, rest, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !kopiert && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      ::close(in);
      dateiAnhaengen(program);
      return;
    }
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(in);
      throw IoFailure::fromErrno(err, m_output.string());
    }
    kopiert = true;
    rest -= static_cast<std::uint64_t>(n);
    m_size += static_cast<std::uint64_t>(n);
  }
  ::close(in);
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
  const std::uint64_t offset = m_size;
  const std::string berechnet = checksum.empty() ? PruefsummeHexEinzeln(archive) : std::string();
  anhaengen(archive);
  eintragen(offset, name, checksum.empty() ? std::string_view(berechnet) : checksum);
}

std::string ContainerWriter::mitgliedSchreibenAusDatei(const std::filesystem::path& archiveFile,
                                                       std::string_view name) {
  if (name.find('|') != std::string_view::npos) {
    throw RangeFailure("member name contains '|': " + std::string(name));
  }
  const std::uint64_t offset = m_size;
  std::string checksum = hex8(dateiAnhaengen(archiveFile));
  eintragen(offset, name, checksum);
  return checksum;
}

void ContainerWriter::abschliessen() {
  if (!m_kopfGeschrieben) throw RangeFailure("container has no header");
  const std::uint64_t tableOffset = m_size;
  // The end entry, then the text scrambled where it stands, block after block as one stream,
  // and its checksum: the table of a large build is never held twice.
  eintragen(tableOffset, kEndeName, kEndePruefsumme);
  std::uint16_t zustand = kKopfschluessel;
  std::uint32_t adler = adler32Continue(1, {});
  std::uint64_t laenge = 0;
  for (std::string& block : m_tabelle) {
    zustand = VerwuerfelnAn(block.data(), block.size(), zustand);
    adler = adler32Continue(adler, block);
    laenge += block.size();
  }
  const std::string pruefsumme = hex8(adler);
  const std::uint64_t end = tableOffset + laenge + pruefsumme.size();
  if (end > 9'999'999'999ULL) throw RangeFailure("container exceeds the ten digits of its offsets");
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  m_datei->schreibenBei(zehnStellen(tableOffset) + zehnStellen(end), m_kopfPosition);
  for (std::string& block : m_tabelle) {
    anhaengen(block);
    block = std::string();
  }
  anhaengen(pruefsumme);
  m_datei->festschreiben();
  m_datei.reset();
}

void ContainerWriter::abbrechen() noexcept { m_datei.reset(); }

}  // namespace pagora

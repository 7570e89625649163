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

// Reads 8 upper-case hex digits, the form PruefsummeHexEinzeln gives.
bool hexLesen(std::string_view text, std::uint32_t& wert) {
  if (text.size() != 8) return false;
  wert = 0;
  for (char c : text) {
    int ziffer;
    if (c >= '0' && c <= '9') {
      ziffer = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      ziffer = c - 'A' + 10;
    } else {
      return false;
    }
    wert = (wert << 4) | static_cast<std::uint32_t>(ziffer);
  }
  return true;
}

void hex8Anhaengen(std::string& out, std::uint32_t wert) {
  static constexpr char kZiffern[] = "0123456789ABCDEF";
  char z[8];
  for (int i = 7; i >= 0; --i) {
    z[i] = kZiffern[wert & 0xFu];
    wert >>= 4;
  }
  out.append(z, 8);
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

void ContainerWriter::anhaengen(std::string_view bytes, int marke) {
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  if (bytes.empty()) return;
  if (m_puffer.size() + bytes.size() > kSchreibPufferBytes) leeren();
  if (m_marken.empty() || m_marken.back().second != marke) m_marken.emplace_back(m_size, marke);
  if (bytes.size() >= kSchreibPufferBytes) {
    // Large blocks go out as they are; the buffer is empty here.
    durchschreiben(bytes);
  } else {
    if (m_puffer.capacity() < kSchreibPufferBytes) m_puffer.reserve(kSchreibPufferBytes);
    m_puffer.append(bytes);
  }
  m_size += bytes.size();
}

void ContainerWriter::leeren() {
  if (m_puffer.empty()) return;
  durchschreiben(m_puffer);
  m_puffer.clear();
}

void ContainerWriter::durchschreiben(std::string_view bytes) {
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  // The first byte of `bytes` stands at this offset (the buffer's bytes, or a block that
  // bypasses the empty buffer, are the last ones counted or about to be).
  const std::uint64_t anfang = &bytes.front() == m_puffer.data() ? m_size - m_puffer.size() : m_size;
  std::size_t geschrieben = 0;
  try {
    m_datei->schreiben(bytes, &geschrieben);
  } catch (IoFailure& f) {
    const std::uint64_t stelle = anfang + geschrieben;
    int marke = 0;
    for (const auto& [ab, m] : m_marken) {
      if (ab > stelle) break;
      marke = m;
    }
    if (marke != 0) throw MitgliedSchreibFehler(std::move(f), marke);
    throw;
  }
  // Every mark before the last may go; the last may still own bytes to come.
  if (m_marken.size() > 1) m_marken.erase(m_marken.begin(), m_marken.end() - 1);
}

std::uint32_t ContainerWriter::dateiAnhaengen(const std::filesystem::path& source, int marke) {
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
      anhaengen(block, marke);
    }
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
  return adler;
}

void ContainerWriter::eintragen(std::uint64_t offset, std::string_view name, std::uint32_t checksum) {
  const std::uint64_t abstand = offset - m_letzterOffset;
  if (abstand >= kGrosserAbstand) {
    m_abstaende.push_back(kGrosserAbstand);
    m_grosseAbstaende.push_back(abstand);
  } else {
    m_abstaende.push_back(static_cast<std::uint32_t>(abstand));
  }
  m_letzterOffset = offset;
  m_pruefsummen.push_back(checksum);
  if (!m_namenQuelle) m_namen.emplace_back(name);
}

void ContainerWriter::programmKopieren(const std::filesystem::path& program) {
  // The program (a viewer, or a launcher with its runtime of 100 MB) needs no checksum: the
  // kernel copies it, sharing the blocks where the file system can. Where it cannot copy between
  // these two files at all, the bytes go through this process.
  leeren();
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
  // A failure to write the header is the header's.
  leeren();
  m_kopfGeschrieben = true;
}

void ContainerWriter::mitgliedSchreiben(std::string_view archive, std::string_view name,
                                        std::string_view checksum, int marke) {
  if (name.find('|') != std::string_view::npos) {
    throw RangeFailure("member name contains '|': " + std::string(name));
  }
  std::uint32_t summe = 0;
  if (checksum.empty()) {
    summe = adler32Continue(1, archive);
  } else if (!hexLesen(checksum, summe)) {
    throw RangeFailure("member checksum is no 8 upper-case hex digits: " + std::string(checksum));
  }
  const std::uint64_t offset = m_size;
  anhaengen(archive, marke);
  eintragen(offset, name, summe);
}

std::string ContainerWriter::mitgliedSchreibenAusDatei(const std::filesystem::path& archiveFile,
                                                       std::string_view name, int marke) {
  if (name.find('|') != std::string_view::npos) {
    throw RangeFailure("member name contains '|': " + std::string(name));
  }
  const std::uint64_t offset = m_size;
  const std::uint32_t summe = dateiAnhaengen(archiveFile, marke);
  eintragen(offset, name, summe);
  return hex8(summe);
}

void ContainerWriter::abschliessen() {
  if (!m_kopfGeschrieben) throw RangeFailure("container has no header");
  // Members' bytes first, so that their failure names them.
  leeren();
  const std::uint64_t tableOffset = m_size;
  // The table's text is made, scrambled (one stream across the blocks), summed and written one
  // block at a time: a large build never holds it whole.
  std::string block;
  block.reserve(kSchreibPufferBytes + 4096);
  std::uint16_t zustand = kKopfschluessel;
  std::uint32_t adler = adler32Continue(1, {});
  std::uint64_t laenge = 0;
  const auto ausgeben = [&] {
    zustand = VerwuerfelnAn(block.data(), block.size(), zustand);
    adler = adler32Continue(adler, block);
    laenge += block.size();
    anhaengen(block);
    block.clear();
  };
  const auto eintrag = [&block](std::uint64_t offset, std::string_view name, std::uint32_t summe) {
    char zahl[24];
    const auto [ende, fehler] = std::to_chars(zahl, zahl + sizeof zahl, offset);
    (void)fehler;
    block.append(zahl, ende).append(1, '|').append(name).append(1, '|');
    hex8Anhaengen(block, summe);
    block.append(1, '|');
  };
  std::string name;
  std::uint64_t offset = 0;
  std::size_t gross = 0;
  for (std::size_t i = 0; i < m_abstaende.size(); ++i) {
    offset += m_abstaende[i] == kGrosserAbstand ? m_grosseAbstaende[gross++] : m_abstaende[i];
    if (m_namenQuelle) {
      m_namenQuelle(i, name);
      eintrag(offset, name, m_pruefsummen[i]);
    } else {
      eintrag(offset, m_namen[i], m_pruefsummen[i]);
    }
    if (block.size() >= kSchreibPufferBytes) ausgeben();
  }
  block.append(std::to_string(tableOffset)).append(1, '|').append(kEndeName).append(1, '|');
  block.append(kEndePruefsumme).append(1, '|');
  ausgeben();
  const std::string pruefsumme = hex8(adler);
  const std::uint64_t end = tableOffset + laenge + pruefsumme.size();
  if (end > 9'999'999'999ULL) throw RangeFailure("container exceeds the ten digits of its offsets");
  anhaengen(pruefsumme);
  leeren();
  if (!m_datei) throw IoFailure(EBADF, m_output.string());
  m_datei->schreibenBei(zehnStellen(tableOffset) + zehnStellen(end), m_kopfPosition);
  m_abstaende = {};
  m_grosseAbstaende = {};
  m_pruefsummen = {};
  m_namen = {};
  m_datei->festschreiben();
  m_datei.reset();
}

void ContainerWriter::abbrechen() noexcept {
  m_datei.reset();
  m_puffer = std::string();
  m_marken.clear();
}

}  // namespace pagora

// The streamed body of a member, checked as it goes.
#include "serve_strom.h"

#include <algorithm>
#include <cstring>

#include "codec.h"
#include "failure.h"
#include "reader.h"
#include "serve_http.h"

namespace pagora::serve {

namespace {

std::uint32_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

}  // namespace

StromQuelle::StromQuelle(std::shared_ptr<const ContainerStand> stand, std::size_t n, bool gzip, std::uint64_t von,
                         std::uint64_t laenge)
    : m_stand(std::move(stand)),
      m_n(n),
      m_gzip(gzip),
      m_weg(gzip ? 0 : von),
      m_rest(laenge),
      m_bisZumEnde(false),
      m_strom(m_stand->speicher->reader().strom(n)) {
  m_bisZumEnde = !gzip && von + laenge == m_strom.groesse();
  if (!gzip) return;
  // The archive around the deflate bytes: the local header (30 bytes, the name and the extra
  // field) before them, the central directory after them. Their checksum with the bytes that
  // are sent must be the member's.
  const ContainerReader& reader = m_stand->speicher->reader();
  const std::uint64_t archiv = m_stand->speicher->gespeicherteGroesse(n);
  const std::string lokal = reader.archivTeil(n, 0, std::min<std::uint64_t>(30, archiv));
  if (lokal.size() < 30 || lokal.compare(0, 4, "PK\x03\x04", 4) != 0) throw ZipFailure("no local header");
  const std::uint64_t vorne = 30 + le16(lokal, 26) + le16(lokal, 28);
  const std::uint64_t daten = m_strom.gepackteGroesse();
  if (vorne > archiv || daten > archiv - vorne) throw ZipFailure("the deflate bytes do not fit the archive");
  m_adler = adler32Continue(1, reader.archivTeil(n, 0, vorne));
  m_suffix = reader.archivTeil(n, vorne + daten, archiv - vorne - daten);
}

void StromQuelle::pruefen() const { m_stand->speicher->reader().archivPruefen(m_n); }

bool StromQuelle::vorspulen(std::uint64_t budget) {
  char block[64 * 1024];
  while (m_weg > 0 && budget > 0) {
    const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>({m_weg, budget, sizeof block}));
    const std::size_t n = m_strom.lesen(block, k);
    if (n == 0) throw ZipFailure("the member ends before the range");
    m_weg -= n;
    budget -= std::min<std::uint64_t>(budget, n);
  }
  return m_weg == 0;
}

std::size_t StromQuelle::stueck(char* ziel, std::size_t max) {
  if (m_gzip) {
    std::size_t n = 0;
    if (m_schritt == 0) {
      const std::string k = gzipKopf();
      std::memcpy(ziel, k.data(), k.size());
      n = k.size();
      m_schritt = 1;
    } else if (m_schritt == 1) {
      n = m_strom.gepacktLesen(ziel, max);
      if (n > 0) {
        m_adler = adler32Continue(m_adler, std::string_view(ziel, n));
      } else {
        // Every deflate byte has been read: the last 8 bytes wait until they match the member.
        m_adler = adler32Continue(m_adler, m_suffix);
        const std::string erwartet(m_stand->speicher->DateiNamen()[m_n - 1].checksum);
        if (hex8(m_adler) != erwartet) {
          throw DefectFailure("member " + std::to_string(m_n) + " changed while it was sent");
        }
        const std::string e = gzipSchluss(m_strom.crc(), m_strom.groesse());
        std::memcpy(ziel, e.data(), e.size());
        n = e.size();
        m_schritt = 2;
      }
    } else {
      n = 0;
    }
    if (n > m_rest) throw ZipFailure("the member is longer than it declares");
    if (n == 0 && m_rest > 0) throw ZipFailure("the member is shorter than it declares");
    m_rest -= n;
    return n;
  }
  if (m_weg > 0) vorspulen(UINT64_MAX);
  const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(m_rest, max));
  if (k == 0) return 0;
  std::size_t n = 0;
  while (n < k) {
    const std::size_t r = m_strom.lesen(ziel + n, k - n);
    if (r == 0) throw ZipFailure("the member ends before its declared size");
    n += r;
  }
  m_rest -= n;
  if (m_rest == 0 && m_bisZumEnde) {
    // One read past the end proves the size and the CRC-32 before the last piece leaves.
    char ueber[1];
    if (m_strom.lesen(ueber, 1) != 0) throw ZipFailure("the member is longer than it declares");
  }
  return n;
}

}  // namespace pagora::serve

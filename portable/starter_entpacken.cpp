// Finding, checking and unpacking the runtime archive of a portable output.
#include "starter_entpacken.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace pagora::laufzeit {
namespace {

constexpr std::size_t kBlockBytes = 1u << 20;

std::string meldungZu(int err) { return std::strerror(err); }

bool allesLesen(int fd, std::uint64_t at, void* ziel, std::size_t n) {
  auto* p = static_cast<char*>(ziel);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    at += static_cast<std::uint64_t>(r);
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool allesSchreiben(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

std::string dateiText(const std::string& pfad, std::size_t hoechstens) {
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string t;
  char puffer[65536];
  ssize_t n;
  while ((n = ::read(fd, puffer, sizeof puffer)) > 0 && t.size() <= hoechstens) t.append(puffer, static_cast<std::size_t>(n));
  ::close(fd);
  return t;
}

// Removes a folder tree; used only on folders this launcher made or found damaged.
void baumLoeschen(const std::string& pfad) {
  struct stat st;
  if (::lstat(pfad.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(pfad.c_str())) {
      std::vector<std::string> namen;
      while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") namen.push_back(n);
      }
      ::closedir(d);
      for (const std::string& n : namen) baumLoeschen(pfad + "/" + n);
    }
    ::rmdir(pfad.c_str());
  } else {
    ::unlink(pfad.c_str());
  }
}

// Pulls decompressed bytes out of the archive region of the output.
class Strom {
 public:
  Strom(const Laufzeit& l) : m_l(l), m_ds(ZSTD_createDStream()), m_ein(kBlockBytes, '\0'), m_aus(kBlockBytes, '\0') {
    ZSTD_initDStream(m_ds);
  }
  ~Strom() { ZSTD_freeDStream(m_ds); }
  Strom(const Strom&) = delete;
  Strom& operator=(const Strom&) = delete;

  // Copies the next `n` decompressed bytes to `ziel`. False on damage (m_fehler says which) or
  // a premature end.
  bool lesen(char* ziel, std::size_t n) {
    while (n > 0) {
      if (m_ausPos == m_ausLen && !nachfuellen()) return false;
      const std::size_t k = std::min(n, m_ausLen - m_ausPos);
      std::memcpy(ziel, m_aus.data() + m_ausPos, k);
      m_ausPos += k;
      ziel += k;
      n -= k;
    }
    return true;
  }

  // True when every archive byte has been read and decoded and nothing is left over.
  bool amEnde() {
    if (m_ausPos != m_ausLen) return false;
    return !nachfuellen() && m_fehler.empty();
  }

  std::string hash() { return m_hasher.hex(); }
  const std::string& fehler() const { return m_fehler; }

 private:
  // One decoder step over `ein`. True when it produced bytes (now in m_aus); false when it
  // produced none, with m_fehler set if the data is damaged.
  bool dekodieren(ZSTD_inBuffer& ein) {
    ZSTD_outBuffer aus{m_aus.data(), m_aus.size(), 0};
    const std::size_t r = ZSTD_decompressStream(m_ds, &aus, &ein);
    if (ZSTD_isError(r)) {
      m_fehler = ZSTD_getErrorName(r);
      return false;
    }
    m_ausPos = 0;
    m_ausLen = aus.pos;
    return aus.pos > 0;
  }

  bool nachfuellen() {
    while (true) {
      if (m_einPos < m_einLen) {
        ZSTD_inBuffer ein{m_ein.data(), m_einLen, m_einPos};
        const bool ausgegeben = dekodieren(ein);
        m_einPos = ein.pos;
        if (ausgegeben) return true;
        if (!m_fehler.empty()) return false;
        continue;
      }
      if (m_gelesen == m_l.kopf.archivBytes) {
        // Everything is read: flush whatever the decoder still holds.
        ZSTD_inBuffer ein{m_ein.data(), 0, 0};
        return dekodieren(ein);
      }
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(m_ein.size(), m_l.kopf.archivBytes - m_gelesen));
      if (!allesLesen(m_l.fd, m_l.archivStart + m_gelesen, m_ein.data(), n)) {
        m_fehler = "read error: " + meldungZu(errno);
        return false;
      }
      m_hasher.update(m_ein.data(), n);
      m_gelesen += n;
      m_einPos = 0;
      m_einLen = n;
    }
  }

  const Laufzeit& m_l;
  ZSTD_DStream* m_ds;
  std::string m_ein, m_aus;
  std::size_t m_einPos = 0, m_einLen = 0, m_ausPos = 0, m_ausLen = 0;
  std::uint64_t m_gelesen = 0;
  Hasher m_hasher;
  std::string m_fehler;
};

struct Fehler {
  int err = 0;            // errno of a file-system failure, else 0
  std::string schaden;    // the archive is damaged
};

// Unpacks the whole stream into `ziel` (an empty folder); the marker comes last.
bool entpacken(const Laufzeit& l, const std::string& ziel, Fehler& f) {
  Strom strom(l);
  const auto beschaedigt = [&](const std::string& was) {
    f.schaden = strom.fehler().empty() ? was : strom.fehler();
    return false;
  };
  char magie[kStromMagie.size()];
  if (!strom.lesen(magie, sizeof magie) || std::string_view(magie, sizeof magie) != kStromMagie) {
    return beschaedigt("no record stream");
  }
  std::vector<Eintrag> dateien;
  std::uint64_t summe = 0;
  std::vector<char> puffer(kBlockBytes);
  while (true) {
    unsigned char kopf[kEintragKopfBytes];
    if (!strom.lesen(reinterpret_cast<char*>(kopf), 1)) return beschaedigt("stream ends early");
    if (kopf[0] == 'e') break;
    if (!strom.lesen(reinterpret_cast<char*>(kopf) + 1, kEintragKopfBytes - 1)) return beschaedigt("stream ends early");
    const char art = static_cast<char>(kopf[0]);
    const std::uint16_t laenge = leseU16(kopf + 1);
    const std::uint64_t groesse = leseU64(kopf + 3);
    std::string pfad(laenge, '\0');
    if (!strom.lesen(pfad.data(), laenge)) return beschaedigt("stream ends early");
    if (!pfadSicher(pfad) || pfad == kMarkeName) return beschaedigt("unsafe path in archive");
    const std::string voll = ziel + "/" + pfad;
    if (art == 'd') {
      if (::mkdir(voll.c_str(), 0755) != 0) return f.err = errno, false;
      continue;
    }
    if (art != 'f' && art != 'x') return beschaedigt("unknown record");
    if (summe + groesse > l.kopf.entpacktBytes) return beschaedigt("more content than announced");
    const int fd = ::open(voll.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, art == 'x' ? 0755 : 0644);
    if (fd < 0) return f.err = errno, false;
    std::uint64_t rest = groesse;
    while (rest > 0) {
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(rest, puffer.size()));
      if (!strom.lesen(puffer.data(), k)) {
        ::close(fd);
        return beschaedigt("stream ends early");
      }
      if (!allesSchreiben(fd, puffer.data(), k)) {
        f.err = errno;
        ::close(fd);
        return false;
      }
      rest -= k;
    }
    if (::close(fd) != 0) return f.err = errno, false;
    summe += groesse;
    dateien.push_back({pfad, groesse});
  }
  if (!strom.amEnde()) return beschaedigt("data after the end record");
  if (strom.hash() != l.kopf.hash) return beschaedigt("checksum mismatch");
  if (summe != l.kopf.entpacktBytes || dateien.size() != l.kopf.dateien) return beschaedigt("size mismatch");
  // The marker says "complete": written last, flushed before the folder takes its name.
  const std::string marke = markeText(l.kopf.hash, dateien);
  const std::string markePfad = ziel + "/" + std::string(kMarkeName);
  const int fd = ::open(markePfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return f.err = errno, false;
  if (!allesSchreiben(fd, marke.data(), marke.size()) || ::fsync(fd) != 0) {
    f.err = errno;
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return f.err = errno, false;
  return true;
}

std::string mb(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

std::string fehlerText(const Fehler& f, const std::string& basis, const Laufzeit& l) {
  if (!f.schaden.empty()) {
    return "The viewer carried inside this file is damaged (" + f.schaden +
           "); nothing was started. Please get a new copy of " + l.datei + ".";
  }
  switch (f.err) {
    case ENOSPC:
    case EDQUOT:
      return "There is not enough free space in " + basis + " to unpack the viewer (it needs " +
             mb(l.kopf.entpacktBytes) + "). Free some space or set XDG_CACHE_HOME to a folder on another disk.";
    case EACCES:
    case EPERM:
    case EROFS:
      return "The viewer cannot be unpacked into " + basis + ": " + meldungZu(f.err) +
             ". Set XDG_CACHE_HOME to a folder you can write to.";
    default:
      return "The viewer cannot be unpacked into " + basis + ": " + meldungZu(f.err) + ".";
  }
}

bool ordnerAnlegen(const std::string& pfad, int& err) {
  std::size_t pos = 1;
  while (true) {
    pos = pfad.find('/', pos);
    const std::string teil = pfad.substr(0, pos);
    if (::mkdir(teil.c_str(), 0700) != 0 && errno != EEXIST) {
      err = errno;
      return false;
    }
    if (pos == std::string::npos) break;
    ++pos;
  }
  struct stat st;
  if (::stat(pfad.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace

bool laufzeitFinden(const std::string& datei, Laufzeit& l, std::string& fehler) {
  l.datei = datei;
  l.fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
  if (l.fd < 0) {
    fehler = "Cannot read its own file " + datei + ": " + meldungZu(errno) + ".";
    return false;
  }
  struct stat st;
  if (::fstat(l.fd, &st) != 0) {
    fehler = "Cannot read its own file " + datei + ": " + meldungZu(errno) + ".";
    return false;
  }
  const auto groesse = static_cast<std::uint64_t>(st.st_size);
  const std::string abgeschnitten = "This file is damaged or incomplete (the viewer it carries is cut off): " + datei +
                                    ". Please get a new copy.";
  std::string elf(64, '\0');
  if (groesse < 64 || !allesLesen(l.fd, 0, elf.data(), elf.size())) return fehler = abgeschnitten, false;
  const auto tabelle = programmKopfTabelle(elf);
  if (!tabelle || tabelle->second > 65536 || tabelle->first + tabelle->second > groesse) return fehler = abgeschnitten, false;
  std::string ph(static_cast<std::size_t>(tabelle->second), '\0');
  if (!allesLesen(l.fd, tabelle->first, ph.data(), ph.size())) return fehler = abgeschnitten, false;
  const auto ende = elfEnde(elf, ph);
  if (!ende || *ende >= groesse) return fehler = abgeschnitten, false;
  std::string kopf(static_cast<std::size_t>(std::min<std::uint64_t>(kKopfHoechstBytes, groesse - *ende)), '\0');
  if (!allesLesen(l.fd, *ende, kopf.data(), kopf.size())) return fehler = abgeschnitten, false;
  std::size_t laenge = 0;
  const auto k = kopfLesen(kopf, laenge);
  if (!k) {
    fehler = "This file carries no usable viewer (its runtime header is missing or damaged): " + datei + ".";
    return false;
  }
  l.kopf = *k;
  l.archivStart = *ende + laenge;
  // The archive, a line feed and at least a marker must follow.
  if (l.archivStart + l.kopf.archivBytes + 1 > groesse) return fehler = abgeschnitten, false;
  return true;
}

bool ordnerGueltig(const std::string& ordner, const std::string& hash) {
  const std::string text = dateiText(ordner + "/" + std::string(kMarkeName), 1u << 20);
  const auto marke = markeLesen(text);
  if (!marke || marke->first != hash || marke->second.empty()) return false;
  for (const Eintrag& e : marke->second) {
    struct stat st;
    if (::lstat((ordner + "/" + e.pfad).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != e.groesse) {
      return false;
    }
  }
  return true;
}

bool laufzeitBereitstellen(const Laufzeit& l, const std::string& basis, std::string& ordner, std::string& fehler) {
  ordner = basis + "/runtime-" + l.kopf.hash;
  // A valid folder is used as it is, even where the cache cannot be written.
  if (ordnerGueltig(ordner, l.kopf.hash)) return true;
  Fehler f;
  if (!ordnerAnlegen(basis, f.err)) return fehler = fehlerText(f, basis, l), false;
  const std::string sperrPfad = ordner + ".lock";
  const int sperre = ::open(sperrPfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (sperre < 0) {
    f.err = errno;
    return fehler = fehlerText(f, basis, l), false;
  }
  // Released when the viewer replaces this process (close-on-exec) or the launcher ends.
  while (::flock(sperre, LOCK_EX) != 0) {
    if (errno != EINTR) {
      f.err = errno;
      return fehler = fehlerText(f, basis, l), false;
    }
  }
  // Another start may have unpacked it while this one waited.
  if (ordnerGueltig(ordner, l.kopf.hash)) return true;

  // Under the lock nobody else unpacks this runtime: leftovers of a killed start are stale.
  const std::string praefix = ".runtime-" + l.kopf.hash + "-";
  if (DIR* d = ::opendir(basis.c_str())) {
    std::vector<std::string> alt;
    while (dirent* e = ::readdir(d)) {
      if (std::string_view(e->d_name).substr(0, praefix.size()) == praefix) alt.push_back(basis + "/" + e->d_name);
    }
    ::closedir(d);
    for (const std::string& a : alt) baumLoeschen(a);
  }

  std::string vorlage = basis + "/" + praefix + "XXXXXX";
  if (::mkdtemp(vorlage.data()) == nullptr) {
    f.err = errno;
    return fehler = fehlerText(f, basis, l), false;
  }
  const std::string tmp = vorlage;
  ::chmod(tmp.c_str(), 0755);
  if (!entpacken(l, tmp, f)) {
    baumLoeschen(tmp);
    return fehler = fehlerText(f, basis, l), false;
  }
  struct stat st;
  if (::lstat(ordner.c_str(), &st) == 0) {
    // A damaged or foreign folder under the name: swap the new one in, then remove the old.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, ordner.c_str(), RENAME_EXCHANGE) != 0) {
      f.err = errno;
      baumLoeschen(tmp);
      return fehler = fehlerText(f, basis, l), false;
    }
    baumLoeschen(tmp);
  } else if (::rename(tmp.c_str(), ordner.c_str()) != 0) {
    f.err = errno;
    baumLoeschen(tmp);
    return fehler = fehlerText(f, basis, l), false;
  }
  return true;
}

}  // namespace pagora::laufzeit

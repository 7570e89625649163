// Finding, checking and unpacking the runtime archive of a portable output.
#include "starter_entpacken.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace pagora::laufzeit {
namespace {

constexpr std::size_t kBlockBytes = 1u << 20;
// The marker is a few hundred lines; anything much larger is not one.
constexpr std::size_t kMarkeHoechstBytes = 4u << 20;
constexpr mode_t kOrdnerModus = 0755;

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

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      schliessen();
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { schliessen(); }
  void schliessen() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int freigeben() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// A folder below a checked descriptor, never through a symbolic link.
int ordnerOeffnen(int elternFd, const char* name) {
  return ::openat(elternFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether what `st` describes is this user's and nobody else can change it.
bool nurMeins(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0; }

// The names in the folder open at `fd` (without "." and ".."); false when it cannot be listed.
bool namenLesen(int fd, std::vector<std::string>& namen) {
  const int kopie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kopie < 0) return false;
  DIR* d = ::fdopendir(kopie);
  if (d == nullptr) {
    ::close(kopie);
    return false;
  }
  ::rewinddir(d);
  while (dirent* e = ::readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") namen.emplace_back(n);
  }
  ::closedir(d);
  return true;
}

// Removes `name` in the folder open at `elternFd`, with everything in it; symbolic links are
// removed, never followed. Used only on what this launcher made or found unusable in its cache.
void baumLoeschen(int elternFd, const std::string& name) {
  struct stat st;
  if (::fstatat(elternFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    const Fd fd(ordnerOeffnen(elternFd, name.c_str()));
    std::vector<std::string> namen;
    if (fd.fd >= 0 && namenLesen(fd.fd, namen)) {
      for (const std::string& n : namen) baumLoeschen(fd.fd, n);
    }
    ::unlinkat(elternFd, name.c_str(), AT_REMOVEDIR);
  } else {
    ::unlinkat(elternFd, name.c_str(), 0);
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
  std::string unsicher;   // why the cache base cannot be trusted
  bool noexec = false;    // the cache is on a file system where programs may not run
};

// The folders of one unpacked or checked runtime, open, by path ("" is the runtime itself).
class Ordner {
 public:
  explicit Ordner(int wurzel) { m_fds.emplace(std::string(), wurzel); }
  ~Ordner() {
    for (auto& [pfad, fd] : m_fds) {
      if (!pfad.empty()) ::close(fd);
    }
  }
  Ordner(const Ordner&) = delete;
  Ordner& operator=(const Ordner&) = delete;

  // The descriptor of the folder that holds `pfad`, and the last part of `pfad`; -1 when that
  // folder has not been opened (was not listed before).
  int eltern(const std::string& pfad, std::string& name) const {
    const std::size_t s = pfad.rfind('/');
    name = s == std::string::npos ? pfad : pfad.substr(s + 1);
    const auto it = m_fds.find(s == std::string::npos ? std::string() : pfad.substr(0, s));
    return it == m_fds.end() ? -1 : it->second;
  }
  void merken(const std::string& pfad, int fd) { m_fds.emplace(pfad, fd); }
  const std::map<std::string, int>& alle() const { return m_fds; }

 private:
  std::map<std::string, int> m_fds;
};

// Unpacks the whole stream into the empty folder open at `zielFd`; the marker comes last.
bool entpacken(const Laufzeit& l, int zielFd, Fehler& f) {
  Strom strom(l);
  const auto beschaedigt = [&](const std::string& was) {
    f.schaden = strom.fehler().empty() ? was : strom.fehler();
    return false;
  };
  char magie[kStromMagie.size()];
  if (!strom.lesen(magie, sizeof magie) || std::string_view(magie, sizeof magie) != kStromMagie) {
    return beschaedigt("no record stream");
  }
  Ordner ordner(zielFd);
  std::vector<Eintrag> eintraege;
  std::uint64_t summe = 0, dateien = 0;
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
    std::string name;
    const int eltern = ordner.eltern(pfad, name);
    if (eltern < 0) return beschaedigt("an entry before its folder");
    if (art == 'd') {
      if (::mkdirat(eltern, name.c_str(), 0700) != 0) return f.err = errno, false;
      const int fd = ordnerOeffnen(eltern, name.c_str());
      if (fd < 0) return f.err = errno, false;
      ordner.merken(pfad, fd);
      if (::fchmod(fd, kOrdnerModus) != 0) return f.err = errno, false;
      eintraege.push_back({'d', pfad, 0, {}});
      continue;
    }
    if (art != 'f' && art != 'x') return beschaedigt("unknown record");
    if (summe + groesse > l.kopf.entpacktBytes) return beschaedigt("more content than announced");
    const Fd fd(::openat(eltern, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.fd < 0) return f.err = errno, false;
    Hasher inhalt;
    std::uint64_t rest = groesse;
    while (rest > 0) {
      const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(rest, puffer.size()));
      if (!strom.lesen(puffer.data(), k)) return beschaedigt("stream ends early");
      if (!allesSchreiben(fd.fd, puffer.data(), k)) return f.err = errno, false;
      inhalt.update(puffer.data(), k);
      rest -= k;
    }
    if (::fchmod(fd.fd, art == 'x' ? 0755 : 0644) != 0) return f.err = errno, false;
    summe += groesse;
    ++dateien;
    eintraege.push_back({art, pfad, groesse, inhalt.hex()});
  }
  if (!strom.amEnde()) return beschaedigt("data after the end record");
  if (strom.hash() != l.kopf.hash) return beschaedigt("checksum mismatch");
  if (summe != l.kopf.entpacktBytes || dateien != l.kopf.dateien) return beschaedigt("size mismatch");
  const std::string zeilen = eintraegeText(eintraege);
  Hasher liste;
  liste.update(zeilen.data(), zeilen.size());
  if (liste.hex() != l.kopf.inhalt) return beschaedigt("the file list does not match");
  // The marker says "complete": written last, flushed before the folder takes its name.
  const std::string marke = markeText(l.kopf.hash, eintraege);
  const Fd fd(::openat(zielFd, std::string(kMarkeName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.fd < 0) return f.err = errno, false;
  if (!allesSchreiben(fd.fd, marke.data(), marke.size()) || ::fchmod(fd.fd, 0644) != 0 || ::fsync(fd.fd) != 0) {
    return f.err = errno, false;
  }
  if (::fchmod(zielFd, kOrdnerModus) != 0) return f.err = errno, false;
  return true;
}

std::string mb(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

std::string fehlerText(const Fehler& f, const std::string& basis, const Laufzeit& l) {
  if (!f.schaden.empty()) {
    return "The viewer carried inside this file is damaged (" + f.schaden +
           "); nothing was started. Please get a new copy of " + l.datei + ".";
  }
  if (!f.unsicher.empty()) {
    return "The cache folder " + basis + " " + f.unsicher +
           ", so the viewer is neither unpacked into it nor started from it. Remove that folder, or set "
           "XDG_CACHE_HOME to a folder of your own that only you can change.";
  }
  if (f.noexec) {
    return "The cache folder " + basis +
           " is on a file system mounted with \"noexec\", where programs may not run, so the viewer cannot "
           "start from it; nothing was unpacked. Set XDG_CACHE_HOME to a folder on a file system that allows "
           "programs, for example in your home folder.";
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

bool ohneProgramme(int fd) {
  struct statvfs sv;
  return ::fstatvfs(fd, &sv) == 0 && (sv.f_flag & ST_NOEXEC) != 0;
}

// Opens `pfad` as a folder, making it and the folders above it (0700) where missing: the
// user's own cache folder, named by HOME or XDG_CACHE_HOME. Fails before making anything when
// the nearest folder that exists is on a file system where programs may not run.
int cacheOeffnen(const std::string& pfad, Fehler& f) {
  std::string vorhanden = pfad;
  struct stat st;
  while (::stat(vorhanden.c_str(), &st) != 0) {
    const std::size_t s = vorhanden.rfind('/');
    vorhanden = s == 0 || s == std::string::npos ? "/" : vorhanden.substr(0, s);
    if (vorhanden == "/") break;
  }
  {
    const Fd fd(::open(vorhanden.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd >= 0 && ohneProgramme(fd.fd)) return f.noexec = true, -1;
  }
  std::size_t pos = 1;
  while (true) {
    pos = pfad.find('/', pos);
    const std::string teil = pfad.substr(0, pos);
    if (::mkdir(teil.c_str(), 0700) != 0 && errno != EEXIST) return f.err = errno, -1;
    if (pos == std::string::npos) break;
    ++pos;
  }
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) f.err = errno;
  return fd;
}

// Opens (making it where missing) the cache base "pagora" in the folder open at `cacheFd`:
// a folder of this user that nobody else can change, no symbolic link, on a file system
// where programs may run.
int basisOeffnen(int cacheFd, Fehler& f) {
  if (ohneProgramme(cacheFd)) return f.noexec = true, -1;
  if (::mkdirat(cacheFd, "pagora", 0700) != 0 && errno != EEXIST) return f.err = errno, -1;
  Fd fd(ordnerOeffnen(cacheFd, "pagora"));
  if (fd.fd < 0) {
    const int err = errno;
    struct stat st;
    if (::fstatat(cacheFd, "pagora", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      return f.unsicher = "is a symbolic link", -1;
    }
    if (err == ENOTDIR) return f.unsicher = "is not a folder", -1;
    return f.err = err, -1;
  }
  struct stat st;
  if (::fstat(fd.fd, &st) != 0) return f.err = errno, -1;
  if (st.st_uid != ::geteuid()) return f.unsicher = "belongs to another user", -1;
  if ((st.st_mode & 022) != 0) return f.unsicher = "can be changed by other users", -1;
  if (ohneProgramme(fd.fd)) return f.noexec = true, -1;
  return fd.freigeben();
}

// The lock file beside the runtime folder. What stands under its name and is no regular file
// (a symbolic link, a folder) is no lock of ours: it is removed, never followed.
int sperreOeffnen(int basisFd, const std::string& name, Fehler& f) {
  for (int versuch = 0; versuch < 2; ++versuch) {
    Fd fd(::openat(basisFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st;
    if (fd.fd >= 0 && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode)) return fd.freigeben();
    if (fd.fd < 0 && errno != ELOOP && errno != EISDIR && errno != ENXIO) return f.err = errno, -1;
    fd.schliessen();
    baumLoeschen(basisFd, name);
  }
  f.err = ELOOP;
  return -1;
}

// A file of the runtime to be checked: its entry, its folder and its name there.
struct Pruefling {
  const Eintrag* eintrag;
  int eltern;
  std::string name;
};

// Whether the file is what its entry says, to the last byte.
bool dateiGleich(const Pruefling& d, std::vector<char>& puffer) {
  const Fd fd(::openat(d.eltern, d.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  const Eintrag& e = *d.eintrag;
  if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || !nurMeins(st) ||
      (st.st_mode & 07777) != (e.art == 'x' ? 0755u : 0644u) || static_cast<std::uint64_t>(st.st_size) != e.groesse) {
    return false;
  }
  Hasher h;
  for (std::uint64_t at = 0; at < e.groesse;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), e.groesse - at));
    if (!allesLesen(fd.fd, at, puffer.data(), n)) return false;
    h.update(puffer.data(), n);
    at += n;
  }
  return h.hex() == e.hash;
}

bool alleGleich(std::vector<Pruefling>& dateien) {
  // Largest first, shared out over the cores: the check runs at every start.
  std::sort(dateien.begin(), dateien.end(),
            [](const Pruefling& a, const Pruefling& b) { return a.eintrag->groesse > b.eintrag->groesse; });
  std::atomic<std::size_t> naechste{0};
  std::atomic<bool> gleich{true};
  const auto arbeiten = [&] {
    std::vector<char> puffer(kBlockBytes);
    for (std::size_t i; gleich && (i = naechste++) < dateien.size();) {
      if (!dateiGleich(dateien[i], puffer)) gleich = false;
    }
  };
  const unsigned kerne = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> faeden;
  try {
    for (unsigned t = 1; t < kerne; ++t) faeden.emplace_back(arbeiten);
  } catch (...) {
    // No thread to be had: this one does all of it.
  }
  arbeiten();
  for (std::thread& t : faeden) t.join();
  return gleich;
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
  if (l.containerStart() > groesse) return fehler = abgeschnitten, false;
  // The builder puts the container right behind the runtime. Without its marker there the
  // viewer would find no pages and fall back to asking for a file: the output is cut short.
  // (The marker is compared byte by byte, so that it never stands in the launcher's own bytes.)
  char marke[5] = {};
  const bool markeDa = l.containerStart() + sizeof marke <= groesse &&
                       allesLesen(l.fd, l.containerStart(), marke, sizeof marke) && marke[0] == 0x2a &&
                       marke[1] == 0x4d && marke[2] == 0x32 && marke[3] == 0x45 && marke[4] == 0x2a;
  if (!markeDa) {
    fehler = "This file is damaged or incomplete (the pages it carries are missing): " + datei + ". Please get a new copy.";
    return false;
  }
  return true;
}

bool ordnerGueltig(int ordnerFd, const Kopf& kopf) {
  struct stat st;
  if (::fstat(ordnerFd, &st) != 0 || !S_ISDIR(st.st_mode) || !nurMeins(st)) return false;
  std::string text;
  {
    const Fd fd(::openat(ordnerFd, std::string(kMarkeName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || !nurMeins(st) ||
        static_cast<std::uint64_t>(st.st_size) > kMarkeHoechstBytes) {
      return false;
    }
    text.resize(static_cast<std::size_t>(st.st_size));
    if (!allesLesen(fd.fd, 0, text.data(), text.size())) return false;
  }
  const auto marke = markeLesen(text);
  if (!marke || marke->hash != kopf.hash) return false;
  // The entry list is the one this output's header names: a marker written by anyone else
  // for other files does not pass.
  Hasher liste;
  liste.update(marke->zeilen.data(), marke->zeilen.size());
  if (liste.hex() != kopf.inhalt) return false;

  Ordner ordner(ordnerFd);
  std::vector<Pruefling> dateien;
  std::set<std::string> gelistet{std::string(kMarkeName)};
  for (const Eintrag& e : marke->eintraege) {
    std::string name;
    const int eltern = ordner.eltern(e.pfad, name);
    if (eltern < 0) return false;
    gelistet.insert(e.pfad);
    if (e.art != 'd') {
      dateien.push_back({&e, eltern, std::move(name)});
      continue;
    }
    const int fd = ordnerOeffnen(eltern, name.c_str());
    if (fd < 0) return false;
    ordner.merken(e.pfad, fd);
    if (::fstat(fd, &st) != 0 || !nurMeins(st) || (st.st_mode & 07777) != kOrdnerModus) return false;
  }
  // Nothing more than the list: a library or plug-in put beside the listed ones would be loaded.
  for (const auto& [pfad, fd] : ordner.alle()) {
    std::vector<std::string> namen;
    if (!namenLesen(fd, namen)) return false;
    for (const std::string& n : namen) {
      if (gelistet.count(pfad.empty() ? n : pfad + "/" + n) == 0) return false;
    }
  }
  return alleGleich(dateien);
}

bool laufzeitBereitstellen(const Laufzeit& l, const std::string& cache, Bereit& bereit, std::string& fehler) {
  const std::string basis = cache + "/pagora";
  const std::string name = "runtime-" + l.kopf.hash;
  bereit.ordner = basis + "/" + name;
  Fehler f;
  const Fd cacheFd(cacheOeffnen(cache, f));
  if (cacheFd.fd < 0) return fehler = fehlerText(f, basis, l), false;
  const Fd basisFd(basisOeffnen(cacheFd.fd, f));
  if (basisFd.fd < 0) return fehler = fehlerText(f, basis, l), false;

  // A valid folder is used as it is, even where the cache cannot be written.
  {
    Fd fd(ordnerOeffnen(basisFd.fd, name.c_str()));
    if (fd.fd >= 0 && ordnerGueltig(fd.fd, l.kopf)) {
      bereit.fd = fd.freigeben();
      return true;
    }
  }
  const Fd sperre(sperreOeffnen(basisFd.fd, name + ".lock", f));
  if (sperre.fd < 0) return fehler = fehlerText(f, basis, l), false;
  // Released when the viewer replaces this process (close-on-exec) or the launcher ends.
  while (::flock(sperre.fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      f.err = errno;
      return fehler = fehlerText(f, basis, l), false;
    }
  }
  // Another start may have unpacked it while this one waited.
  {
    Fd fd(ordnerOeffnen(basisFd.fd, name.c_str()));
    if (fd.fd >= 0 && ordnerGueltig(fd.fd, l.kopf)) {
      bereit.fd = fd.freigeben();
      return true;
    }
  }

  // Under the lock nobody else unpacks this runtime: leftovers of a killed start are stale.
  const std::string praefix = "." + name + "-";
  {
    std::vector<std::string> namen;
    namenLesen(basisFd.fd, namen);
    for (const std::string& n : namen) {
      if (n.compare(0, praefix.size(), praefix) == 0) baumLoeschen(basisFd.fd, n);
    }
  }

  std::string tmp;
  for (int versuch = 0; tmp.empty(); ++versuch) {
    unsigned char zufall[6] = {};
    if (::getrandom(zufall, sizeof zufall, 0) != static_cast<ssize_t>(sizeof zufall)) {
      for (unsigned char& z : zufall) z = static_cast<unsigned char>(::getpid() + versuch * 7 + (&z - zufall));
    }
    static constexpr char kZeichen[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string kandidat = praefix;
    for (unsigned char z : zufall) kandidat.push_back(kZeichen[z % 36]);
    if (::mkdirat(basisFd.fd, kandidat.c_str(), 0700) == 0) {
      tmp = kandidat;
    } else if (errno != EEXIST || versuch > 20) {
      f.err = errno;
      return fehler = fehlerText(f, basis, l), false;
    }
  }
  Fd tmpFd(ordnerOeffnen(basisFd.fd, tmp.c_str()));
  if (tmpFd.fd < 0) {
    f.err = errno;
    baumLoeschen(basisFd.fd, tmp);
    return fehler = fehlerText(f, basis, l), false;
  }
  if (!entpacken(l, tmpFd.fd, f)) {
    baumLoeschen(basisFd.fd, tmp);
    return fehler = fehlerText(f, basis, l), false;
  }
  struct stat st;
  const bool besetzt = ::fstatat(basisFd.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  const auto gescheitert = [&] {
    f.err = errno;
    baumLoeschen(basisFd.fd, tmp);
    fehler = fehlerText(f, basis, l);
    return false;
  };
  if (!besetzt) {
    if (::renameat(basisFd.fd, tmp.c_str(), basisFd.fd, name.c_str()) != 0) return gescheitert();
  } else {
    // A damaged or foreign entry under the name (the lock keeps other launchers out): swap the
    // new folder in, then remove the old, never following what it is.
    if (::renameat2(basisFd.fd, tmp.c_str(), basisFd.fd, name.c_str(), RENAME_EXCHANGE) != 0) return gescheitert();
    baumLoeschen(basisFd.fd, tmp);
  }
  bereit.fd = tmpFd.freigeben();
  return true;
}

}  // namespace pagora::laufzeit

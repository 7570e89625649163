// Path helpers of the site collector.
#include "pfade.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace pagora {
namespace {

bool beginntOhneFall(std::string_view text, std::string_view prefix) {
  // The length check comes first so that a shorter text is never compared to a cut prefix.
  return text.size() >= prefix.size() && gleichOhneFall(text.substr(0, prefix.size()), prefix);
}

bool istLaufwerk(std::string_view text) {
  // "C|" or "C:" followed by "/" or the end.
  if (text.size() < 2) return false;
  const char c = grossZeichen(text[0]);
  // "c:/x", "C|" and "C:" pass; "C:x" does not, since a third character must be "/".
  return c >= 'A' && c <= 'Z' && (text[1] == '|' || text[1] == ':') &&
         (text.size() == 2 || text[2] == '/');
}

std::vector<std::string> teile(std::string_view pfad) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < pfad.size()) {
    std::size_t j = pfad.find('/', i);
    if (j == std::string_view::npos) j = pfad.size();
    // Empty components are dropped, so "//a///b/" gives {"a", "b"}.
    if (j > i) out.emplace_back(pfad.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// "." dropped, ".." removes the component before it (never above the root).
std::vector<std::string> lexikalisch(const std::vector<std::string>& teileIn) {
  std::vector<std::string> out;
  for (const auto& t : teileIn) {
    if (t == ".") continue;
    if (t == "..") {
      // A ".." with nothing before it is dropped: "/../a" gives {"a"}.
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(t);
  }
  return out;
}

std::string verbinden(const std::vector<std::string>& teileIn, std::size_t anzahl) {
  // Zero components is the root; with anzahl below the size this builds a parent folder, as
  // pfadAufloesen does with size - 1.
  if (anzahl == 0) return "/";
  std::string out;
  for (std::size_t i = 0; i < anzahl; ++i) out.append("/").append(teileIn[i]);
  return out;
}

enum class Art { Keine, Ordner, Datei, Andere };

Art artVon(const std::string& pfad) {
  struct stat st;
  // stat follows symbolic links; any failure (missing, loop of links, no permission) counts as
  // Keine.
  if (::stat(pfad.c_str(), &st) != 0) return Art::Keine;
  if (S_ISDIR(st.st_mode)) return Art::Ordner;
  if (S_ISREG(st.st_mode)) return Art::Datei;
  return Art::Andere;
}

// Every entry of `ordner`, grouped by ASCII upper-case name, each group in byte order.
std::unordered_map<std::string, std::vector<std::string>> ordnerLesen(const std::string& ordner) {
  std::unordered_map<std::string, std::vector<std::string>> gruppen;
  DIR* dir = ::opendir(ordner.c_str());
  // An unreadable folder gives no groups, so every case-tolerant lookup in it finds nothing.
  if (dir == nullptr) return gruppen;
  while (const dirent* e = ::readdir(dir)) {
    std::string name(e->d_name);
    if (name == "." || name == "..") continue;
    std::string gross = name;
    for (char& c : gross) c = grossZeichen(c);
    gruppen[std::move(gross)].push_back(std::move(name));
  }
  ::closedir(dir);
  // Sorting each group makes the first match the first in byte order.
  for (auto& [gross, namen] : gruppen) std::sort(namen.begin(), namen.end());
  return gruppen;
}

// The entry of `ordner` that matches `name` ignoring ASCII case and has the kind `gesucht`;
// the first in byte order when several do. Empty when none.
std::string fallfreiSuchen(const std::string& ordner, const std::string& name, Art gesucht,
                           OrdnerListen* listen) {
  std::string gross = name;
  for (char& c : gross) c = grossZeichen(c);
  std::unordered_map<std::string, std::vector<std::string>> einmal;
  const std::vector<std::string>* treffer = nullptr;
  if (listen != nullptr) {
    // With a shared OrdnerListen the folder is read once for the whole build; without one it is
    // read for this call only.
    treffer = &listen->kandidaten(ordner, gross);
  } else {
    einmal = ordnerLesen(ordner);
    const auto it = einmal.find(gross);
    if (it == einmal.end()) return {};
    treffer = &it->second;
  }
  // The root as base would give "//name"; an empty base gives "/name".
  const std::string basis = ordner == "/" ? std::string() : ordner;
  for (const auto& t : *treffer) {
    // The exact spelling is skipped: the callers have already tried it and found it missing or of
    // the wrong kind.
    if (t != name && artVon(basis + "/" + t) == gesucht) return t;
  }
  return {};
}

}  // namespace

OrdnerListen::~OrdnerListen() {
  // The descriptor left open by istDatei is closed here.
  if (m_offenFd >= 0) ::close(m_offenFd);
}

namespace {
// Lookups in a row in one folder before it is listed, and the most entries a listing keeps.
constexpr unsigned kFragenBisListe = 8;
// Eight lookups in a row in one folder trigger a listing; a folder of more than 16384 entries is
// not held.
constexpr std::size_t kListeHoechstens = 16384;
}  // namespace

void OrdnerListen::dateienLesen(const std::string& ordner) {
  constexpr std::size_t kListen = 4;
  // At most four listings are kept, newest first; the oldest is dropped to make room.
  if (m_gelistet.size() == kListen) m_gelistet.pop_back();
  // The listing is recorded before the folder is opened, so an unreadable folder still counts as
  // listed, with no files, and its lookups go to disk.
  m_gelistet.insert(m_gelistet.begin(), DateienListe{ordner, {}});
  std::unordered_set<std::string>& dateien = m_gelistet.front().dateien;
  DIR* dir = ::opendir(ordner.c_str());
  if (dir == nullptr) return;
  std::size_t eintraege = 0;
  while (const dirent* e = ::readdir(dir)) {
    // The cleared listing stays recorded, so later lookups in that folder skip the counting and go
    // straight to disk.
    if (++eintraege > kListeHoechstens) {
      // A huge folder is looked up file by file instead of held here.
      dateien.clear();
      break;
    }
    // Only entries reported as regular files are kept; links and entries of unknown type are left
    // to the disk lookup, which follows links.
    if (e->d_type == DT_REG) dateien.emplace(e->d_name);
  }
  ::closedir(dir);
}

bool OrdnerListen::istDatei(const std::string& ordner, const std::string& name) {
  bool gelistet = false;
  for (const DateienListe& l : m_gelistet) {
    // Only the listing for this folder is consulted; a name missing from it still falls through to
    // the disk check below.
    if (l.ordner != ordner) continue;
    gelistet = true;
    if (l.dateien.count(name) != 0) return true;
    break;
  }
  if (!gelistet) {
    if (ordner == m_fragOrdner) {
      // The eighth consecutive lookup in the same unlisted folder reads it; a lookup in another
      // folder starts the count again at 1.
      if (++m_fragen == kFragenBisListe) {
        dateienLesen(ordner);
        if (m_gelistet.front().dateien.count(name) != 0) return true;
      }
    } else {
      m_fragOrdner = ordner;
      m_fragen = 1;
    }
  }
  // The folder's descriptor is reopened only when the folder changes, so a run of lookups in one
  // folder opens it once.
  if (m_offenFd < 0 || m_offenOrdner != ordner) {
    if (m_offenFd >= 0) ::close(m_offenFd);
    m_offenOrdner = ordner;
    m_offenFd = ::open(ordner.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  // Without a descriptor, or for an empty name or one with "/", the whole joined path is checked
  // with stat instead.
  if (m_offenFd < 0 || name.empty() || name.find('/') != std::string::npos) {
    return artVon((ordner == "/" ? std::string() : ordner) + "/" + name) == Art::Datei;
  }
  struct stat st;
  // Flags 0 make fstatat follow a final symbolic link, so a link to a regular file counts as a
  // file.
  return ::fstatat(m_offenFd, name.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

const std::vector<std::string>& OrdnerListen::kandidaten(const std::string& ordner,
                                                         const std::string& grossName) {
  // A static empty list lets a miss return a reference like a hit does.
  static const std::vector<std::string> kKeine;
  auto it = m_ordner.find(ordner);
  // Elements of an unordered_map keep their address when it grows, so the returned reference stays
  // valid as more folders are read.
  if (it == m_ordner.end()) it = m_ordner.emplace(ordner, ordnerLesen(ordner)).first;
  const auto treffer = it->second.find(grossName);
  return treffer == it->second.end() ? kKeine : treffer->second;
}

const OrdnerListen::Ordner& OrdnerListen::ordner(const std::string& lexikalisch) {
  const auto it = m_ordnerFunde.find(lexikalisch);
  if (it != m_ordnerFunde.end()) return it->second;
  Ordner o;
  // The root always counts as existing, which ends the recursion over parents.
  if (lexikalisch == "/") {
    o = {true, "/"};
  } else {
    // The path is absolute, so a "/" is always found; "/a" cuts at 0 and has the root as its
    // parent.
    const std::size_t schnitt = lexikalisch.rfind('/');
    const std::string name = lexikalisch.substr(schnitt + 1);
    // Copied: the recursion may add entries to the map.
    const Ordner eltern = ordner(schnitt == 0 ? std::string("/") : lexikalisch.substr(0, schnitt));
    const std::string basis = eltern.pfad == "/" ? std::string() : eltern.pfad;
    o.pfad = basis + "/" + name;
    // Below a missing folder every folder is missing too, without asking the disk.
    if (eltern.da) {
      if (artVon(o.pfad) == Art::Ordner) {
        o.da = true;
      } else {
        const std::string gefunden = fallfreiSuchen(eltern.pfad, name, Art::Ordner, this);
        if (!gefunden.empty()) {
          o.da = true;
          o.pfad = basis + "/" + gefunden;
        }
      }
    }
  }
  // Folders that do not exist are kept only up to a bound: broken references by the million may
  // name as many of them, and each is looked up again cheaply (its existing parent is kept).
  if (!o.da && m_ordnerFunde.size() >= kFehlendeOrdnerHoechst) {
    // This answer is overwritten by the next missing folder past the bound, so it must be used
    // before ordner is called again.
    m_ohneOrdner = std::move(o);
    return m_ohneOrdner;
  }
  return m_ordnerFunde.emplace(lexikalisch, std::move(o)).first->second;
}

std::string PfadNormalisieren(std::string_view referenz) {
  std::string text;
  text.reserve(referenz.size());
  for (std::size_t i = 0; i < referenz.size(); ++i) {
    // A "%" needs two more characters after it: "%2" at the end stays as it is.
    const int hi = referenz[i] == '%' && i + 2 < referenz.size() ? hexZiffer(referenz[i + 1]) : -1;
    const int lo = hi >= 0 ? hexZiffer(referenz[i + 2]) : -1;
    if (lo < 0) {
      text.push_back(referenz[i]);
      continue;
    }
    text.push_back(static_cast<char>(hi * 16 + lo));
    // Skipping the two digits means a decoded "%" is never read again: "%2541" gives "%41".
    i += 2;
  }
  // This runs after decoding, so "%5C" also ends up as "/".
  std::replace(text.begin(), text.end(), '\\', '/');
  if (beginntOhneFall(text, "file://")) {
    std::string_view rest = std::string_view(text).substr(7);
    if (!rest.empty() && rest[0] == '/' && istLaufwerk(rest.substr(1))) {
      rest.remove_prefix(3);
    } else if (istLaufwerk(rest)) {
      rest.remove_prefix(2);
    }
    if (rest.empty()) rest = "/";
    text = std::string(rest);
  }
  return text;
}

Fundstelle pfadAufloesen(std::string_view ordner, std::string_view pfad, OrdnerListen* listen) {
  std::string voll;
  if (!pfad.empty() && pfad[0] == '/') {
    voll = std::string(pfad);
  } else {
    voll = std::string(ordner) + "/" + std::string(pfad);
  }
  // An empty path or one ending in "/" names a folder, and a folder is never reported as a file.
  const bool ordnerForm = pfad.empty() || pfad.back() == '/';
  const std::vector<std::string> t = lexikalisch(teile(voll));
  Fundstelle f{verbinden(t, t.size()), false};
  // A NUL would cut the path short for the C file calls, so such a path is answered as not found.
  if (ordnerForm || t.empty() || f.pfad.find('\0') != std::string::npos) return f;
  if (listen != nullptr) {
    // The folder from the build's folder lookups, then the file: the exact name, then ignoring case.
    const OrdnerListen::Ordner& o = listen->ordner(verbinden(t, t.size() - 1));
    const std::string basis = o.pfad == "/" ? std::string() : o.pfad;
    f.pfad = basis + "/" + t.back();
    // Under a missing folder the file cannot exist; the path keeps the folder's case where it was
    // found and the rest as written.
    if (!o.da) return f;
    if (listen->istDatei(o.pfad, t.back())) {
      f.datei = true;
      return f;
    }
    const std::string gefunden = fallfreiSuchen(o.pfad, t.back(), Art::Datei, listen);
    if (!gefunden.empty()) {
      f.pfad = basis + "/" + gefunden;
      f.datei = true;
    }
    return f;
  }
  // Without listings the whole exact path is tried first, which costs a single stat when nothing
  // needs mending.
  if (artVon(f.pfad) == Art::Datei) {
    f.datei = true;
    return f;
  }
  // Component by component: the exact name first, then a case-tolerant match.
  std::vector<std::string> echt;
  echt.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool letzte = i + 1 == t.size();
    const Art gesucht = letzte ? Art::Datei : Art::Ordner;
    const std::string ordnerJetzt = verbinden(echt, echt.size());
    // With no component found yet the base is empty, so the first join gives "/name" and not
    // "//name".
    const std::string basis = echt.empty() ? std::string() : ordnerJetzt;
    std::string name = t[i];
    // Earlier components must be folders and the last must be a regular file; a name of the wrong
    // kind is tried again ignoring case.
    if (artVon(basis + "/" + name) != gesucht) {
      std::string gefunden = fallfreiSuchen(ordnerJetzt, name, gesucht, listen);
      if (gefunden.empty()) {
        // Not there: the rest stays as written.
        for (std::size_t k = i; k < t.size(); ++k) echt.push_back(t[k]);
        f.pfad = verbinden(echt, echt.size());
        return f;
      }
      name = std::move(gefunden);
    }
    echt.push_back(std::move(name));
  }
  f.pfad = verbinden(echt, echt.size());
  f.datei = true;
  return f;
}

std::string absolutNormal(std::string_view ordner, std::string_view pfad) {
  std::string out;
  out.reserve(ordner.size() + pfad.size() + 1);
  const auto anhaengen = [&out](std::string_view quelle) {
    std::size_t i = 0;
    while (i < quelle.size()) {
      std::size_t j = quelle.find('/', i);
      if (j == std::string_view::npos) j = quelle.size();
      const std::string_view teil = quelle.substr(i, j - i);
      if (teil == "..") {
        const std::size_t p = out.rfind('/');
        // ".." cuts at the last "/"; at the root this empties `out`, which becomes "/" at the end.
        out.resize(p == std::string::npos ? 0 : p);
      } else if (!teil.empty() && teil != ".") {
        out.push_back('/');
        out.append(teil);
      }
      i = j + 1;
    }
  };
  // For example ordner "/a/b" and pfad "../c/./d": "/a/b", then "/a", "/a/c", and finally
  // "/a/c/d".
  if (pfad.empty() || pfad[0] != '/') anhaengen(ordner);
  anhaengen(pfad);
  if (out.empty()) out = "/";
  return out;
}

std::string ordnerVon(std::string_view pfad) {
  const std::size_t p = pfad.rfind('/');
  // A path without "/" has the current folder ".".
  if (p == std::string_view::npos) return ".";
  if (p == 0) return "/";
  return std::string(pfad.substr(0, p));
}

std::string dateinameVon(std::string_view pfad) {
  const std::size_t p = pfad.rfind('/');
  return std::string(p == std::string_view::npos ? pfad : pfad.substr(p + 1));
}

std::string endungGross(std::string_view referenz) {
  const std::size_t trenner = referenz.find_last_of("/\\");
  const std::size_t punkt = referenz.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension, and "x/y.htm"
  // gives ".HTM".
  if (punkt == std::string_view::npos || (trenner != std::string_view::npos && punkt < trenner)) {
    return {};
  }
  return grossAscii(referenz.substr(punkt));
}

std::string relativerPfad(std::string_view pfad, std::string_view basis) {
  const std::vector<std::string> p = teile(pfad);
  const std::vector<std::string> b = teile(basis);
  // The last component is the file name and is never matched as a folder.
  const std::size_t ordnerAnzahl = p.empty() ? 0 : p.size() - 1;
  std::size_t gemeinsam = 0;
  while (gemeinsam < ordnerAnzahl && gemeinsam < b.size() && p[gemeinsam] == b[gemeinsam]) ++gemeinsam;
  std::string out;
  for (std::size_t i = gemeinsam; i < b.size(); ++i) out += "../";
  for (std::size_t i = gemeinsam; i < ordnerAnzahl; ++i) out.append(p[i]).append("/");
  // For example "/a/b/c.htm" against "/a/d": one shared folder, one "../" for "d", then "b/" and
  // "c.htm", giving "../b/c.htm".
  if (!p.empty()) out += p.back();
  return out;
}

std::string alsVerweis(std::string_view pfad) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(pfad.size());
  for (char c : pfad) {
    const auto b = static_cast<unsigned char>(c);
    // "%" itself is encoded too, so decoding by PfadNormalisieren gives back the same bytes: "50%"
    // becomes "50%25".
    if (b < 0x20 || b == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '%') {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace pagora

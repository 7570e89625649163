// The runtime archive's header, record stream and folder marker.
#include "laufzeit_format.h"

#include <charconv>
#include <cstring>
#include <new>
#include <set>

namespace pagora::laufzeit {
namespace {

// Little-endian readers at offset `at`; the caller makes sure that 2, 4 or 8 bytes exist there.
std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t u32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // Starts at the highest byte and shifts each lower one in below it, so bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint64_t u64(std::string_view b, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// Requiring the parse to reach the view's end rejects trailing text such as "12x". Overflow sets
// an error, and empty text fails.
bool zahl(std::string_view t, std::uint64_t& wert) {
  if (t.empty()) return false;
  const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), wert);
  return fehler == std::errc() && ende == t.data() + t.size();
}

// Exactly the form Hasher::hex produces: 32 lower-case hex digits; upper case fails.
bool istHash(std::string_view t) {
  if (t.size() != 32) return false;
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Digits and dots only, at most 16 characters: "2.36" passes, "2.36-1" fails.
bool istVersion(std::string_view t) {
  if (t.empty() || t.size() > 16) return false;
  for (char c : t) {
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  }
  return true;
}

}  // namespace

std::string kopfText(const Kopf& k) {
  std::string t(kKopfMagie);
  t += "archiv " + std::to_string(k.archivBytes) + "\n";
  t += "hash " + k.hash + "\n";
  t += "glibc " + k.glibc + "\n";
  t += "entpackt " + std::to_string(k.entpacktBytes) + "\n";
  t += "dateien " + std::to_string(k.dateien) + "\n";
  t += "inhalt " + k.inhalt + "\n";
  t += "\n";
  return t;
}

std::optional<Kopf> kopfLesen(std::string_view bytes, std::size_t& laenge) {
  if (bytes.substr(0, kKopfMagie.size()) != kKopfMagie) return std::nullopt;
  Kopf k;
  bool archiv = false, hash = false, glibc = false, entpackt = false, dateien = false, inhalt = false;
  std::size_t pos = kKopfMagie.size();
  while (true) {
    const std::size_t nl = bytes.find('\n', pos);
    // Every line must end within the first kKopfHoechstBytes bytes, so input without the closing
    // empty line is rejected without scanning further.
    if (nl == std::string_view::npos || nl > kKopfHoechstBytes) return std::nullopt;
    const std::string_view zeile = bytes.substr(pos, nl - pos);
    pos = nl + 1;
    // The empty line ends the header; pos already points past it, so `laenge` includes it.
    if (zeile.empty()) break;
    const std::size_t blank = zeile.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view name = zeile.substr(0, blank);
    const std::string_view wert = zeile.substr(blank + 1);
    // Fields may come in any order. Unknown names are skipped, and a repeated name overwrites, so
    // its last value and validity count.
    if (name == "archiv") {
      archiv = zahl(wert, k.archivBytes);
    } else if (name == "hash") {
      hash = istHash(wert);
      k.hash = std::string(wert);
    } else if (name == "glibc") {
      glibc = istVersion(wert);
      k.glibc = std::string(wert);
    } else if (name == "entpackt") {
      entpackt = zahl(wert, k.entpacktBytes);
    } else if (name == "dateien") {
      dateien = zahl(wert, k.dateien);
    } else if (name == "inhalt") {
      inhalt = istHash(wert);
      k.inhalt = std::string(wert);
    }
  }
  // All six fields must have appeared with valid values.
  if (!(archiv && hash && glibc && entpackt && dateien && inhalt)) return std::nullopt;
  laenge = pos;
  return k;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> programmKopfTabelle(std::string_view e) {
  // Needs the 64-byte header, the ELF magic, class 2 (64-bit) and data encoding 1 (little-endian).
  if (e.size() < 64 || e.substr(0, 4) != "\x7f" "ELF" || e[4] != 2 || e[5] != 1) return std::nullopt;
  // In the 64-bit ELF header e_phoff sits at 32, e_phentsize at 54 and e_phnum at 56.
  const std::uint64_t phoff = u64(e, 32);
  const std::uint16_t phentsize = u16(e, 54);
  const std::uint16_t phnum = u16(e, 56);
  // A 64-bit program header is 56 bytes; smaller entries could not hold the p_offset and p_filesz
  // that elfEnde reads.
  if (phentsize < 56) return std::nullopt;
  // Example: entries of 56 bytes and 10 entries give a table of 560 bytes.
  return std::make_pair(phoff, static_cast<std::uint64_t>(phentsize) * phnum);
}

std::optional<std::uint64_t> elfEnde(std::string_view e, std::string_view ph) {
  const auto tabelle = programmKopfTabelle(e);
  // `ph` must hold the whole program header table, starting at its first entry.
  if (!tabelle || ph.size() < tabelle->second) return std::nullopt;
  const std::uint64_t shoff = u64(e, 40);
  const std::uint16_t shentsize = u16(e, 58);
  const std::uint16_t shnum = u16(e, 60);
  const std::uint16_t phentsize = u16(e, 54);
  const std::uint16_t phnum = u16(e, 56);
  // The end is at least past the ELF header and the program header table, then past the section
  // header table (e_shoff at 40, e_shentsize at 58, e_shnum at 60).
  std::uint64_t ende = std::max<std::uint64_t>(64, tabelle->first + tabelle->second);
  ende = std::max(ende, shoff + static_cast<std::uint64_t>(shentsize) * shnum);
  for (std::uint16_t i = 0; i < phnum; ++i) {
    // Entries are stepped over by their declared size, so entries larger than 56 bytes are read
    // correctly.
    const std::size_t at = static_cast<std::size_t>(i) * phentsize;
    if (u32(ph, at) == 0) continue;  // PT_NULL
    ende = std::max(ende, u64(ph, at + 8) + u64(ph, at + 32));  // p_offset + p_filesz
  }
  return ende;
}

// Produces kEintragKopfBytes bytes: the kind, the path length low byte then high byte, then the
// size as 8 little-endian bytes.
std::string eintragKopf(char art, std::string_view pfad, std::uint64_t groesse) {
  std::string b(1, art);
  const auto n = static_cast<std::uint16_t>(pfad.size());
  b.push_back(static_cast<char>(n & 0xff));
  b.push_back(static_cast<char>(n >> 8));
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>((groesse >> (8 * i)) & 0xff));
  return b;
}

// Reading counterparts of eintragKopf's fields; `p` must point at 2 or 8 readable bytes.
std::uint16_t leseU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint64_t leseU64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool pfadSicher(std::string_view pfad) {
  if (pfad.empty() || pfad.front() == '/') return false;
  std::size_t pos = 0;
  // The `<=` lets a trailing "/" produce a final empty component, which is rejected; "a/", "a//b"
  // and "./a" all fail.
  while (pos <= pfad.size()) {
    std::size_t ende = pfad.find('/', pos);
    if (ende == std::string_view::npos) ende = pfad.size();
    const std::string_view teil = pfad.substr(pos, ende - pos);
    if (teil.empty() || teil == "." || teil == "..") return false;
    if (teil.find('\0') != std::string_view::npos) return false;
    pos = ende + 1;
  }
  return true;
}

std::string markeText(std::string_view hash, const std::vector<Eintrag>& eintraege) {
  // The text after the hash line is exactly eintraegeText, whose hash the header carries as
  // `inhalt`.
  return std::string(kMarkeMagie) + "hash " + std::string(hash) + "\n" + eintraegeText(eintraege);
}

std::string eintraegeText(const std::vector<Eintrag>& eintraege) {
  std::string t;
  for (const Eintrag& e : eintraege) {
    t.push_back(e.art);
    t.push_back(' ');
    // Folders carry no size or hash: "d lib" against "f 5000000 <hash> lib/x".
    if (e.art != 'd') t += std::to_string(e.groesse) + " " + e.hash + " ";
    t += e.pfad + "\n";
  }
  return t;
}

std::optional<Marke> markeLesen(std::string_view text) {
  if (text.substr(0, kMarkeMagie.size()) != kMarkeMagie) return std::nullopt;
  text.remove_prefix(kMarkeMagie.size());
  if (text.substr(0, 5) != "hash ") return std::nullopt;
  std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos || !istHash(text.substr(5, nl - 5))) return std::nullopt;
  Marke erg;
  erg.hash = std::string(text.substr(5, nl - 5));
  // `zeilen` and the set entries are views into the caller's text, which must outlive the returned
  // Marke.
  erg.zeilen = text.substr(nl + 1);
  // Views into `text`: the folders listed so far (each entry's folder must come first) and all paths.
  std::set<std::string_view> ordner, pfade;
  std::size_t pos = nl + 1;
  while (pos < text.size()) {
    nl = text.find('\n', pos);
    // Every line, including the last, must end in a line feed, or the whole marker is rejected.
    if (nl == std::string_view::npos) return std::nullopt;
    std::string_view zeile = text.substr(pos, nl - pos);
    pos = nl + 1;
    // The shortest line is the kind, a blank and a one-character path.
    if (zeile.size() < 3 || zeile[1] != ' ') return std::nullopt;
    Eintrag e;
    e.art = zeile[0];
    zeile.remove_prefix(2);
    if (e.art == 'f' || e.art == 'x') {
      const std::size_t b1 = zeile.find(' ');
      if (b1 == std::string_view::npos || !zahl(zeile.substr(0, b1), e.groesse)) return std::nullopt;
      const std::string_view h = zeile.substr(b1 + 1, 32);
      // A short line yields fewer than 32 characters and fails istHash. The size check then makes
      // sure the blank after the hash exists before it is read.
      if (!istHash(h) || zeile.size() < b1 + 34 || zeile[b1 + 33] != ' ') return std::nullopt;
      e.hash = std::string(h);
      zeile.remove_prefix(b1 + 34);
    } else if (e.art != 'd') {
      return std::nullopt;
    }
    // The marker's own file name may not appear as an entry.
    if (!pfadSicher(zeile) || zeile == kMarkeName) return std::nullopt;
    const std::size_t schnitt = zeile.rfind('/');
    if (schnitt != std::string_view::npos) {
      // The parent folder must have been listed as a 'd' entry earlier; top-level paths have no
      // parent to check.
      if (ordner.count(zeile.substr(0, schnitt)) == 0) return std::nullopt;
    }
    // A path seen before, even as another kind, rejects the marker.
    if (!pfade.insert(zeile).second) return std::nullopt;
    if (e.art == 'd') ordner.insert(zeile);
    e.pfad = std::string(zeile);
    erg.eintraege.push_back(std::move(e));
  }
  return erg;
}

// Each round compares the numbers before the next dot, and a missing part counts as 0. So "2.36"
// equals "2.36.0", and "2.4" is less than "2.36".
int versionVergleichen(std::string_view a, std::string_view b) {
  while (!a.empty() || !b.empty()) {
    std::uint64_t x = 0, y = 0;
    const std::size_t pa = a.find('.'), pb = b.find('.');
    zahl(a.substr(0, pa), x);
    zahl(b.substr(0, pb), y);
    if (x != y) return x < y ? -1 : 1;
    a = pa == std::string_view::npos ? std::string_view() : a.substr(pa + 1);
    b = pb == std::string_view::npos ? std::string_view() : b.substr(pb + 1);
  }
  return 0;
}

}  // namespace pagora::laufzeit

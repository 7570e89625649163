// The site collector: page scan, reference rule and member order.
#include "sammler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dateiarten.h"
#include "failure.h"
#include "pfade.h"
#include "stil_referenzen.h"
#include "weitere_referenzen.h"

namespace pagora {
namespace {

constexpr std::size_t kLeseblockBytes = 65001;

bool istZeilenZeichen(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// The first position from `i` on (before `n`) whose byte is marked in `wichtig`: ">" and the
// attribute's first letter `erster` (upper case) in either case; `n` when there is none.
// Sixteen bytes at a time where SSE2 is there, as most of a tag is other text.
std::size_t naechstesWichtiges(const char* text, std::size_t i, std::size_t n, const bool (&wichtig)[256],
                               char erster) {
#if defined(__SSE2__)
  const __m128i zu = _mm_set1_epi8('>');
  const __m128i gross = _mm_set1_epi8(erster);
  const __m128i klein = _mm_set1_epi8(kleinZeichen(erster));
  while (i + 16 <= n) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i treffer = _mm_or_si128(_mm_cmpeq_epi8(block, zu),
                                         _mm_or_si128(_mm_cmpeq_epi8(block, gross), _mm_cmpeq_epi8(block, klein)));
    const int maske = _mm_movemask_epi8(treffer);
    if (maske != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(maske)));
    i += 16;
  }
#else
  (void)erster;
#endif
  while (i < n && !wichtig[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// TAB, LF and CR left out, then blanks and control characters trimmed at both ends.
std::string wertBereinigen(std::string_view roh) {
  std::string out;
  out.reserve(roh.size());
  for (char c : roh) {
    if (!istZeilenZeichen(c)) out.push_back(c);
  }
  auto leer = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t a = 0;
  std::size_t e = out.size();
  while (a < e && leer(out[a])) ++a;
  while (e > a && leer(out[e - 1])) --e;
  return out.substr(a, e - a);
}

// getrimmtText in place, for a text that is built anyway.
std::string beschnitten(std::string text) {
  auto leer = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t e = text.size();
  while (e > 0 && leer(text[e - 1])) --e;
  text.resize(e);
  std::size_t a = 0;
  while (a < text.size() && leer(text[a])) ++a;
  text.erase(0, a);
  return text;
}

std::string getrimmtText(std::string_view text) {
  auto leer = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t a = 0;
  std::size_t e = text.size();
  while (a < e && leer(text[a])) ++a;
  while (e > a && leer(text[e - 1])) --e;
  return std::string(text.substr(a, e - a));
}

[[noreturn]] void ioFehler(int ort, int code, const std::string& was) {
  throw OrtsFehler{ort, std::make_exception_ptr(IoFailure::beimLesen(code, was))};
}

// Reads the whole page; every byte is kept. Opening never blocks: a pipe or device that took
// the page's place is refused as no regular file.
// The folder last read from, held open so that the pages of one folder are opened by their name
// alone instead of a walk down the whole path each time.
struct OrdnerFd {
  std::string ordner;
  int fd = -1;
  OrdnerFd() = default;
  OrdnerFd(const OrdnerFd&) = delete;
  OrdnerFd& operator=(const OrdnerFd&) = delete;
  ~OrdnerFd() {
    if (fd >= 0) ::close(fd);
  }
};

int seiteOeffnen(const std::string& pfad, OrdnerFd* ordnerFd) {
  constexpr int kArt = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const std::size_t schnitt = pfad.rfind('/');
  if (ordnerFd != nullptr && schnitt != std::string::npos && schnitt > 0 && schnitt + 1 < pfad.size()) {
    const std::string_view ordner(pfad.data(), schnitt);
    if (ordnerFd->fd < 0 || ordnerFd->ordner != ordner) {
      if (ordnerFd->fd >= 0) ::close(ordnerFd->fd);
      ordnerFd->ordner.assign(ordner);
      ordnerFd->fd = ::open(ordnerFd->ordner.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    // A folder that cannot be opened leaves the whole path to name the failure.
    if (ordnerFd->fd >= 0) return ::openat(ordnerFd->fd, pfad.c_str() + schnitt + 1, kArt);
  }
  return ::open(pfad.c_str(), kArt);
}

std::string seiteLesen(const std::string& pfad, OrdnerFd* ordnerFd = nullptr) {
  const int fd = seiteOeffnen(pfad, ordnerFd);
  if (fd < 0) ioFehler(EditorLocation::kSeiteVerarbeiten, errno, pfad);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    ioFehler(EditorLocation::kSeiteVerarbeiten, err, pfad);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    ioFehler(EditorLocation::kSeiteVerarbeiten, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, pfad);
  }
  if (static_cast<std::uint64_t>(st.st_size) > kSeiteHoechstBytes) {
    ::close(fd);
    ioFehler(EditorLocation::kSeiteVerarbeiten, EFBIG, pfad);
  }
  // Read straight into the text, asking for one byte more than the size: a regular file answers
  // a short read only at its end, so a page costs one read. A file that grew meanwhile is read
  // on in blocks.
  std::string text;
  std::size_t gefuellt = 0;
  text.resize(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    if (gefuellt == text.size()) {
      if (text.size() > kSeiteHoechstBytes) {
        ::close(fd);
        ioFehler(EditorLocation::kSeiteVerarbeiten, EFBIG, pfad);
      }
      text.resize(text.size() + kLeseblockBytes);
    }
    const ssize_t n = ::read(fd, text.data() + gefuellt, text.size() - gefuellt);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ioFehler(EditorLocation::kSeiteVerarbeiten, err, pfad);
    }
    if (n == 0) break;
    gefuellt += static_cast<std::size_t>(n);
    if (gefuellt < text.size()) break;
  }
  if (gefuellt > kSeiteHoechstBytes) {
    ::close(fd);
    ioFehler(EditorLocation::kSeiteVerarbeiten, EFBIG, pfad);
  }
  text.resize(gefuellt);
  ::close(fd);
  return text;
}

// Why a page or start page that was expected is not a readable file.
int fehlendCode(const std::string& pfad) {
  struct stat st;
  if (::stat(pfad.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

std::string startOrdner(const std::string& pfad) {
  if (!pfad.empty() && pfad[0] == '/') return "/";
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  return ec ? std::string("/") : cwd.string();
}

// Whether `text` holds `wort` (lower case) at `i`, in any case.
bool wortOhneFall(std::string_view text, std::size_t i, std::string_view wort) {
  if (i + wort.size() > text.size()) return false;
  for (std::size_t k = 0; k < wort.size(); ++k) {
    if (kleinZeichen(text[i + k]) != wort[k]) return false;
  }
  return true;
}

// The spans of script text in a page, in order: from behind the ">" of each "<script" tag up to
// its "</script" (or the end of the page).
std::vector<std::pair<std::size_t, std::size_t>> skriptTexte(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spannen;
  const auto namensEnde = [&](std::size_t k) {
    return k >= text.size() || text[k] == '>' || text[k] == '/' || static_cast<unsigned char>(text[k]) <= ' ';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t auf = text.find('<', i);
    if (auf == std::string_view::npos) break;
    i = auf + 1;
    if (!wortOhneFall(text, i, "script") || !namensEnde(i + 6)) continue;
    const std::size_t zu = text.find('>', i);
    if (zu == std::string_view::npos) break;
    std::size_t ende = zu + 1;
    for (;;) {
      ende = text.find('<', ende);
      if (ende == std::string_view::npos) {
        ende = text.size();
        break;
      }
      if (wortOhneFall(text, ende + 1, "/script") && namensEnde(ende + 8)) break;
      ++ende;
    }
    spannen.emplace_back(zu + 1, ende);
    i = ende;
  }
  return spannen;
}

// A path's key for the counts of different files.
std::uint64_t pfadSchluessel(std::string_view pfad) { return std::hash<std::string_view>{}(pfad); }

// Lookups kept for the build beyond the site's members: enough for every folder and file a real
// site names again and again; a site naming more different paths than this (broken references
// by the million) starts over, so its memory stays bounded.
constexpr std::size_t kFundeHoechst = std::size_t{1} << 15;

}  // namespace

bool Unterschiedszaehler::zaehlen(std::uint64_t schluessel) {
  if (schluessel == 0) schluessel = 1;  // 0 marks a free slot
  if (m_anzahl >= m_hoechst) {
    // Full: whether this key is new can only be told when it is in the table.
    if (!m_tabelle.empty()) {
      const std::size_t maske = m_tabelle.size() - 1;
      for (std::size_t i = schluessel & maske; m_tabelle[i] != 0; i = (i + 1) & maske) {
        if (m_tabelle[i] == schluessel) return false;
      }
    }
    m_voll = true;
    return false;
  }
  if (m_tabelle.size() < 2 * (m_anzahl + 1)) {
    std::vector<std::uint64_t> alt = std::move(m_tabelle);
    m_tabelle.assign(std::max<std::size_t>(64, alt.size() * 2), 0);
    const std::size_t maske = m_tabelle.size() - 1;
    for (const std::uint64_t k : alt) {
      if (k == 0) continue;
      std::size_t i = k & maske;
      while (m_tabelle[i] != 0) i = (i + 1) & maske;
      m_tabelle[i] = k;
    }
  }
  const std::size_t maske = m_tabelle.size() - 1;
  std::size_t i = schluessel & maske;
  while (m_tabelle[i] != 0) {
    if (m_tabelle[i] == schluessel) return false;
    i = (i + 1) & maske;
  }
  m_tabelle[i] = schluessel;
  ++m_anzahl;
  return true;
}

std::vector<std::string> EndungenFestlegen(std::string_view dateitypen) {
  std::vector<std::string> out;
  for (const Dateiendung& e : dateiendungen()) {
    if (e.angezeigt) out.emplace_back(e.endung);
  }
  std::size_t i = 0;
  while (i <= dateitypen.size()) {
    std::size_t j = dateitypen.find('/', i);
    if (j == std::string_view::npos) j = dateitypen.size();
    const std::string_view eintrag = dateitypen.substr(i, j - i);
    if (!eintrag.empty() && eintrag[0] == '1') {
      out.push_back("." + grossAscii(getrimmtText(eintrag.substr(1))));
    }
    i = j + 1;
  }
  return out;
}

bool istSeitenEndung(std::string_view endung) {
  return dateiartVon(endung) == Dateiart::Seite;
}

bool referenzenScannen(std::string& text, std::string_view attribut,
                       const std::function<std::optional<std::string>(const std::string&)>& regel,
                       const std::function<bool()>& abgebrochen, bool* imSkriptText) {
  enum class Zustand { Leer, Name, NameGleich };
  const std::size_t n = text.size();
  const std::size_t laenge = attribut.size();
  if (laenge == 0) return true;
  const char erster = attribut[0];
  // The rewritten text is built alongside; the scan itself reads the original, which past the
  // current value is the same as the text as rewritten.
  std::string out;
  std::size_t kopiert = 0;
  bool inTag = false;
  Zustand zustand = Zustand::Leer;
  bool vollstaendig = true;
  // Cancel is polled every few kilobytes: often enough to stop at once, rarely enough to cost
  // nothing next to the scan itself.
  constexpr std::size_t kKontrollAbstand = 4096;
  std::size_t naechsteKontrolle = 0;
  // Inside a tag with an empty state only ">" and the attribute's first letter (either case)
  // change anything; every other character leaves the state as it is.
  bool wichtig[256] = {};
  wichtig[static_cast<unsigned char>('>')] = true;
  wichtig[static_cast<unsigned char>(erster)] = true;
  wichtig[static_cast<unsigned char>(kleinZeichen(erster))] = true;
  // Script text spans, found apart from the scan: a script's "<" and ">" need not pair up the
  // way the scan pairs them.
  const std::vector<std::pair<std::size_t, std::size_t>> skripte =
      imSkriptText != nullptr ? skriptTexte(text) : std::vector<std::pair<std::size_t, std::size_t>>{};
  std::size_t naechstesSkript = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!inTag) {
      // Outside a tag only "<" changes anything: skip straight to it.
      const void* auf = std::memchr(text.data() + i, '<', n - i);
      if (auf == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(auf) - text.data());
    } else if (zustand == Zustand::Leer) {
      i = naechstesWichtiges(text.data(), i, n, wichtig, erster);
      if (i == n) break;
    }
    if (i >= naechsteKontrolle) {
      if (abgebrochen && abgebrochen()) {
        vollstaendig = false;
        break;
      }
      naechsteKontrolle = i + kKontrollAbstand;
    }
    const char c = grossZeichen(text[i]);
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    }
    if (!inTag) {
      zustand = Zustand::Leer;
      continue;
    }
    if (c == erster) {
      if (i + laenge <= n) {
        bool gleich = true;
        for (std::size_t k = 1; k < laenge && gleich; ++k) gleich = grossZeichen(text[i + k]) == attribut[k];
        if (gleich) {
          zustand = Zustand::Name;
          i += laenge - 1;
        }
      }
      continue;
    }
    if (zustand == Zustand::Name && (c == '=' || istZeilenZeichen(c))) {
      zustand = Zustand::NameGleich;
    } else if (zustand == Zustand::NameGleich && istZeilenZeichen(c)) {
      // stays
    } else if (zustand == Zustand::NameGleich && (c == '"' || c == '\'')) {
      const std::size_t anfang = i + 1;
      std::size_t ende = anfang;
      while (ende < n && text[ende] != '"' && text[ende] != '\'') ++ende;
      if (imSkriptText != nullptr) {
        while (naechstesSkript < skripte.size() && skripte[naechstesSkript].second <= anfang) ++naechstesSkript;
        *imSkriptText = naechstesSkript < skripte.size() && skripte[naechstesSkript].first <= anfang;
      }
      const std::optional<std::string> neu =
          regel(wertBereinigen(std::string_view(text).substr(anfang, ende - anfang)));
      if (neu) {
        if (out.empty()) out.reserve(n);
        out.append(text, kopiert, anfang - kopiert);
        out.append(*neu);
        kopiert = ende;
      }
      i = ende;  // the loop steps over the closing quote
      zustand = Zustand::Leer;
    } else {
      zustand = Zustand::Leer;
    }
  }
  if (kopiert > 0) {
    out.append(text, kopiert, std::string::npos);
    text = std::move(out);
  }
  return vollstaendig;
}

Sammler::Sammler(const TProjektOptionen& projekt, MitgliedSchreiber& schreiber)
    : m_projekt(projekt), m_schreiber(schreiber), m_endungen(EndungenFestlegen(projekt.Dateitypen)) {}

Sammler::Fund& Sammler::nachschlagen(const std::string& seitenOrdner, const std::string& pfadText) {
  std::string schluessel = absolutNormal(seitenOrdner, pfadText);
  const auto kratzer = [this]() -> Fund& {
    Fund& f = m_mitgliedFunde[m_naechsterMitgliedFund];
    m_naechsterMitgliedFund ^= 1u;
    if (f.frisch) merken();  // a slot still unsaved (merken runs after each reference) is kept first
    f.relativBekannt = false;
    f.relativ.clear();
    f.innen = -1;
    return f;
  };
  // A folder form ("docs/") never names a file; it keeps its own entry.
  if (pfadText.empty() || pfadText.back() == '/') {
    schluessel.push_back('/');
  } else if (const std::uint32_t k = m_dateiListe.finden(schluessel); k != PfadListe::kKeiner) {
    // The exact spelling of a member: the lookup would find that file (the exact name wins).
    Fund& f = kratzer();
    f.stelle.pfad = std::move(schluessel);
    f.stelle.datei = true;
    f.nummer = k + 1;
    f.frisch = false;
    return f;
  }
  const auto it = m_funde.find(schluessel);
  if (it != m_funde.end()) return it->second;
  Fundstelle stelle = pfadAufloesen("/", schluessel, &m_ordnerListen);
  if (stelle.datei && stelle.pfad == schluessel) {
    // Most such files become members at once; the others are kept by merken.
    Fund& f = kratzer();
    f.stelle = std::move(stelle);
    f.nummer = 0;
    f.frisch = true;
    return f;
  }
  Fund f;
  f.stelle = std::move(stelle);
  return m_funde.emplace(std::move(schluessel), std::move(f)).first->second;
}

void Sammler::merken() {
  for (Fund& f : m_mitgliedFunde) {
    if (!f.frisch) continue;
    f.frisch = false;
    if (f.nummer == 0) m_funde.emplace(f.stelle.pfad, f);
  }
}

bool istListenEndung(std::string_view endung) {
  if (endung.size() < 2 || endung.size() > 6 || endung[0] != '.') return false;
  for (char c : endung.substr(1)) {
    const bool erlaubt = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!erlaubt) return false;
  }
  return true;
}

bool Sammler::wirdAufgenommen(const std::string& endung) const {
  for (const auto& e : m_endungen) {
    if (e == endung) return true;
  }
  return m_alleTypen && istListenEndung(endung);
}

std::string Sammler::mitgliedVerweis(Fund& f, const std::string& endung, std::string_view anker) {
  if (f.nummer == 0) {
    // The same file may have been reached under another spelling (case, "file:" forms).
    const std::uint32_t k = m_dateiListe.finden(f.stelle.pfad);
    if (k == PfadListe::kKeiner) {
      m_dateiListe.anhaengen(f.stelle.pfad);
      f.nummer = m_dateiListe.size();
      if (m_alleTypen && std::find(m_endungen.begin(), m_endungen.end(), endung) == m_endungen.end() &&
          std::find(m_zusaetzlicheTypen.begin(), m_zusaetzlicheTypen.end(), endung) == m_zusaetzlicheTypen.end()) {
        m_zusaetzlicheTypen.push_back(endung);
      }
      // Style sheets are read like pages: what they import and name is collected in its turn.
      if (istSeitenEndung(endung) || dateiartVon(endung) == Dateiart::Stil) {
        seiteEinreihen(static_cast<std::uint32_t>(f.nummer));
      }
    } else {
      f.nummer = std::size_t{k} + 1;
    }
  }
  std::string out;
  out.reserve(12 + anker.size());
  out.append(1, '?').append(std::to_string(f.nummer)).append(anker);
  return out;
}

void Sammler::Verweisbuch::vermerken(const std::string& pfad, const std::string& seite, const std::string& wert) {
  ++verweise;
  if (const auto it = index.find(pfad); it != index.end()) {
    ++erste[it->second].references;
    return;
  }
  if (ziele.zaehlen(pfadSchluessel(pfad)) && erste.size() < OutsideSummary::kMissingExamples) {
    index.emplace(pfad, erste.size());
    erste.push_back({seite, wert, pfad, 1});
  }
}

void Sammler::draussenVermerken(const std::string& wert, const Fundstelle& p, const std::string& endung,
                                const Fundstelle* ohneAnfrage, const std::string& endungOhneAnfrage) {
  // An existing file of a type not taken in: with its query dropped when only that names it.
  const Fundstelle* datei = p.datei ? &p : (ohneAnfrage != nullptr && ohneAnfrage->datei ? ohneAnfrage : nullptr);
  if (datei != nullptr) {
    if (!m_innerhalb.empty() && lexikalischDraussen(*datei)) {
      m_jenseits.vermerken(datei->pfad, m_aktuelleSeite, wert);
      return;
    }
    const std::string& e = datei == &p ? endung : endungOhneAnfrage;
    if (m_uebergangeneDateien.zaehlen(pfadSchluessel(datei->pfad))) {
      Uebergangen& u = m_uebergangen[e];
      if (u.dateien++ == 0) u.beispiel = datei->pfad;
    }
    return;
  }
  if (!m_innerhalb.empty() && lexikalischDraussen(p)) {
    m_jenseits.vermerken(p.pfad, m_aktuelleSeite, wert);
    return;
  }
  if (m_imSkriptText) return;
  m_fehlende.vermerken(p.pfad, m_aktuelleSeite, wert);
}

OutsideSummary Sammler::outsideSummary() const {
  OutsideSummary s;
  for (const auto& [endung, u] : m_uebergangen) {
    s.skippedTypes.push_back({endung, u.dateien, u.beispiel});
  }
  std::sort(s.skippedTypes.begin(), s.skippedTypes.end(),
            [](const OutsideSummary::SkippedType& a, const OutsideSummary::SkippedType& b) {
              return a.files != b.files ? a.files > b.files : a.extension < b.extension;
            });
  s.missingReferences = m_fehlende.verweise;
  s.missingTargets = m_fehlende.ziele.anzahl();
  s.missingTargetsAtLeast = m_fehlende.ziele.voll();
  s.firstMissing = m_fehlende.erste;
  s.insideFolder = m_innerhalb;
  s.outsideReferences = m_jenseits.verweise;
  s.outsideTargets = m_jenseits.ziele.anzahl();
  s.outsideTargetsAtLeast = m_jenseits.ziele.voll();
  s.firstOutside = m_jenseits.erste;
  return s;
}

void Sammler::nurInnerhalb(const std::string& ordner) {
  m_innerhalb = absolutNormal("/", ordner);
  char* echt = ::realpath(m_innerhalb.c_str(), nullptr);
  // A folder that cannot be resolved holds nothing: every file counts as beyond it.
  m_innerhalbEcht = echt != nullptr ? std::string(echt) : std::string();
  std::free(echt);
}

namespace {
// Whether the absolute path `pfad` is `ordner` or lies below it.
bool liegtIn(std::string_view pfad, std::string_view ordner) {
  if (ordner == "/") return !pfad.empty() && pfad[0] == '/';
  return pfad.size() > ordner.size() && pfad.substr(0, ordner.size()) == ordner && pfad[ordner.size()] == '/';
}
}  // namespace

bool Sammler::lexikalischDraussen(const Fundstelle& f) const { return !liegtIn(f.pfad, m_innerhalb); }

bool Sammler::darfHinein(Fund& f) {
  if (m_innerhalb.empty() || f.nummer != 0) return true;
  if (f.innen < 0) {
    // Where the file really is counts, not how it is named: a symbolic link in the site may
    // lead anywhere, and a link to the folder from elsewhere leads inside.
    char* echt = m_innerhalbEcht.empty() ? nullptr : ::realpath(f.stelle.pfad.c_str(), nullptr);
    f.innen = echt != nullptr && liegtIn(echt, m_innerhalbEcht) ? 1 : 0;
    std::free(echt);
  }
  return f.innen == 1;
}

std::optional<std::string> Sammler::referenzRegel(const std::string& wert,
                                                  const std::string& seitenOrdner) {
  std::optional<std::string> neu = regelAnwenden(wert, seitenOrdner);
  merken();
  // No lookup is held now: the kept ones may be dropped.
  if (m_funde.size() > kFundeHoechst) m_funde.clear();
  return neu;
}

std::optional<std::string> Sammler::regelAnwenden(const std::string& wert, const std::string& seitenOrdner) {
  // Anchors and the viewer's link commands ("*print") name no file; a command made relative to
  // the start page's folder would no longer reach the viewer as a command.
  if (wert.empty() || wert[0] == '#' || wert[0] == '*') return std::nullopt;
  const std::size_t raute = wert.find('#');
  const std::string_view u = std::string_view(wert).substr(0, raute);
  const std::string_view anker = raute == std::string::npos ? std::string_view() : std::string_view(wert).substr(raute);
  const std::string dekodiert = beschnitten(PfadNormalisieren(u));
  Fund& f = nachschlagen(seitenOrdner, dekodiert);
  const Fundstelle& p = f.stelle;
  // "|" separates the member table's parts: such a file is left alone.
  if (p.pfad.find('|', p.pfad.rfind('/')) != std::string::npos) return std::nullopt;
  // The name a browser would look for: "a%2Ehtm" is a page.
  const std::string endung = endungGross(dekodiert);
  if (p.datei && wirdAufgenommen(endung)) {
    if (darfHinein(f)) return mitgliedVerweis(f, endung, anker);
    m_jenseits.vermerken(p.pfad, m_aktuelleSeite, wert);
    return relativBeiStart(f, anker);
  }
  // Site generators add version queries to stylesheets and scripts ("theme.css?2022.1"): the
  // file without its query is the one meant, and inside a container the query has no use.
  const std::size_t frage = u.find('?');
  const Fundstelle* ohneAnfrage = nullptr;
  std::string endungOhneAnfrage;
  if (frage != std::string_view::npos && frage > 0) {
    const std::string_view v = u.substr(0, frage);
    const std::string vDekodiert = beschnitten(PfadNormalisieren(v));
    Fund& g = nachschlagen(seitenOrdner, vDekodiert);
    const Fundstelle& q = g.stelle;
    endungOhneAnfrage = endungGross(vDekodiert);
    if (q.datei && q.pfad.find('|', q.pfad.rfind('/')) == std::string::npos) {
      if (wirdAufgenommen(endungOhneAnfrage)) {
        if (darfHinein(g)) return mitgliedVerweis(g, endungOhneAnfrage, anker);
        m_jenseits.vermerken(q.pfad, m_aktuelleSeite, wert);
        return relativBeiStart(f, anker);
      }
      ohneAnfrage = &q;
    }
  }
  if (u.find(':', 1) == std::string_view::npos) {
    draussenVermerken(wert, p, endung, ohneAnfrage, endungOhneAnfrage);
    return relativBeiStart(f, anker);
  }
  return std::nullopt;
}

std::string Sammler::relativBeiStart(Fund& f, std::string_view anker) {
  if (!f.relativBekannt) {
    f.relativ = alsVerweis(relativerPfad(f.stelle.pfad, m_basisverzeichnis));
    f.relativBekannt = true;
  }
  std::string out;
  out.reserve(f.relativ.size() + anker.size());
  return out.append(f.relativ).append(anker);
}

void Sammler::aufnehmen(const std::string& pfad) { m_dateiListe.anhaengen(pfad, !pfad.empty()); }

void Sammler::seiteEinreihen(std::uint32_t nummer) {
  const std::size_t wort = nummer >> 6;
  if (wort >= m_seitenBits.size()) m_seitenBits.resize(std::max(wort + 1, m_seitenBits.size() * 2), 0);
  m_seitenBits[wort] |= std::uint64_t{1} << (nummer & 63);
  ++m_seitenOffen;
  m_seitenLetzte = nummer;
}

std::uint32_t Sammler::naechsteGemerkte(std::uint32_t ab) const noexcept {
  if (m_seitenOffen == 0 || ab > m_seitenLetzte) return 0;
  std::size_t wort = ab >> 6;
  std::uint64_t bits = m_seitenBits[wort] & (~std::uint64_t{0} << (ab & 63));
  while (bits == 0) {
    if (++wort >= m_seitenBits.size()) return 0;
    bits = m_seitenBits[wort];
  }
  return static_cast<std::uint32_t>((wort << 6) + static_cast<std::size_t>(__builtin_ctzll(bits)));
}

void Sammler::vorausAnfordern() {
  if (!m_leser) {
    if (!m_vorausLesen || m_gescannt < kVorausLesenAb) return;
    m_leser = std::make_unique<SeitenLeser>();
  }
  // A window of pages and of bytes (SeitenLeser bounds those) keeps the reader busy while a
  // page is scanned, without holding much; it is topped up only once half of it is taken, so
  // that the two threads hand pages over in groups.
  constexpr std::size_t kFensterSeiten = 256;
  if (m_leser->ausstehend() > kFensterSeiten / 2) return;
  std::vector<std::string> pfade;
  std::uint32_t ab = std::max(m_angefordertBis, m_seitenAb);
  while (m_leser->ausstehend() + pfade.size() < kFensterSeiten) {
    const std::uint32_t n = naechsteGemerkte(ab);
    if (n == 0) break;
    pfade.push_back(m_dateiListe[n - 1]);
    ab = n + 1;
    m_angefordertBis = ab;
  }
  if (!pfade.empty()) m_leser->anfordern(pfade);
}

namespace {
// Text read ahead and not yet taken, beyond the page being read.
constexpr std::uint64_t kVorratBytes = 4ull << 20;
// Pages, or bytes of them, read before a waiting collector is woken: small pages in groups,
// large ones soon, so that the collector never idles long.
constexpr std::size_t kWeckGruppe = 64;
constexpr std::uint64_t kWeckBytes = 256 << 10;
}  // namespace

SeitenLeser::SeitenLeser() : m_thread([this] { lesen(); }) {}

SeitenLeser::~SeitenLeser() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_arbeitDa.notify_all();
  m_thread.join();
}

void SeitenLeser::anfordern(std::vector<std::string>& pfade) {
  bool wecken = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::string& pfad : pfade) {
      auto a = std::make_unique<Auftrag>();
      a->pfad = std::move(pfad);
      m_auftraege.push_back(std::move(a));
    }
    wecken = m_leserWartet;
  }
  m_ausstehend += pfade.size();
  if (wecken) m_arbeitDa.notify_one();
}

std::string SeitenLeser::abholen() {
  std::unique_ptr<Auftrag> a;
  bool wecken = false;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_auftraege.front()->fertig) {
      m_sammlerWartet = true;
      m_fertig.wait(lock);
    }
    m_sammlerWartet = false;
    a = std::move(m_auftraege.front());
    m_auftraege.pop_front();
    --m_gelesen;
    m_vorratBytes -= a->text.size();
    wecken = m_leserWartet;
  }
  --m_ausstehend;
  if (wecken) m_arbeitDa.notify_one();
  if (a->fehler) std::rethrow_exception(a->fehler);
  return std::move(a->text);
}

void SeitenLeser::lesen() {
  OrdnerFd ordnerFd;
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto arbeitDa = [this] {
    return m_stop || (m_gelesen < m_auftraege.size() && (m_vorratBytes < kVorratBytes || m_gelesen == 0));
  };
  for (;;) {
    if (!arbeitDa()) {
      m_leserWartet = true;
      m_arbeitDa.wait(lock, arbeitDa);
      m_leserWartet = false;
    }
    if (m_stop) return;
    // The entry stays where it is: only this thread's progress and abholen() move the queue's
    // front, and abholen() takes only finished entries.
    Auftrag& a = *m_auftraege[m_gelesen];
    ++m_gelesen;
    lock.unlock();
    std::string text;
    std::exception_ptr fehler;
    try {
      text = seiteLesen(a.pfad, &ordnerFd);
    } catch (...) {
      fehler = std::current_exception();
    }
    lock.lock();
    a.text = std::move(text);
    a.fehler = std::move(fehler);
    a.fertig = true;
    m_vorratBytes += a.text.size();
    // A waiting collector is woken once a group of pages is ready (or nothing more can be read
    // now), not for each page.
    if (m_sammlerWartet && (m_gelesen >= kWeckGruppe || m_vorratBytes >= kWeckBytes ||
                            m_gelesen == m_auftraege.size() || m_stop)) {
      m_sammlerWartet = false;
      lock.unlock();
      m_fertig.notify_one();
      lock.lock();
    }
  }
}

bool Sammler::SammelnStarten(const std::string& startdatei) {
  const Fundstelle start = pfadAufloesen(startOrdner(startdatei), startdatei);
  if (!start.datei) ioFehler(EditorLocation::kSeiteVerarbeiten, fehlendCode(start.pfad), startdatei);
  if (dateinameVon(start.pfad).find('|') != std::string::npos) {
    throw OrtsFehler{EditorLocation::kSeiteVerarbeiten,
                     std::make_exception_ptr(IoFailure(EINVAL, "The file name holds '|': " + start.pfad))};
  }
  if (!m_innerhalb.empty()) {
    char* echt = m_innerhalbEcht.empty() ? nullptr : ::realpath(start.pfad.c_str(), nullptr);
    const bool innen = echt != nullptr && liegtIn(echt, m_innerhalbEcht);
    std::free(echt);
    if (!innen) {
      throw OrtsFehler{EditorLocation::kSeiteVerarbeiten,
                       std::make_exception_ptr(IoFailure(EACCES, "The start page " + start.pfad +
                                                                     " lies outside " + m_innerhalb))};
    }
  }
  m_basisverzeichnis = ordnerVon(start.pfad);

  // Member 1: the logo, or an empty member.
  std::string logo;
  if (!m_projekt.LeistenBrandmarke.empty()) {
    const Fundstelle l =
        pfadAufloesen(startOrdner(m_projekt.LeistenBrandmarke), m_projekt.LeistenBrandmarke);
    if (l.datei && dateinameVon(l.pfad).find('|') == std::string::npos) logo = l.pfad;
  }
  aufnehmen(logo);
  if (logo.empty()) {
    m_schreiber.SeiteSchreiben(std::string(), std::string());
  } else {
    m_schreiber.DateiSchreiben(logo);
  }

  // Member 2: the start page.
  aufnehmen(start.pfad);
  m_naechsteDatei = 2;
  seiteEinreihen(2);
  while (m_seitenOffen > 0) {
    if (!SeiteSammeln()) return false;
    if (m_schreiber.abbruchAngefordert()) return false;
  }
  m_schreiber.VerzeichnisSchreiben();
  return true;
}

bool Sammler::SeiteSammeln() {
  if (m_schreiber.abbruchAngefordert()) return false;
  const std::uint32_t seitenNummer = naechsteGemerkte(m_seitenAb);
  m_seitenBits[seitenNummer >> 6] &= ~(std::uint64_t{1} << (seitenNummer & 63));
  --m_seitenOffen;
  m_seitenAb = seitenNummer + 1;
  ++m_gescannt;
  const bool angefordert = m_leser && seitenNummer < m_angefordertBis;
  vorausAnfordern();
  const std::string pfad = m_dateiListe[seitenNummer - 1];
  std::string text;
  try {
    m_schreiber.aktuelleDatei(pfad);
    m_aktuelleSeite = pfad;
    // A page that vanished before its turn would leave its members unwritten: the build fails
    // (reading it names why: ENOENT, EISDIR...).
    text = angefordert ? m_leser->abholen() : seiteLesen(pfad);
    // A reference counts from the folder of the file that holds it, a style sheet's too.
    const std::string seitenOrdner = ordnerVon(pfad);
    const auto regel = [&](const std::string& wert) { return referenzRegel(wert, seitenOrdner); };
    const auto abgebrochen = [&] { return m_schreiber.abbruchAngefordert(); };
    m_imSkriptText = false;
    if (dateiartVon(endungGross(pfad)) == Dateiart::Stil) {
      if (!stilReferenzenScannen(text, regel, abgebrochen)) return false;
    } else {
      for (std::string_view attribut : {"HREF", "SRC", "BACKGROUND"}) {
        if (!referenzenScannen(text, attribut, regel, abgebrochen, &m_imSkriptText)) return false;
      }
      m_imSkriptText = false;
      if (!weitereReferenzenScannen(text, regel, abgebrochen, &m_seitenMitSkripten)) return false;
      if (!seitenStileScannen(text, regel, abgebrochen)) return false;
    }
  } catch (const OrtsFehler&) {
    throw;
  } catch (...) {
    throw OrtsFehler{EditorLocation::kSeiteVerarbeiten, std::current_exception()};
  }
  const std::size_t letzte = m_seitenOffen == 0 ? m_dateiListe.size() : seitenNummer;
  for (std::size_t i = m_naechsteDatei; i <= letzte; ++i) {
    if (m_schreiber.abbruchAngefordert()) return false;
    if (i == seitenNummer) {
      m_schreiber.SeiteSchreiben(std::move(text), pfad);
    } else {
      m_schreiber.DateiSchreiben(m_dateiListe[i - 1]);
    }
  }
  m_naechsteDatei = seitenNummer + 1;
  return true;
}

}  // namespace pagora

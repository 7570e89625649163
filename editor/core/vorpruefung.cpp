// The checks before a build, in the order the build runs them.
#include "vorpruefung.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "berichte.h"
#include "projekt.h"
#include "systemfehler.h"

namespace pagora {

namespace {

// Numbers in the editor's text table for each failed check's message, matching the comments on
// VorpruefungsFehler::Art.
constexpr int kTextBrandmarkeWaehlen = 39;
constexpr int kTextStartdateiFehlt = 20;
constexpr int kTextAusgabeWaehlen = 38;
constexpr int kTextStartdateiWaehlen = 40;
constexpr int kTextDateiNichtGefunden = 56;
constexpr int kTextEingabeUnlesbar = 160;
constexpr int kTextInnerhalbFehlt = 254;
constexpr int kTextStartDraussen = 255;

using Art = VorpruefungsFehler::Art;

// Builds a failure with the given message. `eingabe` stays empty and `fehlerCode` stays 0; only
// the callers that need them fill them in.
VorpruefungsFehler fehler(Art art, int text, std::vector<std::string> argumente = {},
                          MeldungSymbol symbol = MeldungSymbol::Warnung) {
  EditorMeldung m;
  m.text = text;
  m.symbol = symbol;
  m.argumente = std::move(argumente);
  return {art, std::move(m), {}};
}

// 0 when `pfad` is a regular file whose first byte can be read (an empty file counts), else
// the errno of what failed; ENOENT for anything that is no file (a folder, a device).
int lesbarFehler(const std::string& pfad) {
  struct stat st;
  if (::stat(pfad.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return ENOENT;
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  char byte = 0;
  // Reading one byte shows that the data can be read, not just opened. A result of 0 (an empty
  // file) counts as success.
  const ssize_t n = ::read(fd, &byte, 1);
  const int err = n < 0 ? errno : 0;
  ::close(fd);
  return err;
}

bool dieselbeDatei(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  // An empty or nonexistent path never matches, so an output file that does not exist yet passes.
  // Comparing device and inode catches links and other spellings of the same file.
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

std::optional<VorpruefungsFehler> erstellenVorpruefen(const OffenesProjekt& projekt,
                                                      const VorpruefungsUmfeld& umfeld) {
  const TProjektOptionen& p = projekt.Projekt;
  // Each check returns at once, so only the first failure is reported. Trimming makes a path of
  // blanks count as unset.
  if (getrimmt(p.Startdatei).empty()) return fehler(Art::StartLeer, kTextStartdateiWaehlen);
  if (getrimmt(p.Ausgabedatei).empty()) return fehler(Art::AusgabeLeer, kTextAusgabeWaehlen);
  if (!erstellenMoeglich(projekt)) return fehler(Art::BrandmarkeLeer, kTextBrandmarkeWaehlen);
  if (const int err = lesbarFehler(p.Startdatei); err != 0) {
    // A start page that is there but cannot be read is not "missing": say what happened.
    if (err == ENOENT || err == ENOTDIR) return fehler(Art::StartFehlt, kTextStartdateiFehlt);
    VorpruefungsFehler f = fehler(Art::StartUnlesbar, kTextEingabeUnlesbar, {p.Startdatei, std::strerror(err)},
                                  MeldungSymbol::Fehler);
    f.fehlerCode = err;
    return f;
  }
  // An empty logo path is harmless here, since dieselbeDatei rejects empty paths.
  std::vector<std::string> eingaben{p.Startdatei, p.LeistenBrandmarke};
  for (const std::filesystem::path& e : umfeld.weitereEingaben) eingaben.push_back(e.string());
  for (const std::string& eingabe : eingaben) {
    if (dieselbeDatei(p.Ausgabedatei, eingabe)) {
      EditorMeldung meldung;
      meldung.symbol = MeldungSymbol::Fehler;
      // The message keeps text 0; vorpruefungsText shows the output-file report for this kind
      // instead.
      return VorpruefungsFehler{Art::AusgabeIstEingabe, std::move(meldung), eingabe};
    }
  }
  // AusgabedateiArt is a one-character string. Only the executable and portable kinds need a front
  // file; every other kind skips this check.
  const bool programm = p.AusgabedateiArt == std::string(1, kAusgabeProgramm);
  if (programm || p.AusgabedateiArt == std::string(1, kAusgabePortabel)) {
    const std::filesystem::path& vorne = programm ? umfeld.pagorun : umfeld.portabel;
    struct stat st;
    if (::stat(vorne.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      return fehler(Art::ViewerFehlt, kTextDateiNichtGefunden, {vorne.string()}, MeldungSymbol::Fehler);
    }
  }
  if (!p.NurInnerhalb.empty()) {
    struct stat st;
    if (::stat(p.NurInnerhalb.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return fehler(Art::InnerhalbFehlt, kTextInnerhalbFehlt, {p.NurInnerhalb}, MeldungSymbol::Fehler);
    }
    // Where the files really are counts, as the collector judges every file it takes in.
    char* ordner = ::realpath(p.NurInnerhalb.c_str(), nullptr);
    char* start = ::realpath(p.Startdatei.c_str(), nullptr);
    const std::string o = ordner != nullptr ? ordner : "";
    const std::string s = start != nullptr ? start : "";
    std::free(ordner);
    std::free(start);
    // The start page must lie strictly below the folder: with "/site", "/site/a.html" is inside,
    // "/site2/a.html" fails the '/' test and "/site" itself fails the size test. The root "/"
    // holds any resolved path.
    const bool innen = !o.empty() && (o == "/" ? !s.empty() : s.size() > o.size() && s.compare(0, o.size(), o) == 0 && s[o.size()] == '/');
    if (!innen) {
      return fehler(Art::StartDraussen, kTextStartDraussen, {p.Startdatei, p.NurInnerhalb}, MeldungSymbol::Fehler);
    }
  }
  return std::nullopt;
}

std::string ausgabeErsetztEingabeText(const std::string& eingabe) {
  return "The output file would replace this input file: " + eingabe;
}

std::string vorpruefungsText(const VorpruefungsFehler& f, int sprachIndex) {
  if (f.art == Art::AusgabeIstEingabe) {
    // Uses the builder's report with no path and EINVAL, so both programs word this case the same
    // way.
    return AusgabeFehlerBericht(sprachIndex, "", EINVAL, ausgabeErsetztEingabeText(f.eingabe)).text;
  }
  // The two-argument message with an errno is the unreadable-start case. Its second argument,
  // filled from strerror, is replaced by the system error text in `sprachIndex`.
  if (f.fehlerCode != 0 && f.meldung.argumente.size() == 2) {
    EditorMeldung m = f.meldung;
    m.argumente[1] = systemFehlerText(f.fehlerCode, sprachIndex);
    return meldungText(m, sprachIndex);
  }
  return meldungText(f.meldung, sprachIndex);
}

}  // namespace pagora

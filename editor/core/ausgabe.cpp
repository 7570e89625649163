// The output builder: header, members in order through the collector, member table, and the guard.
#include "ausgabe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <thread>

#include "ausgabe_packerei.h"
#include "ganze_datei.h"
#include "kopf_pruefen.h"
#include "laufzeit_format.h"
#include "lesbar.h"
#include "pfade.h"
#include "sammler.h"
#include "texte.h"
#include "vorpruefung.h"
#include "web_ausgabe.h"
#include "writer.h"

namespace pagora {
namespace {

// Memory a member costs while it waits: its content and its archive, plus a little for libzip.
constexpr std::uint64_t kGrundkostenBytes = 64 * 1024;

// The file an existing output is, so that a build never replaces one of its own inputs.
struct Datei {
  bool da = false;
  dev_t geraet = 0;
  ino_t knoten = 0;

  static Datei von(const std::string& pfad) {
    struct stat st;
    if (pfad.empty() || ::stat(pfad.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
  }
  bool operator==(const Datei&) const = default;
};

// Refuses an input that is the existing output: taking the output's name would destroy it.
void nichtDieAusgabe(const Datei& ausgabe, const std::string& pfad, int ort) {
  if (ausgabe.da && Datei::von(pfad) == ausgabe) {
    throw OrtsFehler{ort, std::make_exception_ptr(
                              IoFailure(EINVAL, ausgabeErsetztEingabeText(pfad)))};
  }
}

// The collector's member writers: each member goes to the packers and, in member order, into
// the container.
class Bau final : public MitgliedSchreiber {
 public:
  Bau(ContainerWriter& writer, Packerei& packerei, const std::atomic<bool>& abbruch,
      const FortschrittRueckruf& fortschritt, std::uint64_t schwelleBytes, Datei ausgabe)
      : m_writer(writer),
        m_packerei(packerei),
        m_abbruch(abbruch),
        m_fortschritt(fortschritt),
        m_schwelleBytes(schwelleBytes),
        m_ausgabe(ausgabe),
        m_schreiben([this](PackAuftrag& a) { anhaengen(a); }) {}

  void SeiteSchreiben(std::string text, const std::string& pfad) override {
    nichtDieAusgabe(m_ausgabe, pfad, EditorLocation::kSeiteAnhaengen);
    auto a = std::make_shared<PackAuftrag>();
    a->seite = true;
    a->pfad = pfad;
    a->kostenBytes = 2 * static_cast<std::uint64_t>(text.size()) + kGrundkostenBytes;
    a->text = std::move(text);
    m_packerei.einreihen(std::move(a), m_schreiben);
  }

  void DateiSchreiben(const std::string& pfad) override {
    nichtDieAusgabe(m_ausgabe, pfad, EditorLocation::kDateiAnhaengen);
    auto a = std::make_shared<PackAuftrag>();
    a->pfad = pfad;
    struct stat st;
    std::uint64_t groesse = 0;
    if (::stat(pfad.c_str(), &st) == 0) groesse = static_cast<std::uint64_t>(st.st_size);
    // A streamed file holds little memory but a temporary archive on disk: at most two at once.
    a->kostenBytes = groesse > m_schwelleBytes ? kImFlugBytes / 2 : 2 * groesse + kGrundkostenBytes;
    m_packerei.einreihen(std::move(a), m_schreiben);
  }

  void VerzeichnisSchreiben() override {
    m_packerei.alleSchreiben(m_schreiben);
    if (abbruchAngefordert()) throw PackenAbgebrochen{};
    try {
      m_writer.abschliessen();
    } catch (const MitgliedSchreibFehler& f) {
      throw OrtsFehler{f.marke(), std::current_exception()};
    } catch (...) {
      throw OrtsFehler{EditorLocation::kVerzeichnisSchreiben, std::current_exception()};
    }
    melden(std::string());
  }

  void aktuelleDatei(const std::string& pfad) override { melden(pfad); }

  bool abbruchAngefordert() const override { return m_abbruch.load(std::memory_order_relaxed); }

 private:
  void melden(const std::string& pfad) {
    if (m_fortschritt) m_fortschritt(pfad, m_writer.groesse());
  }

  // Appends one packed member; the check point before each member.
  void anhaengen(PackAuftrag& a) {
    if (a.fehler.fehler) throw a.fehler;
    if (a.abgebrochen || abbruchAngefordert()) throw PackenAbgebrochen{};
    const std::string name = grossAscii(dateinameVon(a.pfad));
    // The writer gathers members into large writes: a failure names the member whose bytes
    // failed through its mark, which may be an earlier one than this.
    const int ort = a.seite ? EditorLocation::kSeiteAnhaengen : EditorLocation::kDateiAnhaengen;
    try {
      if (a.ergebnis.archivDatei) {
        m_writer.mitgliedSchreibenAusDatei(a.ergebnis.archivDatei->pfad(), name, ort);
        a.ergebnis.archivDatei.reset();
      } else {
        m_writer.mitgliedSchreiben(a.ergebnis.archiv, name, a.ergebnis.pruefsumme, ort);
        a.ergebnis.archiv = std::string();
      }
    } catch (const MitgliedSchreibFehler& f) {
      throw OrtsFehler{f.marke(), std::current_exception()};
    } catch (...) {
      throw OrtsFehler{ort, std::current_exception()};
    }
    melden(a.pfad);
  }

  ContainerWriter& m_writer;
  Packerei& m_packerei;
  const std::atomic<bool>& m_abbruch;
  const FortschrittRueckruf& m_fortschritt;
  std::uint64_t m_schwelleBytes;
  Datei m_ausgabe;
  Packerei::Schreiben m_schreiben;
};

// Files the guard's report: an input/output failure gives the output-file report (except in
// packing, location 1, which has only the general report), anything else the general report.
void einordnen(ErstellenErgebnis& erg, int ort, const std::exception_ptr& fehler) {
  erg.ort = ort;
  erg.status = ErstellenStatus::Fehler;
  try {
    std::rethrow_exception(fehler);
  } catch (const IoFailure& f) {
    erg.meldung = f.what();
    erg.typName = f.typeName();
    erg.fehlerCode = f.errorCode();
    erg.eingabeDatei = f.eingabeDatei();
    if (ort != EditorLocation::kMitgliedPacken) erg.status = ErstellenStatus::AusgabeFehler;
  } catch (const Failure& f) {
    erg.meldung = f.what();
    erg.typName = f.typeName();
  } catch (const std::bad_alloc&) {
    erg.meldung = "Out of memory";
    erg.typName = "std::bad_alloc";
  } catch (const std::exception& f) {
    erg.meldung = f.what();
    erg.typName = "std::exception";
  } catch (...) {
    erg.meldung = "Unknown failure";
    erg.typName = "unknown";
  }
}

// The viewer program must be a readable file; otherwise the build ends in the general report.
void pagorunPruefen(const std::filesystem::path& pagorun) {
  const int fd = ::open(pagorun.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  int err = 0;
  if (fd < 0) {
    err = errno;
  } else {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      err = errno;
    } else if (!S_ISREG(st.st_mode)) {
      err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    ::close(fd);
  }
  if (err != 0) {
    throw OrtsFehler{EditorLocation::kProgrammKopieren,
                     std::make_exception_ptr(Failure(std::string(std::strerror(err)) + ": " +
                                                     pagorun.string()))};
  }
}

// `pfad` made absolute, or as given when there is no current folder.
std::string absolutOderSo(const std::string& pfad) {
  std::error_code ec;
  const std::filesystem::path absolut = std::filesystem::absolute(pfad, ec);
  return ec ? pfad : absolut.string();
}

template <typename F>
void schritt(int ort, F&& f) {
  try {
    f();
  } catch (const OrtsFehler&) {
    throw;
  } catch (const PackenAbgebrochen&) {
    throw;
  } catch (...) {
    throw OrtsFehler{ort, std::current_exception()};
  }
}

}  // namespace

std::string KennungBilden() {
  std::random_device quelle;
  std::mt19937 zufall(quelle());
  std::uniform_int_distribution<int> buchstabe(0, 25);
  std::string k;
  for (int i = 0; i < 4; ++i) k.push_back(static_cast<char>('A' + buchstabe(zufall)));
  return k;
}

std::filesystem::path pagorunPfad() {
  std::error_code ec;
  const std::filesystem::path selbst = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::current_path(ec) : selbst.parent_path()) / "pagorun";
}

std::filesystem::path frontPfad() { return pagorunPfad().parent_path() / "pagorun-front"; }

std::filesystem::path portabelPfad() { return pagorunPfad().parent_path() / "pagorun-portable"; }

bool programmAusgabe(const std::string& ausgabedateiArt) {
  return ausgabedateiArt == std::string(1, kAusgabeProgramm) ||
         ausgabedateiArt == std::string(1, kAusgabePortabel);
}

std::string groesseText(std::uint64_t groesseBytes) {
  return std::to_string(groesseBytes / 1024) + " KB";
}

std::string fertigText(const TextLookup& text) { return grossAscii(text(kTextFertig)) + " !!!"; }

// Paths keep their real case: on a case-sensitive file system a lower-cased path names another file.
namespace {
template <typename Liste>
std::vector<std::string> zeilenVon(const Liste& dateiListe) {
  std::vector<std::string> zeilen;
  for (std::size_t i = 1; i < dateiListe.size(); ++i) {
    zeilen.push_back(std::to_string(i) + "\t" + dateiListe[i]);
  }
  return zeilen;
}
}  // namespace

std::vector<std::string> dateiListeZeilen(const PfadListe& dateiListe) { return zeilenVon(dateiListe); }
std::vector<std::string> dateiListeZeilen(const std::vector<std::string>& dateiListe) { return zeilenVon(dateiListe); }

namespace {

// Creates a web folder (noting that it did) and refuses one that holds the site itself or an
// index page that is not the reader's: writing there would replace the author's files.
void webOrdnerVorbereiten(char art, const TProjektOptionen& p, bool& angelegt) {
  if (art != kAusgabeWebOrdner) return;
  const std::filesystem::path ordner = std::filesystem::absolute(p.Ausgabedatei).lexically_normal();
  const std::filesystem::path start = std::filesystem::absolute(p.Startdatei).lexically_normal();
  const auto [o, s] = std::mismatch(ordner.begin(), ordner.end(), start.begin(), start.end());
  if (o == ordner.end() || (std::next(o) == ordner.end() && o->empty())) {
    throw OrtsFehler{EditorLocation::kAusgabeErstellen,
                     std::make_exception_ptr(IoFailure(EEXIST, "The web folder holds the site itself: " + ordner.string()))};
  }
  std::error_code ec;
  if (std::filesystem::exists(ordner / "index.html", ec) && !std::filesystem::exists(ordner / "leser.js", ec)) {
    throw OrtsFehler{EditorLocation::kAusgabeErstellen,
                     std::make_exception_ptr(IoFailure(EEXIST, "The web folder already holds another index.html: " +
                                                                   ordner.string()))};
  }
  if (!std::filesystem::is_directory(ordner, ec)) {
    angelegt = std::filesystem::create_directories(ordner, ec);
    if (ec) {
      throw OrtsFehler{EditorLocation::kAusgabeErstellen,
                       std::make_exception_ptr(IoFailure::fromErrno(ec.value(), ordner.string()))};
    }
  }
}

}  // namespace

ErstellenErgebnis AusgabeErstellen(const OffenesProjekt& projekt, const std::atomic<bool>& abbruch,
                                   const FortschrittRueckruf& fortschritt,
                                   const ErstellenEinstellungen& einstellungen) {
  const TProjektOptionen& p = projekt.Projekt;
  ErstellenErgebnis erg;
  erg.ausgabeDatei = p.Ausgabedatei;
  erg.Kennung = einstellungen.kennung.empty() ? KennungBilden() : einstellungen.kennung;
  std::unique_ptr<ContainerWriter> writer;
  std::unique_ptr<Packerei> packerei;
  // The collector writes through `bau`, and is read after the build: both live to the end.
  std::unique_ptr<Bau> bau;
  std::unique_ptr<Sammler> sammler;
  bool abgebrochen = false;
  // A web output is its container inside a folder or beside an HTML file, finished afterwards.
  const bool web = webAusgabe(p.AusgabedateiArt);
  const char webArt = web ? p.AusgabedateiArt.front() : '\0';
  bool ordnerAngelegt = false;
  try {
    const std::string ausgabe = web ? webContainerPfad(webArt, p.Ausgabedatei).string() : p.Ausgabedatei;
    if (web) webOrdnerVorbereiten(webArt, p, ordnerAngelegt);
    const Datei vorhanden = Datei::von(ausgabe);
    // The running program is an input of every build: an output over it would destroy it.
    std::error_code ec;
    const std::filesystem::path selbst = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) nichtDieAusgabe(vorhanden, selbst.string(), EditorLocation::kAusgabeErstellen);
    for (const std::filesystem::path& eingabe : einstellungen.weitereEingaben) {
      nichtDieAusgabe(vorhanden, eingabe.string(), EditorLocation::kAusgabeErstellen);
    }
    // A header that the viewer could not read would be an output that fails to open.
    if (const std::optional<KopfFeldFehler> f = optionsFeldFehler(projekt.Kopfdaten)) {
      throw OrtsFehler{EditorLocation::kKopfSchreiben,
                       std::make_exception_ptr(ConvertFailure(
                           "The option field " + f->feld + " holds \"" + lesbar(f->wert) +
                           "\", which is no number the viewer can read"))};
    }
    schritt(EditorLocation::kAusgabeErstellen, [&] {
      if (ausgabe.empty()) throw IoFailure(ENOENT, "No output file is set");
      writer = std::make_unique<ContainerWriter>(ausgabe, programmAusgabe(p.AusgabedateiArt));
    });
    if (fortschritt) fortschritt(std::string(), 0);
    if (p.AusgabedateiArt == std::string(1, kAusgabePortabel)) {
      const std::filesystem::path front =
          einstellungen.portabel.empty() ? portabelPfad() : einstellungen.portabel;
      pagorunPruefen(front);
      if (const auto fehler = laufzeit::frontFehler(front.string())) {
        throw OrtsFehler{EditorLocation::kProgrammKopieren, std::make_exception_ptr(Failure(*fehler))};
      }
      nichtDieAusgabe(vorhanden, front.string(), EditorLocation::kProgrammKopieren);
      schritt(EditorLocation::kProgrammKopieren, [&] { writer->programmKopieren(front); });
      if (fortschritt) fortschritt(std::string(), writer->groesse());
    }
    if (p.AusgabedateiArt == "0") {
      const std::filesystem::path pagorun =
          einstellungen.pagorun.empty() ? frontPfad() : einstellungen.pagorun;
      pagorunPruefen(pagorun);
      nichtDieAusgabe(vorhanden, pagorun.string(), EditorLocation::kProgrammKopieren);
      schritt(EditorLocation::kProgrammKopieren, [&] { writer->programmKopieren(pagorun); });
      if (fortschritt) fortschritt(std::string(), writer->groesse());
    }
    schritt(EditorLocation::kKopfSchreiben, [&] {
      TKopfdaten kopf = projekt.Kopfdaten;
      feldSetzen(kopf, kKopfFelder[2], erg.Kennung);
      feldSetzen(kopf, kKopfFelder[3], "2");
      writer->kopfSchreiben(kopf);
    });
    if (fortschritt) fortschritt(std::string(), writer->groesse());

    unsigned threads = einstellungen.threads;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // Streamed members wait beside the output, each locked while this build lives.
    packerei = std::make_unique<Packerei>(threads, einstellungen.stromSchwelleBytes,
                                          ordnerVon(absolutOderSo(ausgabe)), abbruch);
    bau = std::make_unique<Bau>(*writer, *packerei, abbruch, fortschritt,
                                einstellungen.stromSchwelleBytes, vorhanden);
    sammler = std::make_unique<Sammler>(p, *bau);
    // Member i is entry i of the collector's list: the table takes its names from there.
    writer->namenAus([liste = &sammler->DateiListe()](std::size_t i, std::string& name) {
      const std::string_view n = liste->name(i);
      name.assign(n);
      for (char& c : name) c = grossZeichen(c);
    });
    if (einstellungen.alleTypen) sammler->alleTypenAufnehmen();
    if (!p.NurInnerhalb.empty()) sammler->nurInnerhalb(p.NurInnerhalb);
    // With workers, pages are read on a thread of their own too: the collector's thread is the
    // one every member waits for.
    if (threads > 1) sammler->vorausLesen();
    bool fertig = false;
    schritt(EditorLocation::kAusgabeErstellen, [&] { fertig = sammler->SammelnStarten(p.Startdatei); });
    abgebrochen = !fertig;
  } catch (const OrtsFehler& f) {
    einordnen(erg, f.ort, f.fehler);
  } catch (const PackenAbgebrochen&) {
    abgebrochen = true;
  } catch (...) {
    einordnen(erg, EditorLocation::kAusgabeErstellen, std::current_exception());
  }
  if (abgebrochen) erg.status = ErstellenStatus::Abgebrochen;
  if (sammler) {
    erg.outside = sammler->outsideSummary();
    erg.zusaetzlicheTypen = sammler->zusaetzlicheTypen();
    erg.seitenMitSkripten = sammler->seitenMitSkripten();
    erg.DateiListe = sammler->DateiListeNehmen();
  }
  // Workers first (they may still be packing), then the unfinished output; later failures of
  // either are dropped.
  packerei.reset();
  if (writer) {
    if (erg.status == ErstellenStatus::Fertig) {
      erg.groesseBytes = writer->groesse();
    } else {
      writer->abbrechen();
    }
  }
  if (web && erg.status == ErstellenStatus::Fertig && writer) {
    try {
      const std::filesystem::path leser = einstellungen.leser.empty() ? leserOrdnerStandard() : einstellungen.leser;
      webAusgabeFertigstellen(webArt, p.Ausgabedatei, leser,
                              formatText(editorText(kTextEineHtmlZuGross, einstellungen.sprachIndex),
                                         {std::to_string(erg.groesseBytes >> 20),
                                          std::to_string(kEineHtmlGrenzeBytes >> 20)}));
      std::error_code ec;
      if (webArt == kAusgabeEineHtml) erg.groesseBytes = std::filesystem::file_size(p.Ausgabedatei, ec);
    } catch (...) {
      einordnen(erg, EditorLocation::kAusgabeErstellen, std::current_exception());
    }
  }
  if (ordnerAngelegt && erg.status != ErstellenStatus::Fertig) {
    std::error_code ec;
    std::filesystem::remove(p.Ausgabedatei, ec);  // only when empty: nothing of the reader's is lost
  }
  return erg;
}

}  // namespace pagora

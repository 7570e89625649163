// The site collector: finds every page and file a site reaches, rewrites references, orders members.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pfad_liste.h"
#include "pfade.h"
#include "projekt_optionen.h"

namespace pagora {

// A failure of one build step together with the location number of the step that met it.
// The output builder's guard decides from `fehler` (an IoFailure or another Failure) which
// report to give.
struct OrtsFehler {
  int ort = 0;
  std::exception_ptr fehler;
};

// Pages larger than this are refused: a page is held whole in memory while its references are
// rewritten.
inline constexpr std::uint64_t kSeiteHoechstBytes = 256ull << 20;

// The member writers of the output builder, called by the collector in member order.
class MitgliedSchreiber {
 public:
  virtual ~MitgliedSchreiber() = default;
  // `SeiteSchreiben`: appends `text` (a rewritten page; empty for an empty member 1) as the next
  // member under the path `pfad` (empty for an empty member 1).
  virtual void SeiteSchreiben(std::string text, const std::string& pfad) = 0;
  // `DateiSchreiben`: appends the bytes of the file `pfad` as the next member.
  virtual void DateiSchreiben(const std::string& pfad) = 0;
  // `VerzeichnisSchreiben`: every member has been handed over; append the member table.
  virtual void VerzeichnisSchreiben() = 0;
  // Shows the page being scanned.
  virtual void aktuelleDatei(const std::string& pfad) = 0;
  // True once Cancel was pressed; polled at every check point.
  virtual bool abbruchAngefordert() const = 0;
};

// `EndungenFestlegen`: the shown extensions of the table (".HTM", ".HTML", ".SHTM", ".SHTML",
// ".GIF", ".JPG", ".JPEG", ".BMP"), then
// for each "/"-separated entry of `dateitypen` whose first character is "1": "." and the rest of
// the entry, upper-cased and trimmed.
std::vector<std::string> EndungenFestlegen(std::string_view dateitypen);

// True for the page extensions ".HTM", ".HTML", ".SHTM", ".SHTML" (upper case).
bool istSeitenEndung(std::string_view endungGross);

// Whether `endung` (upper case with its dot) can stand in a project's list of file types:
// one to five letters, digits, "_" or "-", as the options dialog takes them.
bool istListenEndung(std::string_view endung);

// The reference scan for one attribute name `attribut` (upper case) over `text`, in place.
// For each quoted value found, `regel` gets the value (TAB, LF, CR removed, trimmed) and returns
// the replacement, or nothing to leave the text between the quotes as written. Returns false
// when `abgebrochen`, polled every few kilobytes of text, answered true (the text is then partly
// rewritten). With `imSkriptText`, it says before each call of `regel` whether the value stands
// in the text of a script element (between "<script ...>" and "</script"), not in a tag.
bool referenzenScannen(std::string& text, std::string_view attribut,
                       const std::function<std::optional<std::string>(const std::string&)>& regel,
                       const std::function<bool()>& abgebrochen = {}, bool* imSkriptText = nullptr);

// Counts different 64-bit keys in bounded memory: exact up to `hoechst` keys, beyond that the
// count stops and says so. A build meets millions of different broken references only in a
// hostile site; it must not hold their names to count them.
class Unterschiedszaehler {
 public:
  explicit Unterschiedszaehler(std::size_t hoechst) : m_hoechst(hoechst) {}
  // True when `schluessel` was not met before and is counted now; false when it was met, or
  // when the count is full (then it is not known which).
  bool zaehlen(std::uint64_t schluessel);
  std::size_t anzahl() const noexcept { return m_anzahl; }
  // More different keys were met than `hoechst`: anzahl() is a lower bound.
  bool voll() const noexcept { return m_voll; }

 private:
  std::size_t m_hoechst;
  std::size_t m_anzahl = 0;
  bool m_voll = false;
  std::vector<std::uint64_t> m_tabelle;  // open addressing, 0 marks a free slot
};

// What a build left outside its container: the references that still point at the disk (rule 5
// of the reference rule), so that the author sees what the output lacks. References with a
// scheme (web addresses, mail) are not counted: they were never meant to be inside. Its size
// does not grow with the site: counts, and a bounded list of files.
struct OutsideSummary {
  // Existing files whose type is not taken in, for one extension.
  struct SkippedType {
    std::string extension;  // upper case with its dot (".PNG"); empty for files without one
    std::size_t files = 0;  // different files of this type that pages refer to
    std::string example;    // the first such file met, as a full path
  };
  // One file that references name and that stays outside: missing, or outside the folder the
  // site must stay inside.
  struct MissingReference {
    std::string page;       // full path of the first page that names it
    std::string reference;  // the first reference to it, as written (after trimming)
    std::string path;       // the file it names, as a full path
    std::size_t references = 0;  // how many references name it
  };
  // Most files first; equal counts in extension order.
  std::vector<SkippedType> skippedTypes;
  // Every reference to a missing file, counted each time it occurs. References that only a
  // page's script text holds are not counted: a script's strings are rarely addresses.
  std::size_t missingReferences = 0;
  // Different missing files among them; a lower bound when missingTargetsAtLeast.
  std::size_t missingTargets = 0;
  bool missingTargetsAtLeast = false;
  // The first kMissingExamples different missing files, in the order met, each with its count.
  std::vector<MissingReference> firstMissing;

  // With a folder the site must stay inside: references to files beyond it, which are not taken
  // in, counted and listed as the missing ones are.
  std::string insideFolder;
  std::size_t outsideReferences = 0;
  std::size_t outsideTargets = 0;
  bool outsideTargetsAtLeast = false;
  std::vector<MissingReference> firstOutside;

  static constexpr std::size_t kMissingExamples = 100;
  // Different files counted exactly, per list (8 MB of keys at most).
  static constexpr std::size_t kDifferentCounted = std::size_t{1} << 19;
  bool empty() const noexcept {
    return skippedTypes.empty() && missingReferences == 0 && outsideReferences == 0;
  }
};

// Reads queued pages on a thread of its own, ahead of the collector and in the order asked for,
// so that the collector's thread spends its time on the scan and the reference rule. A failed
// read is kept and thrown when the collector takes that page, at the same point as its own
// read would have failed.
class SeitenLeser {
 public:
  SeitenLeser();
  ~SeitenLeser();  // waits for the page being read, drops the rest
  SeitenLeser(const SeitenLeser&) = delete;
  SeitenLeser& operator=(const SeitenLeser&) = delete;

  // Queues the pages `pfade` to be read, in this order (one hand-over for all of them).
  void anfordern(std::vector<std::string>& pfade);
  // The text of the oldest page asked for and not yet taken; waits for it. Throws its failure.
  std::string abholen();
  // Pages asked for and not yet taken.
  std::size_t ausstehend() const noexcept { return m_ausstehend; }

 private:
  struct Auftrag {
    std::string pfad;
    std::string text;
    std::exception_ptr fehler;
    bool fertig = false;
  };
  void lesen();

  std::mutex m_mutex;
  std::condition_variable m_arbeitDa;
  std::condition_variable m_fertig;
  std::deque<std::unique_ptr<Auftrag>> m_auftraege;  // in the order asked for
  std::size_t m_gelesen = 0;        // of m_auftraege, taken by the reading thread
  std::uint64_t m_vorratBytes = 0;  // text read and not yet taken
  bool m_stop = false;
  // Who sleeps: each side wakes the other only then (every wake-up costs system calls).
  bool m_leserWartet = false;
  bool m_sammlerWartet = false;
  std::size_t m_ausstehend = 0;     // the collector's thread only
  std::thread m_thread;
};

// One build's collector. Not reusable: build a new one per build.
class Sammler {
 public:
  // `projekt` supplies `LeistenBrandmarke` and `Dateitypen`; `schreiber` receives the members.
  Sammler(const TProjektOptionen& projekt, MitgliedSchreiber& schreiber);

  // Takes in every existing file that a page or style sheet names whose type can stand in the
  // project's list of file types (istListenEndung), whatever that list holds. Call before
  // SammelnStarten.
  void alleTypenAufnehmen() noexcept { m_alleTypen = true; }

  // Pages are read ahead on a thread of their own (SeitenLeser) once the site has shown itself
  // large (kVorausLesenAb pages scanned): for a few hundred pages the hand-over costs more than
  // it saves. Call before SammelnStarten.
  void vorausLesen() noexcept { m_vorausLesen = true; }
  static constexpr std::size_t kVorausLesenAb = 1024;

  // Takes in only files inside the folder `ordner` (absolute): a reference that resolves
  // beyond it, through "..", an absolute path or a symbolic link, is not taken in and is listed
  // in the summary (OutsideSummary::firstOutside). For sites someone else wrote. Call before
  // SammelnStarten.
  void nurInnerhalb(const std::string& ordner);

  // The types (upper case with their dot) of members that the project's list of file types
  // alone would have left outside, in the order first met (empty unless alleTypenAufnehmen).
  const std::vector<std::string>& zusaetzlicheTypen() const noexcept { return m_zusaetzlicheTypen; }

  // `SammelnStarten`: resolves `startdatei`, hands member 1 (logo or empty) and then every member
  // to the writers in member order, and finally calls VerzeichnisSchreiben. Returns true when
  // done, false when Cancel stopped it. Throws OrtsFehler with location 6 and an IoFailure when
  // the start page or a queued page is missing or no file (the lookup's errno: ENOENT, ELOOP,
  // EACCES..., EISDIR for a folder) or cannot be read, EFBIG when a page is larger than
  // kSeiteHoechstBytes, EINVAL when the start page's name holds "|"; passes on the OrtsFehler of
  // the writers unchanged.
  bool SammelnStarten(const std::string& startdatei);

  // True once a scanned page held a script (a script element, an event attribute or a
  // "javascript:" reference): the author may want to let them run.
  bool seitenMitSkripten() const noexcept { return m_seitenMitSkripten; }

  // `DateiListe`: the member paths as found on disk, in member order (index + 1 = member
  // number); entry 0 is the logo or empty, entry 1 the start page.
  const PfadListe& DateiListe() const noexcept { return m_dateiListe; }
  // Hands DateiListe over at the end of a build (the collector is not used afterwards).
  PfadListe DateiListeNehmen() noexcept { return std::move(m_dateiListe); }
  const std::string& Basisverzeichnis() const noexcept { return m_basisverzeichnis; }

  // What stays outside the container, as far as the collector came (complete after a finished
  // build).
  OutsideSummary outsideSummary() const;

  // The reference rule (once SammelnStarten has fixed Basisverzeichnis) for the value `wert` met
  // in a page in the folder `seitenOrdner`: the
  // replacement text, or nothing when it stays as written. New members are appended to
  // DateiListe and new pages queued. A reference with a query ("theme.css?v=2") whose file
  // without the query exists and has a type that is taken in names that file: it becomes "?N"
  // and the query is dropped; otherwise a query reference is treated as written.
  std::optional<std::string> referenzRegel(const std::string& wert, const std::string& seitenOrdner);

 private:
  bool SeiteSammeln();
  void aufnehmen(const std::string& pfad);
  // The page queue: member numbers in the order queued, which is the order of their numbers,
  // so a bit per member holds it.
  void seiteEinreihen(std::uint32_t nummer);
  // The next queued page after `ab` (inclusive), or 0.
  std::uint32_t naechsteGemerkte(std::uint32_t ab) const noexcept;
  // Asks the reader for the queued pages ahead, up to its window.
  void vorausAnfordern();
  // One looked-up target: pfadAufloesen's answer, its member number once it has one (0 before),
  // and its path relative to Basisverzeichnis once needed.
  struct Fund {
    Fundstelle stelle;
    std::size_t nummer = 0;
    std::string relativ;
    bool relativBekannt = false;
    // A scratch answer of a first lookup, kept for the build only if it does not become a
    // member (see merken).
    bool frisch = false;
    // With nurInnerhalb: whether the file lies inside the folder; -1 not yet known.
    signed char innen = -1;
  };
  // pfadAufloesen with every answer kept for the build, under the target's absolute lexical
  // path: pages name the same targets over and over, from many folders, and each lookup costs
  // system calls. A path that is a member answers from DateiListe (no copy is kept for it: a
  // site of a million pages would hold every path twice), through one of two scratch records,
  // so the last two answers stay valid; so does the first lookup of an existing file under its
  // own spelling, until merken.
  Fund& nachschlagen(const std::string& seitenOrdner, const std::string& pfadText);
  // After a reference: first lookups that did not become members are kept for the build.
  void merken();
  std::optional<std::string> regelAnwenden(const std::string& wert, const std::string& seitenOrdner);
  bool wirdAufgenommen(const std::string& endung) const;
  std::string mitgliedVerweis(Fund& p, const std::string& endung, std::string_view anker);
  // A reference that stays outside, as the page will hold it: its path relative to the start
  // page's folder, then `anker`.
  std::string relativBeiStart(Fund& f, std::string_view anker);
  // Whether the file `f` may be taken in: always, unless nurInnerhalb names a folder it is not in.
  bool darfHinein(Fund& f);
  // Whether `f`'s path (lexically, as found) lies beyond the folder of nurInnerhalb.
  bool lexikalischDraussen(const Fundstelle& f) const;
  void draussenVermerken(const std::string& wert, const Fundstelle& p, const std::string& endung,
                         const Fundstelle* ohneAnfrage, const std::string& endungOhneAnfrage);

  const TProjektOptionen& m_projekt;
  MitgliedSchreiber& m_schreiber;
  std::vector<std::string> m_endungen;
  bool m_alleTypen = false;
  bool m_seitenMitSkripten = false;
  std::vector<std::string> m_zusaetzlicheTypen;
  PfadListe m_dateiListe;  // found by path
  OrdnerListen m_ordnerListen;  // folder listings, read once per build
  std::vector<std::uint64_t> m_seitenBits;  // bit n: member n is a page still to scan
  std::size_t m_seitenOffen = 0;            // pages queued and not yet scanned
  std::uint32_t m_seitenAb = 0;             // no queued page below this number
  std::uint32_t m_seitenLetzte = 0;         // the last page queued
  std::unique_ptr<SeitenLeser> m_leser;
  bool m_vorausLesen = false;
  std::size_t m_gescannt = 0;  // pages taken from the queue
  std::uint32_t m_angefordertBis = 0;       // queued pages below this number were asked for
  std::size_t m_naechsteDatei = 0;
  std::string m_basisverzeichnis;
  std::unordered_map<std::string, Fund> m_funde;  // absolute lexical path -> lookup (no members)
  Fund m_mitgliedFunde[2];
  unsigned m_naechsterMitgliedFund = 0;
  std::string m_aktuelleSeite;                          // the page being scanned
  // What stays outside (see OutsideSummary).
  struct Uebergangen {
    std::size_t dateien = 0;
    std::string beispiel;
  };
  std::unordered_map<std::string, Uebergangen> m_uebergangen;  // extension -> files
  Unterschiedszaehler m_uebergangeneDateien{OutsideSummary::kDifferentCounted};
  // References to files that stay outside, one book for missing files and one for files beyond
  // nurInnerhalb's folder: counts, and the first few files with theirs.
  struct Verweisbuch {
    std::size_t verweise = 0;
    Unterschiedszaehler ziele{OutsideSummary::kDifferentCounted};
    std::vector<OutsideSummary::MissingReference> erste;
    std::unordered_map<std::string, std::size_t> index;  // path -> entry of erste
    void vermerken(const std::string& pfad, const std::string& seite, const std::string& wert);
  };
  Verweisbuch m_fehlende;
  Verweisbuch m_jenseits;
  std::string m_innerhalb;      // nurInnerhalb's folder, lexically; empty: no limit
  std::string m_innerhalbEcht;  // the same with every link resolved
  // The value being ruled on stands in a page's script text.
  bool m_imSkriptText = false;
};

}  // namespace pagora

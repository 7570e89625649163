// The output builder: turns the open project into an executable output or a .pgx container.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failure.h"
#include "projekt_optionen.h"
#include "sammler.h"

namespace pagora {

// Text numbers the build window and its reports use.
inline constexpr int kTextFertig = 75;           // "Finished"
inline constexpr int kTextUeberschreiben = 21;   // "File '%s' already exists. ..."

// Members whose file is larger than this are packed through a temporary archive file beside the
// output instead of in memory.
inline constexpr std::uint64_t kStromSchwelleBytes = 16ull << 20;

// How a build runs; the defaults are those of the programs, tests change them.
struct ErstellenEinstellungen {
  // The program copied in front of an executable output, the viewer without its debugging
  // sections (pagorun-front, made once per build); empty: frontPfad().
  std::filesystem::path pagorun;
  // The launcher with the viewer runtime copied in front of a portable output; empty:
  // portabelPfad().
  std::filesystem::path portabel;
  // Threads that pack members: 0 one per core, 1 everything on the calling thread. The output
  // is the same byte for byte whatever the number.
  unsigned threads = 0;
  // The build's `Kennung`; empty: KennungBilden().
  std::string kennung;
  // See kStromSchwelleBytes.
  std::uint64_t stromSchwelleBytes = kStromSchwelleBytes;
  // Files that the output must not replace besides the pages and files of the site, the logo
  // and the viewer program (the project file, the running program).
  std::vector<std::filesystem::path> weitereEingaben;
  // Take in every type of file that the site names and has (Sammler::alleTypenAufnehmen).
  bool alleTypen = false;
  // The browser reader's files for the web output kinds; empty: leserOrdnerStandard().
  std::filesystem::path leser;
  // The editor language of the reports that the web output kinds give.
  int sprachIndex = 0;
};

enum class ErstellenStatus {
  Fertig,         // the output is complete under its name
  Abgebrochen,    // Cancel stopped the build; no output was written
  AusgabeFehler,  // an input/output failure: the output-file report (fehlerCode, meldung)
  Fehler,         // any other failure: the general report (meldung, typName, ort)
};

// What a build leaves for the build window and the console.
struct ErstellenErgebnis {
  ErstellenStatus status = ErstellenStatus::Fertig;
  // Member paths in member order (index + 1 = member number), as far as the build came:
  // entry 0 the logo or empty, entry 1 the start page. The end entry is not listed.
  PfadListe DateiListe;
  // The references that stay outside the container, as far as the build came: files of types
  // not taken in, and missing files. The build window and pgx show it after a build.
  OutsideSummary outside;
  // With ErstellenEinstellungen::alleTypen: the types taken in beyond the project's list.
  std::vector<std::string> zusaetzlicheTypen;
  // Some collected page holds scripts (which run only when the project lets them).
  bool seitenMitSkripten = false;
  // Size of the finished output in bytes (0 unless Fertig).
  std::uint64_t groesseBytes = 0;
  std::string Kennung;
  // The failure (AusgabeFehler, Fehler): errno (0 when none), message, type name, location.
  int fehlerCode = 0;
  // An input/output failure while reading an input file: that file (else empty).
  std::string eingabeDatei;
  // The output the build was to write (`Ausgabedatei`), for the reports.
  std::string ausgabeDatei;
  std::string meldung;
  std::string typName;
  int ort = 0;
};

// Progress of a build: the file being worked on and the output's current size. `aktuelleDatei`
// is empty when only the size changed (output created, viewer copied, header or member table
// written). Called on the thread that runs AusgabeErstellen, never concurrently.
using FortschrittRueckruf = std::function<void(const std::string& aktuelleDatei, std::uint64_t groesseBytes)>;

// `AusgabeErstellen`: builds `projekt`'s output at `Ausgabedatei` (an executable output when
// `AusgabedateiArt` is "0", a portable one when it is "2", otherwise a bare container). A
// portable output starts with the runtime front (launcher and runtime archive) instead of the
// viewer; a front that is missing or not whole ends in the general report, as a missing viewer. The caller has already asked whether
// an existing output may be replaced (text 21). The output is written under a temporary name in
// its folder and takes its name only when complete, so on Cancel or failure no output is left
// and an existing file at `Ausgabedatei` stays as it was. An output that is one of the build's
// own inputs (a page, a file, the viewer program) is refused with an input/output report. `abbruch` is polled at every check point
// (every 4 KB of a page scan, each member). Blocks until the build ends; never throws a
// Failure (the result carries it).
ErstellenErgebnis AusgabeErstellen(const OffenesProjekt& projekt, const std::atomic<bool>& abbruch,
                                   const FortschrittRueckruf& fortschritt = {},
                                   const ErstellenEinstellungen& einstellungen = {});

// `KennungBilden`: four random capital letters "A" to "Z".
std::string KennungBilden();

// The viewer program file beside the running program ("pagorun" in its folder).
std::filesystem::path pagorunPfad();

// The front of executable outputs beside the running program ("pagorun-front"): the viewer
// without debugging sections and symbols, which a reader's copy has no use for.
std::filesystem::path frontPfad();

// The portable viewer runtime beside the running program ("pagorun-portable" in its folder):
// the launcher and the runtime archive that stand in front of a portable output.
std::filesystem::path portabelPfad();

// True for the output kinds that are programs (`AusgabedateiArt` "0" and "2").
bool programmAusgabe(const std::string& ausgabedateiArt);

// The size as the build window shows it: whole kilobytes (rounded down) and " KB".
std::string groesseText(std::uint64_t groesseBytes);

// The finish line: text 75 in upper case followed by " !!!" ("FINISHED !!!").
std::string fertigText(const TextLookup& text);

// The lines of the file list (Ctrl+L after a finished build): for every member from the start
// page on, a running number from 1, a TAB and the member's path.
std::vector<std::string> dateiListeZeilen(const PfadListe& dateiListe);
std::vector<std::string> dateiListeZeilen(const std::vector<std::string>& dateiListe);

}  // namespace pagora

// pgx build: a project file, or a start page with the settings of a new project.
#include "build_command.h"

#include <algorithm>
#include <memory>

#include "ausgabe.h"
#include "ausserhalb.h"
#include "berichte.h"
#include "cli_texts.h"
#include "header.h"
#include "lesbar.h"
#include "pfade.h"
#include "progress_line.h"
#include "projekt.h"
#include "texte.h"
#include "vorpruefung.h"
#include "web_ausgabe.h"

namespace pagora {

namespace {

namespace fs = std::filesystem;

constexpr int kTextBrandmarkeFehlt = 19;     // "The chosen branding file doesn't exist. ..."

// `path` made absolute against the current folder. Never throws: an empty path stays empty, and
// without a current folder (removed under the running program) the path stays as given, so the
// checks that follow answer with their reports.
std::string absoluteFromHere(const std::string& path) {
  // An empty path comes back unchanged, so a start page built without -o reaches the pre-check
  // with an empty output file rather than the current folder.
  if (path.empty()) return path;
  std::error_code ec;
  // The error_code overload of fs::absolute does not throw; when it fails, the caller gets the
  // path as typed.
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  // lexically_normal drops "." and ".." parts by text alone, without touching the disk or
  // resolving links: "./site/../a.htm" in /work becomes "/work/a.htm".
  return ec ? path : absolute.lexically_normal().string();
}

// Builds an EditorMeldung from a text index and its arguments, which default to none, and writes
// it in the chosen language to the error stream, ending with a newline.
void say(CliStreams& io, int text, std::initializer_list<std::string> args = {}) {
  EditorMeldung meldung;
  meldung.text = text;
  meldung.argumente.assign(args.begin(), args.end());
  io.err << meldungText(meldung, io.sprachIndex) << '\n';
}

// The reports break lines as the message boxes do (CR LF); a terminal wants LF alone.
std::string consoleText(std::string text) {
  // Each match loses only its CR, and the search resumes at the same position, which now holds the
  // LF. So "a\r\nb\r\n" becomes "a\nb\n", and a lone CR stays.
  for (std::size_t pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos)) {
    text.erase(pos, 1);
  }
  return text;
}

// Answers false for folders, missing paths and errors alike, without throwing. The status follows
// links, so a link to a file counts as a file.
bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

void printOutsideSummary(const OutsideSummary& summary, const std::string& siteFolder, CliStreams& io) {
  // The editor's texts for the outside summary, in the chosen language; only the heading for
  // untaken types is swapped for pgx's own.
  AusserhalbTexte texte = ausserhalbTexteEditor(io.sprachIndex);
  // pgx names its own option where the editor names the project's list.
  texte.typen = std::string(cliText(CliText::OutsideTypes, io.sprachIndex));
  std::string zeilen;
  // ausserhalbZeilen limits the reference lines to kAusserhalbVerweise. The lines are joined with
  // LF and written in one piece, and an empty list writes nothing.
  for (const std::string& zeile : ausserhalbZeilen(summary, siteFolder, kAusserhalbVerweise, texte)) {
    zeilen.append(zeile).append(1, '\n');
  }
  io.out << zeilen;
}

std::string builtLine(const ErstellenErgebnis& result, const std::string& kind, const std::string& output,
                      int sprachIndex) {
  // The kind is compared as a one-character string. Any kind that is neither program nor portable
  // is called a container, and this includes the web kinds.
  const CliText art = kind == std::string(1, kAusgabeProgramm)   ? CliText::KindExecutable
                      : kind == std::string(1, kAusgabePortabel) ? CliText::KindPortable
                                                                 : CliText::KindContainer;
  // The arguments follow the placeholders of the Built text in order: kind, readable path, member
  // count, bytes, then the size in readable units.
  return cliText(CliText::Built, sprachIndex,
                 {cliText(art, sprachIndex), lesbar(output), std::to_string(result.DateiListe.size()),
                  std::to_string(result.groesseBytes), groesseText(result.groesseBytes)});
}

namespace {

// --web and --html: the output kind and place of a web output.
void webAusgabeSetzen(const CliCommand& command, TProjektOptionen& projekt) {
  // If both --web and --html are given, --web wins. Both callers run this last, so a web output
  // overrides -o and the kind chosen by --portable or --exe.
  if (command.web) {
    projekt.Ausgabedatei = absoluteFromHere(*command.web);
    projekt.AusgabedateiArt = std::string(1, kAusgabeWebOrdner);
  } else if (command.html) {
    projekt.Ausgabedatei = absoluteFromHere(*command.html);
    projekt.AusgabedateiArt = std::string(1, kAusgabeEineHtml);
  }
}

}  // namespace

std::optional<OffenesProjekt> projectFor(const CliCommand& command, const BuildEnvironment& env,
                                         CliStreams& io) {
  OffenesProjekt offen;
  // Both branches start from the new-project values. For a project file, ProjektLaden then reads
  // its settings over them.
  NeuesProjekt(offen, env.programFolder.string(), io.sprachIndex);
  TProjektOptionen& projekt = offen.Projekt;

  if (isProjectPath(command.input)) {
    const std::string file = absoluteFromHere(command.input);
    const ProjektErgebnis loaded = ProjektLaden(offen, file);
    // A ProjektErgebnis that tests false carries the editor's message, which is printed before the
    // empty result.
    if (!loaded) {
      io.err << meldungText(loaded.meldung, io.sprachIndex) << '\n';
      return std::nullopt;
    }
    // Relative paths in the project are resolved against the file's folder. This happens before
    // the options below, so an absolute -o or --inside is not re-resolved.
    projektPfadeAufloesen(offen, file);
    // The options are applied after loading so that they override the project's own settings.
    if (command.output) projekt.Ausgabedatei = absoluteFromHere(*command.output);
    if (command.inside) projekt.NurInnerhalb = absoluteFromHere(*command.inside);
    if (command.portable) projekt.AusgabedateiArt = std::string(1, kAusgabePortabel);
    // --scripts can only switch page scripts on; without it the project's setting stays as it is.
    if (command.scripts) seitenSkripteSetzen(offen.Kopfdaten, true);
    webAusgabeSetzen(command, projekt);
    return offen;
  }

  projekt.Startdatei = absoluteFromHere(command.input);
  projekt.Ausgabedatei = absoluteFromHere(command.output.value_or(std::string()));
  // --portable takes precedence over --exe. With neither, the output is a container.
  projekt.AusgabedateiArt = std::string(
      1, command.portable ? kAusgabePortabel : command.exe ? kAusgabeProgramm : kAusgabeContainer);
  if (command.inside) projekt.NurInnerhalb = absoluteFromHere(*command.inside);
  if (command.logo) {
    projekt.LeistenBrandmarke = absoluteFromHere(*command.logo);
    // Checked here, before any build, so a missing or non-regular logo file stops with text 19.
    if (!isFile(projekt.LeistenBrandmarke)) {
      say(io, kTextBrandmarkeFehlt);
      return std::nullopt;
    }
  }
  // Extra file types, entered as the project's own list does ("1PNG" for a type that is on).
  for (const std::string& typ : command.types) {
    // The list uses '/' as its separator and a leading "1" for each type that is on: types png and
    // svg added to "1PNG" give "1PNG/1png/1svg".
    if (!projekt.Dateitypen.empty()) projekt.Dateitypen += '/';
    projekt.Dateitypen += "1" + typ;
  }
  if (command.scripts) seitenSkripteSetzen(offen.Kopfdaten, true);
  webAusgabeSetzen(command, projekt);
  if (command.noNav) {
    // Looks for the header field named LeistenNav and sets it to "1". If no field has that name,
    // nothing is set.
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == "LeistenNav") feldSetzen(offen.Kopfdaten, f, "1");
    }
    // The dialogs clear the logo whenever the navigation bar is off.
    projekt.LeistenBrandmarke.clear();
  }
  return offen;
}

int buildCommand(const CliCommand& command, const BuildEnvironment& env, CliStreams& io) {
  const std::optional<OffenesProjekt> offen = projectFor(command, env, io);
  if (!offen) return kExitFailed;

  ErstellenEinstellungen settings;
  // The builder refuses an output that would replace one of its inputs; the project file and
  // this program are inputs too.
  VorpruefungsUmfeld umfeld;
  // Only a project file joins the build's inputs; a start page is already the project's start
  // file.
  if (isProjectPath(command.input)) umfeld.weitereEingaben.push_back(absoluteFromHere(command.input));
  // Adding the program's own file lets the check refuse an output path that would replace pgx
  // itself.
  if (!env.programFile.empty()) umfeld.weitereEingaben.push_back(env.programFile);
  umfeld.pagorun = env.programFolder / "pagorun-front";
  umfeld.portabel = env.programFolder / "pagorun-portable";
  // Only the first problem the pre-check finds is reported. Its text has its CR LF turned into LF,
  // and nothing is built.
  if (const std::optional<VorpruefungsFehler> fehler = erstellenVorpruefen(*offen, umfeld)) {
    io.err << consoleText(vorpruefungsText(*fehler, io.sprachIndex)) << '\n';
    return kExitFailed;
  }
  // The builder gets the same inputs and viewer paths the pre-check used, so both judge the same
  // files.
  settings.weitereEingaben = umfeld.weitereEingaben;
  settings.pagorun = umfeld.pagorun;
  settings.alleTypen = command.typesAuto;
  settings.portabel = umfeld.portabel;
  settings.leser = env.programFolder / "web";
  settings.sprachIndex = io.sprachIndex;

  std::unique_ptr<ProgressLine> progress;
  // Without terminal columns there is no progress line, and the callback below does nothing.
  if (env.terminalColumns) {
    progress = std::make_unique<ProgressLine>(io.err, io.sprachIndex, *env.terminalColumns);
  }
  // Without an interrupt pointer the builder polls this flag. It stays false, so the build runs to
  // its end. It lives until the synchronous call returns.
  const std::atomic<bool> never{false};
  const ErstellenErgebnis result = AusgabeErstellen(
      *offen, env.interrupt != nullptr ? *env.interrupt : never,
      [&progress](const std::string& file, std::uint64_t sizeBytes) {
        if (progress) progress->update(file, sizeBytes);
      },
      settings);

  switch (result.status) {
    case ErstellenStatus::Fertig:
      // The progress line is finished first so the following lines start on a line of their own.
      if (progress) progress->finish(result.groesseBytes);
      if (!result.zusaetzlicheTypen.empty()) {
        std::string typen;
        // Each type loses its first character and the rest are joined with ", ": "1png" and "1svg"
        // give "png, svg".
        for (const std::string& t : result.zusaetzlicheTypen) typen += (typen.empty() ? "" : ", ") + t.substr(1);
        io.out << cliText(CliText::TypesTakenIn, io.sprachIndex, {typen}) << '\n';
      }
      // The second list entry (the start page, after the logo) gives the site folder. With fewer
      // than two entries the folder is empty and paths are shown as they are.
      printOutsideSummary(result.outside, ordnerVon(result.DateiListe.size() > 1 ? result.DateiListe[1] : ""),
                          io);
      // The note appears only when pages use scripts and the project keeps them off.
      if (result.seitenMitSkripten && !seitenSkripteErlaubt(offen->Kopfdaten)) {
        io.out << cliText(CliText::ScriptsWillNotRun, io.sprachIndex) << '\n';
      }
      io.out << builtLine(result, offen->Projekt.AusgabedateiArt, offen->Projekt.Ausgabedatei, io.sprachIndex)
             << '\n';
      return kExitOk;
    // An interrupted build clears the progress line and prints only the cancel note.
    case ErstellenStatus::Abgebrochen:
      if (progress) progress->clear();
      io.err << cliText(CliText::Cancelled, io.sprachIndex) << '\n';
      return kExitFailed;
    case ErstellenStatus::AusgabeFehler:
      if (progress) progress->clear();
      // The output-file report names the program file; its CR LF is turned into LF for the
      // terminal.
      io.err << consoleText(AusgabeFehlerBericht(io.sprachIndex, env.programFile, result).text) << '\n';
      return kExitFailed;
    case ErstellenStatus::Fehler:
      // Fehler leaves the switch for the general report below, which also covers any status the
      // switch does not list.
      break;
  }
  if (progress) progress->clear();
  io.err << consoleText(FehlerBericht(io.sprachIndex, env.programFile, result.meldung,
                                      result.typName, result.ort)
                            .text)
         << '\n';
  return kExitFailed;
}

}  // namespace pagora

// pgx build: a project file, or a start page with the settings of a new project.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "command_line.h"
#include "ausgabe.h"
#include "container_commands.h"
#include "projekt_optionen.h"
#include "sammler.h"

namespace pagora {

// What a build needs from pgx's surroundings.
struct BuildEnvironment {
  // pgx's own folder: the default logo Branding/qmark.gif and the viewer program lie there.
  std::filesystem::path programFolder;
  // The program file's name, for the caption-free reports.
  std::string programFile = "pgx";
  // Set by an interrupt (Ctrl+C, SIGTERM); the build stops at its next check point.
  const std::atomic<bool>* interrupt = nullptr;
  // Columns of the terminal that shows the progress line; nothing when not on a terminal.
  std::optional<std::size_t> terminalColumns;
};

// Prepares the project `command` names. A project file is loaded after a reset to the
// new-project values, its relative paths resolved against its folder, and -o (taken relative to
// the current folder) replaces its output. A start page gets the new-project values with the
// start page, -o, --exe (output kind "0", else "1"), --logo (which must exist), --no-nav
// (`LeistenNav` "1", no logo) and --types (appended to `Dateitypen` as active types). Returns nothing after printing the editor's message on `io.err`
// (project messages 33, 46, 55, 59; text 19 for a missing logo).
std::optional<OffenesProjekt> projectFor(const CliCommand& command, const BuildEnvironment& env,
                                         CliStreams& io);

// Prints what a build left outside its container on `io.out`, nothing when nothing was: the
// types not taken in (count and one example each) and the first references to missing files
// with their pages (kAusserhalbVerweise). Paths are shown relative to `siteFolder` (the start page's folder) when set.
void printOutsideSummary(const OutsideSummary& summary, const std::string& siteFolder, CliStreams& io);

// The line after a finished build: what was built (kind `kind`, an `AusgabedateiArt`), where
// (`output`), its members and its size.
std::string builtLine(const ErstellenErgebnis& result, const std::string& kind, const std::string& output,
                      int sprachIndex);

// `pgx build`: checks what the editor's build command checks (texts 40, 38, 39: start file,
// output file or logo missing; 20: the start file does not exist; 56: no viewer program for an
// executable output), refuses an output that is the project file, the start page or the logo,
// then builds. Shows the progress line when `env.terminalColumns` is set, and after a finished
// build what stays outside the output (printOutsideSummary). Returns kExitOk, or
// kExitFailed after the editor's report (the output-file report or the general report) or the
// interrupt note; a failed build leaves no output behind and an existing output untouched.
int buildCommand(const CliCommand& command, const BuildEnvironment& env, CliStreams& io);

}  // namespace pagora

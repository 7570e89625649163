// Parsing pgx's command line into one command with its arguments and options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagora {

enum class CliCommandKind { Help, Build, List, Inspect, Verify, Extract, Serve };

struct CliCommand {
  CliCommandKind kind = CliCommandKind::Help;
  std::string input;                 // the project, start page or container
  std::optional<std::string> output; // -o
  std::optional<std::string> logo;   // --logo
  bool exe = false;                  // --exe
  bool portable = false;             // --portable: a portable executable output
  bool noNav = false;                // --no-nav
  bool scripts = false;              // --scripts: pages may run their own scripts
  std::optional<std::string> web;    // --web FOLDER: the reader beside the container
  std::optional<std::string> html;   // --html FILE: the reader and the container in one file
  bool sizes = false;                // list --sizes: each member's unpacked size too
  std::vector<std::string> types;    // --types: extra file types, upper case without the dot
  bool typesAuto = false;            // --types auto: every type the site uses
  std::optional<std::string> inside; // --inside: take in only files inside this folder
  std::size_t member = 0;            // extract: the member number
  // serve: every container (input is the first), the address, port, threads and timeout.
  std::vector<std::string> inputs;
  std::string bind = "127.0.0.1";
  std::vector<std::string> hosts;    // --host, any number of times
  unsigned port = 8080;
  unsigned threads = 0;              // 0: one per processor
  unsigned timeoutSeconds = 10;
  bool quiet = false;
};

struct ParseResult {
  std::optional<CliCommand> command;  // set when the command line is usable
  std::string error;                  // otherwise the usage error, in the chosen language
};

// True when `path` names a project file (extension ".pgj", any case).
bool isProjectPath(const std::string& path);

// Parses `args` (without the program name). Options may stand anywhere after the command;
// "--" ends the options. "--help" or "-h" anywhere, or no arguments at all, gives Help.
// A usage error (unknown command or option, missing or surplus argument, option that does not
// belong to the command, --logo with --no-nav, building a start page without -o, a member
// number that is not a decimal number from 1, a --types entry that is no extension) yields
// `error` in `sprachIndex`. serve takes one or more containers and --port N (0 to 65535),
// --bind ADDR, --host NAME (repeatable), --threads N (1 to 256), --timeout SECONDS (1 to 3600),
// --quiet. list takes --sizes. build takes --scripts (pages may run their own scripts), with a
// project or a start page. --web FOLDER and --html FILE (build only, one of them, not with -o,
// --exe, --portable) make a web output; a start page then needs no -o. --portable makes
// the output a portable executable (it implies --exe); with a project it turns the project's
// output into one. --types takes a list such as "png,css,.js svg": entries separated by commas or
// blanks, a leading dot optional; it may be given more than once. "--types auto" takes in every
// type that the site names and has on disk. build takes --inside DIR, with a start page or a
// project (whose own setting it replaces).
ParseResult parseCommandLine(const std::vector<std::string>& args, int sprachIndex);

}  // namespace pagora

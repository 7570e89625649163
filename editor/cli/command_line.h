// Parsing pgx's command line into one command with its arguments and options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pagora {

enum class CliCommandKind { Help, Build, List, Inspect, Verify, Extract };

struct CliCommand {
  CliCommandKind kind = CliCommandKind::Help;
  std::string input;                 // the project, start page or container
  std::optional<std::string> output; // -o
  std::optional<std::string> logo;   // --logo
  bool exe = false;                  // --exe
  bool portable = false;             // --portable: a portable executable output
  bool noNav = false;                // --no-nav
  std::vector<std::string> types;    // --types: extra file types, upper case without the dot
  std::size_t member = 0;            // extract: the member number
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
// `error` in `sprachIndex`. --portable makes the output a portable executable (it implies
// --exe); with a project it turns the project's output into one. --types takes a list such as "png,css,.js svg": entries separated by
// commas or blanks, a leading dot optional; it may be given more than once.
ParseResult parseCommandLine(const std::vector<std::string>& args, int sprachIndex);

}  // namespace pagora

// Parsing pgx's command line into one command with its arguments and options.
#include "command_line.h"

#include <array>
#include <string_view>

#include "ascii.h"
#include "dateiarten.h"
#include "cli_texts.h"
#include "member_table.h"

namespace pagora {

namespace {

// One entry of the command table: the word that selects a command, the kind it maps to, and how
// many positional arguments it needs.
struct CommandName {
  std::string_view name;
  CliCommandKind kind;
  // The exact count for every command but serve, where it is only the minimum, because serve's
  // surplus check is skipped.
  std::size_t arguments;  // positional arguments after the command name
};

// The command word must match args[0] exactly and in case, so "Build" is an unknown command.
constexpr std::array kCommands{
    CommandName{"build", CliCommandKind::Build, 1},
    CommandName{"list", CliCommandKind::List, 1},
    CommandName{"inspect", CliCommandKind::Inspect, 1},
    CommandName{"verify", CliCommandKind::Verify, 1},
    CommandName{"extract", CliCommandKind::Extract, 2},
    CommandName{"serve", CliCommandKind::Serve, 1},
};

// serve's options: name, whether a value follows, and the range of the number it takes.
struct ServeOption {
  std::string_view name;
  // False only for --quiet; every other serve option takes the next argument as its value, even
  // one that starts with "-".
  bool value;
  // min and max are checked only for --port, --threads and --timeout; --bind and --host leave the
  // loop before the number check, so their 0, 0 range is never read.
  std::uint64_t min;
  std::uint64_t max;
};
constexpr std::array kServeOptions{
    ServeOption{"--port", true, 0, 65535},       ServeOption{"--bind", true, 0, 0},
    ServeOption{"--threads", true, 1, 256},      ServeOption{"--timeout", true, 1, 3600},
    ServeOption{"--quiet", false, 0, 0},         ServeOption{"--host", true, 0, 0},
};

// Linear search returning null for any argument that is not a serve option. It runs before the
// other options are matched, so "list --port 1" reports OptionNotHere rather than UnknownOption.
const ServeOption* serveOption(std::string_view arg) {
  for (const ServeOption& o : kServeOptions) {
    if (o.name == arg) return &o;
  }
  return nullptr;
}

// A ParseResult with no command, so the caller prints `text` as a usage error.
ParseResult usage(std::string text) { return {std::nullopt, std::move(text)}; }

// -o and --output belong only to build and extract; list and the others reject them.
bool takesOutput(CliCommandKind kind) {
  return kind == CliCommandKind::Build || kind == CliCommandKind::Extract;
}

// Appends the extensions of a --types list to `types`. An entry is letters, digits, "_" or "-"
// after an optional leading dot; anything else (a "/" would split the project's list) fails.
bool typesLesen(std::string_view liste, std::vector<std::string>& types) {
  std::size_t i = 0;
  while (i < liste.size()) {
    // Comma, blank and tab all separate entries, so "png,, .js" splits into "png", "", "" and
    // ".js"; the empty pieces are skipped and PNG and JS are kept.
    const std::size_t ende = liste.find_first_of(", \t", i);
    std::string_view eintrag = liste.substr(i, ende == std::string_view::npos ? std::string_view::npos : ende - i);
    i = ende == std::string_view::npos ? liste.size() : ende + 1;
    if (eintrag.empty()) continue;
    // Only one leading dot is removed; in "..js" the second dot fails the character check below.
    if (eintrag[0] == '.') eintrag.remove_prefix(1);
    // A lone "." leaves nothing and fails, while an empty piece between separators is skipped.
    if (eintrag.empty()) return false;
    for (char c : eintrag) {
      const bool erlaubt = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
      if (!erlaubt) return false;
    }
    types.push_back(grossAscii(eintrag));
  }
  // False when nothing has been collected, so a list of separators alone such as ", " is a BadType
  // error.
  return !types.empty();
}

}  // namespace

// The extension runs from the last dot in the path. A path without a dot is never a project.
bool isProjectPath(const std::string& path) {
  const std::size_t punkt = path.rfind('.');
  return punkt != std::string::npos && dateiartVon(std::string_view(path).substr(punkt)) == Dateiart::Projekt;
}

ParseResult parseCommandLine(const std::vector<std::string>& args, int sprachIndex) {
  for (const std::string& arg : args) {
    // Help is looked for only before "--", so "build -- --help" takes "--help" as a positional
    // argument.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return {CliCommand{}, {}};
  }
  // An empty command line yields Help with no error, the same result as --help.
  if (args.empty()) return {CliCommand{}, {}};

  const CommandName* found = nullptr;
  for (const CommandName& c : kCommands) {
    if (args[0] == c.name) found = &c;
  }
  if (found == nullptr) return usage(cliText(CliText::UnknownCommand, sprachIndex, {args[0]}));

  CliCommand command;
  command.kind = found->kind;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  // Options and positional arguments may be mixed in any order after the command word.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and any argument after "--" count as positional; only text longer than one
    // character that starts with "-" is an option.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      positional.push_back(arg);
      continue;
    }
    // Only the first "--" ends the options; a later one is kept as a positional argument.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (const ServeOption* o = serveOption(arg)) {
      if (command.kind != CliCommandKind::Serve) {
        return usage(cliText(CliText::OptionNotHere, sprachIndex, {arg, found->name}));
      }
      if (!o->value) {
        command.quiet = true;
        continue;
      }
      if (i + 1 >= args.size()) return usage(cliText(CliText::MissingValue, sprachIndex, {arg}));
      // The value is taken whatever it looks like, so "--bind -x" binds to "-x" rather than
      // failing as an unknown option.
      const std::string& value = args[++i];
      if (value.empty()) return usage(cliText(CliText::EmptyOptionValue, sprachIndex, {arg}));
      if (arg == "--bind") {
        command.bind = value;
        continue;
      }
      if (arg == "--host") {
        command.hosts.push_back(value);
        continue;
      }
      std::uint64_t number = 0;
      // The value must be a decimal number inside the option's range: "--threads 0" fails because
      // the minimum is 1, and "--port 70000" fails because the maximum is 65535.
      if (!dezimalLesen(value, number) || number < o->min || number > o->max) {
        return usage(cliText(CliText::BadNumber, sprachIndex, {arg, value}));
      }
      const auto n = static_cast<unsigned>(number);
      if (arg == "--port") command.port = n;
      else if (arg == "--threads") command.threads = n;
      else command.timeoutSeconds = n;
      continue;
    }
    const bool needsValue = arg == "-o" || arg == "--output" || arg == "--logo" || arg == "--types" ||
                            arg == "--inside" || arg == "--web" || arg == "--html";
    const bool known = needsValue || arg == "--exe" || arg == "--no-nav" || arg == "--portable" ||
                       arg == "--sizes" || arg == "--scripts";
    if (!known) return usage(cliText(CliText::UnknownOption, sprachIndex, {arg}));
    // -o and --output belong to build and extract, --sizes to list, and every other known option
    // to build alone.
    const bool belongs = (arg == "-o" || arg == "--output") ? takesOutput(command.kind)
                         : arg == "--sizes"                 ? command.kind == CliCommandKind::List
                                                            : command.kind == CliCommandKind::Build;
    if (!belongs) return usage(cliText(CliText::OptionNotHere, sprachIndex, {arg, found->name}));
    // A repeated option overwrites its earlier value, except --types, which adds to the list.
    if (needsValue) {
      if (i + 1 >= args.size()) return usage(cliText(CliText::MissingValue, sprachIndex, {arg}));
      const std::string& value = args[++i];
      // An empty file name names no file; the file system calls would refuse it later.
      if (value.empty()) return usage(cliText(CliText::EmptyOptionValue, sprachIndex, {arg}));
      if (arg == "--logo") {
        command.logo = value;
      } else if (arg == "--inside") {
        command.inside = value;
      } else if (arg == "--web") {
        command.web = value;
      } else if (arg == "--html") {
        command.html = value;
      } else if (arg == "--types") {
        // Only the exact word "auto" selects auto; "auto,png" is parsed as the two types AUTO and
        // PNG.
        if (value == "auto") {
          command.typesAuto = true;
        } else if (!typesLesen(value, command.types)) {
          return usage(cliText(CliText::BadType, sprachIndex, {value}));
        }
      } else {
        command.output = value;
      }
    } else if (arg == "--exe") {
      command.exe = true;
    } else if (arg == "--portable") {
      command.portable = true;
    } else if (arg == "--sizes") {
      command.sizes = true;
    } else if (arg == "--scripts") {
      command.scripts = true;
    } else {
      // The only flag left at this point is --no-nav.
      command.noNav = true;
    }
  }

  if (positional.size() < found->arguments) {
    return usage(cliText(CliText::MissingArgument, sprachIndex, {found->name}));
  }
  // serve takes any number of containers; every other command rejects the first argument beyond
  // its count.
  if (positional.size() > found->arguments && command.kind != CliCommandKind::Serve) {
    return usage(cliText(CliText::SurplusArgument, sprachIndex, {positional[found->arguments]}));
  }
  for (const std::string& p : positional) {
    if (p.empty()) return usage(cliText(CliText::EmptyArgument, sprachIndex, {found->name}));
  }
  // Every command needs at least one positional argument, so positional[0] exists once the count
  // check has passed.
  command.input = positional[0];
  if (command.kind == CliCommandKind::Serve) command.inputs = positional;

  if (command.kind == CliCommandKind::Build && (command.web || command.html)) {
    // A web output names its own place and kind.
    const char* web = command.web ? "--web" : "--html";
    // The first pair rejects --web and --html given together, reporting --html as not belonging to
    // "build --web".
    for (const auto& [set, name] : {std::pair{command.web && command.html, "--html"},
                                    std::pair{command.output.has_value(), "-o"},
                                    std::pair{command.exe, "--exe"}, std::pair{command.portable, "--portable"}}) {
      if (set) return usage(cliText(CliText::OptionNotHere, sprachIndex, {name, std::string("build ") + web}));
    }
  }
  if (command.kind == CliCommandKind::Build) {
    // With a project file, --portable, --scripts and --inside are still accepted; the project's
    // own settings supply the other choices.
    if (isProjectPath(command.input)) {
      // A project carries its own output kind, logo and bars.
      for (const auto& [set, name] : {std::pair{command.exe, "--exe"},
                                      std::pair{command.logo.has_value(), "--logo"},
                                      std::pair{command.noNav, "--no-nav"},
                                      std::pair{!command.types.empty() || command.typesAuto, "--types"}}) {
        if (set) {
          return usage(cliText(CliText::OptionNotHere, sprachIndex, {name, "build PROJECT.pgj"}));
        }
      }
    } else {
      // A start page needs somewhere to write: -o, --web or --html.
      if (!command.output && !command.web && !command.html) {
        return usage(std::string(cliText(CliText::OutputRequired, sprachIndex)));
      }
      if (command.logo && command.noNav) {
        return usage(std::string(cliText(CliText::LogoAndNoNav, sprachIndex)));
      }
    }
  }
  if (command.kind == CliCommandKind::Extract) {
    std::uint64_t number = 0;
    // Member numbers start at 1, so "0" fails here. The upper bound is checked later against the
    // container's member count.
    if (!dezimalLesen(positional[1], number) || number == 0) {
      return usage(cliText(CliText::NotAMemberNumber, sprachIndex, {positional[1]}));
    }
    command.member = static_cast<std::size_t>(number);
  }
  return {command, {}};
}

}  // namespace pagora

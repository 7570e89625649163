// The texts that only pgx shows (help, usage errors, container commands), in English and German.
#pragma once

#include <string>
#include <string_view>

namespace pagora {

// pgx's own texts. Everything the editor also says (build reports, project messages, the
// progress labels) comes from the editor's text table instead.
enum class CliText {
  Help,                  // the whole --help text
  UsageHint,             // "Try 'pgx --help'."
  UnknownCommand,        // %s: the command
  UnknownOption,         // %s: the option
  MissingValue,          // %s: the option
  MissingArgument,       // %s: the command
  SurplusArgument,       // %s: the argument
  OptionNotHere,         // %s: the option, %s: the command
  OutputRequired,        // building a start page needs -o
  LogoAndNoNav,          // --logo and --no-nav together
  NotAMemberNumber,      // %s: the text given
  NoSuchMember,          // %s: the number, %s: the member count
  NotAContainer,         // %s: the file
  NewerVersion,          // %s: the file
  Defective,             // %s: the file, %s: what is wrong
  CannotOpen,            // %s: the file, %s: the system's reason
  MemberDamaged,         // %s: the member number, %s: what is wrong
  TrailingBytes,         // %s: table end, %s: file size
  VerifySound,           // %s: the member count
  VerifyUnsound,         // %s: the number of problems
  ExtractNoName,         // %s: the member number
  ExtractUnsafeName,     // %s: the member number, %s: the name
  ExtractExists,         // %s: the target
  ExtractIsContainer,    // %s: the target
  ExtractWriteFailed,    // %s: the target, %s: the system's reason
  Extracted,             // %s: the member number, %s: the target, %s: the size in bytes
  InspectHeader,         // heading of the header fields
  InspectMembers,        // heading of the member table, with its column titles
  InspectPasswordHidden, // shown in place of a password
  InspectMarker,         // %s: the marker offset, %s: the format version
  Cancelled,             // the build was stopped by an interrupt
  BadType,               // %s: the --types value
  OutsideTypes,          // heading: existing files whose type is not taken in
  OutsideType,           // %s: extension, %s: number of files, %s: an example
  OutsideMissing,        // %s: references to missing files, %s: different files
  OutsideReference,      // %s: the page, %s: the reference
  OutsideMore,           // %s: how many more references are not listed
  EmptyOptionValue,      // %s: the option
  EmptyArgument,         // %s: the command
  HeaderFieldUnreadable, // %s: the field's name, %s: its value
  TypesTakenIn,          // %s: the types that --types auto took in
  OutsideTypeOne,        // OutsideType for one file: %s: extension, %s: the file
  BadNumber,             // %s: the option, %s: the value that is no number in its range
  StdoutWriteFailed,     // %s: the system's reason
  ListHeader,            // the column titles of pgx list
  ListHeaderSizes,       // the same with the size column
  Built,                 // %s: the kind, %s: the output, %s: members, %s: bytes, %s: KB
  KindContainer,         // the kinds of output for Built
  KindExecutable,
  KindPortable,
  InspectOn,             // a flag's value that switches its function on
  InspectOff,            // ... off
  InspectBadValue,       // a value the viewer cannot read as the field's
  WindowStandard,        // FensterArt "0"
  WindowMaximized,       // FensterArt "1"
  WindowSpecial,         // FensterArt "2"
  InspectScriptsOn,      // the pages' own scripts run
  InspectScriptsOff,     // they do not
  ScriptsWillNotRun,     // build summary: the pages hold scripts and the option is off
};

// What the header field `name` means, in plain words, in `sprachIndex`; empty for an unknown name.
std::string_view kopfFeldBeschreibung(std::string_view name, int sprachIndex);

// Text `text` in `sprachIndex` (0 English, any other value German), UTF-8.
std::string_view cliText(CliText text, int sprachIndex);

// cliText with each "%s" replaced in turn by the next of `args`.
std::string cliText(CliText text, int sprachIndex, std::initializer_list<std::string_view> args);

}  // namespace pagora

// The failure family of both programs, their location numbers and the texts of the general reports.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pagora {

// Base of every failure the programs raise. The type name is shown in the viewer's report.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
  virtual const char* typeName() const noexcept { return "Failure"; }
};

// An input/output operation failed; `errorCode` is the errno value.
class IoFailure : public Failure {
 public:
  IoFailure(int errorCode, const std::string& message) : Failure(message), m_errorCode(errorCode) {}
  // Builds the message from errno's text and `what` (usually a path).
  static IoFailure fromErrno(int errorCode, std::string_view what);
  // fromErrno for a failure while reading the input file `path`, which it remembers, so that a
  // report does not blame the output for it.
  static IoFailure beimLesen(int errorCode, std::string_view path);
  int errorCode() const noexcept { return m_errorCode; }
  // The input file that could not be read; empty when the failure is the output's.
  const std::string& eingabeDatei() const noexcept { return m_eingabeDatei; }
  const char* typeName() const noexcept override { return "IoFailure"; }

 private:
  int m_errorCode;
  std::string m_eingabeDatei;
};

// The file holds no container: no marker, or the format type is not "A".
class NotAContainerFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "NotAContainerFailure"; }
};

// The container's format version is unknown to this viewer.
class NewerVersionFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "NewerVersionFailure"; }
};

// The container is damaged: a checksum does not match, a length or offset is impossible,
// the file cannot be opened or positioned.
class DefectFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "DefectFailure"; }
};

// A text that must hold a number does not.
class ConvertFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "ConvertFailure"; }
};

// A number lies outside its allowed range (for instance a member number).
class RangeFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "RangeFailure"; }
};

// A member archive cannot be packed or unpacked.
class ZipFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "ZipFailure"; }
};

// Location numbers of the editor's guarded operations.
namespace EditorLocation {
inline constexpr int kMitgliedPacken = 1;        // packing one member into its archive
inline constexpr int kProgrammKopieren = 2;      // copying the viewer program in front of an executable
inline constexpr int kKopfSchreiben = 3;         // writing marker and header
inline constexpr int kSeiteAnhaengen = 4;        // appending a rewritten page member
inline constexpr int kDateiAnhaengen = 5;        // appending a member taken unchanged from a file
inline constexpr int kSeiteVerarbeiten = 6;      // reading one page and processing its links
inline constexpr int kVerzeichnisSchreiben = 7;  // writing the member table
inline constexpr int kAusgabeErstellen = 8;      // the build as a whole
}  // namespace EditorLocation

// Location numbers of the viewer's guarded operations (4, 5, 6 and 17 are unassigned).
namespace ViewerLocation {
inline constexpr int kSoundStoppen = 1;
inline constexpr int kSoundStarten = 2;
inline constexpr int kSoundFertig = 3;
inline constexpr int kMarkeSuchen = 7;
inline constexpr int kKopfLesen = 8;
inline constexpr int kEntpacken = 9;
inline constexpr int kDateiLaden = 10;
inline constexpr int kFensterEinrichten = 11;
inline constexpr int kVerzeichnisLesen = 12;
inline constexpr int kLogoAnzeigen = 13;
inline constexpr int kBildAnfrage = 14;
inline constexpr int kLogoBildAnfrage = 15;
inline constexpr int kFensterSchliessen = 16;
inline constexpr int kContainerOeffnen = 18;
inline constexpr int kStartseiteZeigen = 19;
inline constexpr int kProgrammStart = 20;
inline constexpr int kLinkKlick = 21;
inline constexpr int kLinkStatus = 22;
inline constexpr int kRahmenEinsetzen = 23;
inline constexpr int kSeitenAnfrage = 24;
inline constexpr int kDruckFusszeile = 25;
inline constexpr int kDruckKopfzeile = 26;
inline constexpr int kDrucken = 27;
inline constexpr int kBildSpeichern = 28;
inline constexpr int kSoundAnfrage = 29;
}  // namespace ViewerLocation

// The version text of every general report.
inline constexpr std::string_view kVersionText = "1.3";

// Looks up a language text by its number in the program's language table.
using TextLookup = std::function<std::string(int number)>;

// Editor text 17 and viewer text 30: the general report's template.
inline constexpr int kEditorFehlerText = 17;
inline constexpr int kViewerFehlerText = 30;

// Replaces each "%s" of `templ` in turn by the next of `args`; surplus args are ignored, a
// placeholder without an arg becomes empty, "%%" stands for "%".
std::string formatText(std::string_view templ, std::initializer_list<std::string_view> args);

// Text of the general report: template `templateNumber` filled with "1.3", the location,
// the message and the type name (the editor's template shows only the first three).
std::string FehlerText(const TextLookup& text, int templateNumber, std::string_view message,
                       std::string_view typeName, int location);

// Maps an errno value to the output report's code: 5 access denied, 19 write-protected,
// 32 in use, 101 disk full; anything else maps to 0 (the failure's own message is shown).
int ausgabeFehlerCode(int errnoValue);

// Text of the output-file report: text 52, a blank line, then the text for the error code
// (50, 57, 54, 58) or `message` for any other code. (Text 113, invalid drive, has no errno.)
std::string AusgabeFehlerText(const TextLookup& text, int errnoValue, std::string_view message);

}  // namespace pagora

// The viewer's reports: which box a failure shows, and the guard that picks it for an operation.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "failure.h"

namespace pagora {

class Sprache;

// A language text failed its integrity tag, or the table lacks the asked number.
class TextDefectFailure : public Failure {
 public:
  using Failure::Failure;
  const char* typeName() const noexcept override { return "TextDefectFailure"; }
};

// The boxes that end the viewer.
enum class MeldungArt {
  FehlerAnzeigen,      // general report: text 30 with version, location, message, type name
  KeineDateiAnzeigen,  // fixed English text naming the file
  VersionFehlerAnzeigen,  // text 29 naming the file
  DefektAnzeigen,      // text 31
  DefektAnzeigenFest,  // fixed "The Pagora-file is defective."
};

// What to show before the program ends.
struct Meldung {
  MeldungArt art = MeldungArt::FehlerAnzeigen;
  int ort = 0;              // location number (FehlerAnzeigen only)
  std::string nachricht;    // the failure's message (FehlerAnzeigen only)
  std::string typName;      // the failure's type name (FehlerAnzeigen only)
  std::string pfad;         // the container path (KeineDatei-, VersionFehlerAnzeigen)

  bool operator==(const Meldung&) const = default;
};

// Thrown by every core operation that ends the program: the UI shows `meldung` (unless the
// program is already ending) and quits. It is not a Failure, so outer guards pass it on and the
// innermost operation's report wins, as with nested guarded operations.
class EndeMeldung : public std::exception {
 public:
  explicit EndeMeldung(Meldung m) : m_meldung(std::move(m)) {}
  const Meldung& meldung() const noexcept { return m_meldung; }
  const char* what() const noexcept override { return m_meldung.nachricht.c_str(); }

 private:
  Meldung m_meldung;
};

// The one mapping from a failure to its report. DefectFailure → DefektAnzeigen,
// TextDefectFailure → DefektAnzeigenFest, NotAContainerFailure → KeineDateiAnzeigen(pfad),
// NewerVersionFailure → VersionFehlerAnzeigen(pfad); everything else → FehlerAnzeigen with
// `ort`, the message and the type name.
Meldung meldungAus(const Failure& failure, int ort, const std::string& pfad = {});

// Runs `body` as the guarded operation with location `ort`: a Failure becomes EndeMeldung by
// meldungAus; an EndeMeldung from an inner operation and any other thrown object pass unchanged.
template <class Body>
decltype(auto) bewacht(int ort, Body&& body, const std::string& pfad = {}) {
  try {
    return std::forward<Body>(body)();
  } catch (const Failure& f) {
    throw EndeMeldung(meldungAus(f, ort, pfad));
  }
}

// A message box to show: icon kind and text (UTF-8).
struct MeldungsBox {
  bool fehlerSymbol = true;  // error icon; false = warning icon
  std::string text;
};

// The box for `m` in the language `sprache`. When a language text it needs fails its check,
// the result is the fixed defective-file box instead (the program ends either way).
MeldungsBox meldungsBox(const Meldung& m, const Sprache& sprache);

// The fixed text of DefektAnzeigenFest.
inline constexpr std::string_view kDefektFestText = "The Pagora-file is defective.";

// The box caption: the file name of `programmDatei` (no folder) in lower case (ASCII letters).
std::string meldungsTitel(const std::string& programmDatei);

// The file name of `pfad` after trimming blanks: name and extension, no folder.
std::string dateiNameOhneOrdner(const std::string& pfad);

}  // namespace pagora

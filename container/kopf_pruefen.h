// Whether the viewer can read a header: the fields that it converts to numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "header.h"

namespace pagora {

// The integer written in `text` as the viewer reads header fields and link texts: optional
// blanks, an optional sign, decimal digits, optional blanks. Nothing when the text is empty,
// holds anything else, or leaves the 32-bit range.
std::optional<int> ganzzahlLesen(std::string_view text);

// A header field that the viewer cannot read: its name and its value as stored.
struct KopfFeldFehler {
  std::string feld;
  std::string wert;
};

// The first of the project's option fields that the viewer turns into a number and could not:
// SpracheAuswahl, FensterArt, the bars, the restrictions it switches on, VolltextsucheAktivieren,
// and FensterBreite and FensterHoehe of a window of its own size (FensterArt 2).
std::optional<KopfFeldFehler> optionsFeldFehler(const TKopfdaten& kopf);

// optionsFeldFehler, and StartNummer, which must name one of the `mitglieder` members.
std::optional<KopfFeldFehler> kopfFeldFehler(const TKopfdaten& kopf, std::size_t mitglieder);

}  // namespace pagora

// Reading numbers out of header fields and link texts, as the viewer's rules convert them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ascii.h"

namespace pagora {

// The integer written in `text`: optional blanks, an optional sign, decimal digits, optional
// blanks. Nothing when the text is empty, holds anything else, or leaves the 32-bit range.
std::optional<int> zahlLesen(std::string_view text);

// zahlLesen, throwing ConvertFailure ("'<text>' is not a valid integer value") when it fails.
int zahlAusText(std::string_view text);

// `text` without leading and trailing blanks and control characters (bytes up to 32).
std::string_view ohneRand(std::string_view text);

}  // namespace pagora

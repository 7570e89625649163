// Character references of page text resolved by code point, as a browser reads them.
#pragma once

#include <string>

namespace pagora {

// Resolves the character references of `text` (characters) in one pass from left to right:
// decimal "&#8212;" and hexadecimal "&#x2014;" (any case of "x"; a missing ";" is tolerated)
// by code point, the numbers 128 to 159 as the windows-1252 characters that browsers read
// there, and zero, surrogates and numbers beyond Unicode as U+FFFD; named references of HTML 4
// and "&apos;" ("&mdash;", with their ";"). A resolved character is not read again
// ("&amp;#38;" gives "&#38;"); anything that is no reference stays as written.
void zeichenReferenzenAufloesen(std::u32string& text);

}  // namespace pagora

// References of pages that the three attribute scans do not read: <object data>, srcset of
// <img> and <source>, poster of <video>, and unquoted values of HREF, SRC and BACKGROUND.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pagora {

// Answers a reference (TAB, LF, CR removed, trimmed) with its replacement, or nothing to leave
// it as written.
using WeitereRegel = std::function<std::optional<std::string>(const std::string&)>;

// Scans the tags of `text` as HTML reads them (comments, and the text of script, style,
// textarea, title and xmp elements skipped) and rewrites in place:
// - `data` of <object> and `poster` of <video>, quoted or not;
// - every candidate URL of `srcset` of <img> and <source>;
// - unquoted values of `href`, `src` and `background` in any tag (quoted ones are the three
//   attribute scans' own; this scan runs after them and leaves quoted values of these alone).
// A replacement that an unquoted value cannot hold as it is gets double quotes; one that a
// srcset candidate cannot hold (a blank, a trailing comma) is not written. `skripte`, when
// given, is set when the page holds a script element, an event attribute ("on…") or a
// "javascript:" reference. Returns false when `abgebrochen`, polled every few kilobytes,
// answered true (the text is then partly rewritten).
bool weitereReferenzenScannen(std::string& text, const WeitereRegel& regel,
                              const std::function<bool()>& abgebrochen = {},
                              bool* skripte = nullptr);

// The candidate URLs of a srcset value, as offset and length within `wert`, in order: split as
// HTML does (a URL runs to the next blank; commas at its end end the candidate; descriptors
// run to the next comma outside parentheses). Empty URLs are not listed.
std::vector<std::pair<std::size_t, std::size_t>> srcsetAdressen(std::string_view wert);

}  // namespace pagora

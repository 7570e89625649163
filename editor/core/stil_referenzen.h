// The references of style sheets: @import and url() in CSS text, in <style> elements and in
// style="" attributes of pages.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// Answers the reference text met (escapes resolved) with its replacement, or nothing to leave
// it as written.
using StilRegel = std::function<std::optional<std::string>(const std::string&)>;

// The references of the CSS text `text`, rewritten in place: the string after `@import`, and
// every `url(…)` token, quoted or not, as CSS tokenizes them (comments skipped, strings with
// their escapes, "\" escapes of one character or of up to six hexadecimal digits). `regel`
// gets each non-empty reference with its escapes resolved (hexadecimal ones as UTF-8); a
// replacement is written back escaped for its place (inside the same quotes, or unquoted).
// A bad url() (a quote, "(" or a control character in an unquoted one), a string cut by a line
// break, and a token or comment left open at the end are left as written. Returns false when
// `abgebrochen`, polled every few kilobytes, answered true (the text is then partly rewritten).
bool stilReferenzenScannen(std::string& text, const StilRegel& regel,
                           const std::function<bool()>& abgebrochen = {});

// The style sheets inside a page, rewritten in place: the text of each <style> element and the
// value of each style attribute (its quote references "&quot;", "&#34;", "&#39;" read as the
// quotes they stand for), scanned as stilReferenzenScannen does. Comments and <script>
// elements are skipped. Same result as stilReferenzenScannen.
bool seitenStileScannen(std::string& text, const StilRegel& regel,
                        const std::function<bool()>& abgebrochen = {});

// The text `wert` as CSS writes it inside a string quoted with `anfuehrung`, or inside an
// unquoted url() when `anfuehrung` is 0.
std::string stilMaskiert(std::string_view wert, char anfuehrung);

}  // namespace pagora

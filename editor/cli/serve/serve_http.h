// The HTTP rules of pgx serve that need no network: addresses, ranges, validators, encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagora::serve {

// The longest request target and the longest header line that are answered; the whole header
// is bounded by kKopfGrenzeBytes.
inline constexpr std::size_t kZielGrenzeBytes = 8 * 1024;
inline constexpr std::size_t kZeileGrenzeBytes = 8 * 1024;
inline constexpr std::size_t kKopfGrenzeBytes = 64 * 1024;

// What a request target addresses.
enum class Ziel {
  Bibliothek,     // "/": the library page
  Umleitung,      // "/<name>": to "/<name>/"; "/<name>/<version>": to "/<name>/<version>/"
  Mitglied,       // "/<name>/[<version>/]" (the start page) or "/<name>/[<version>/]?N"
  Rahmen,         // "/<name>/[<version>/]?!P|F1|F2…": the viewer's start parameter, a frameset with its frames
  Suche,          // "/<name>/search?…"
  Anmeldung,      // "/<name>/login"
  Unbekannt,      // a sound address that names nothing: 404
  Falsch,         // a target that no client may send (traversal, NUL, bad escapes …): 400
};

struct ZielAnfrage {
  Ziel ziel = Ziel::Falsch;
  std::string name;            // the container's address name
  std::string fassung;         // Mitglied, Rahmen, Umleitung: the version segment; empty without one
  std::size_t mitglied = 0;    // Mitglied: N of "?N"; 0 for the start page
  std::string abfrage;         // Suche: the raw query after "?"; Rahmen: the decoded parameter
};

// The version segment of member addresses: kFassungZeichen lower-case hexadecimal digits.
inline constexpr std::size_t kFassungZeichen = 16;
bool istFassung(std::string_view segment);

// Reads a request target in origin form. Anything but "/" followed by a path and an optional
// query is Falsch: absolute forms, "*", percent escapes that are malformed or decode to NUL, a
// "\", control characters, empty, "." or ".." segments (also when written with escapes), and
// targets longer than kZielGrenzeBytes. "/<name>/?N" needs N in decimal digits only (no sign,
// at most 19 digits, not 0); "?!…" (also "?%21…") is Rahmen with the query percent-decoded (an
// anchor in it comes as %23); another query there is Falsch. N beyond the table is for the
// caller to refuse. Between the name and the member part a version segment may stand
// ("/<name>/0123456789abcdef/?N"); whether it is the current one is for the caller to decide.
ZielAnfrage zielLesen(std::string_view target);

// The value of `name` in an application/x-www-form-urlencoded text ("+" is a blank, %XX a
// byte), or nothing when it is absent or badly escaped.
std::optional<std::string> formWert(std::string_view text, std::string_view name);

// The value of cookie `name` in a Cookie header, or nothing.
std::optional<std::string> cookieWert(std::string_view header, std::string_view name);

// Whether an Accept-Encoding header accepts gzip: "gzip" (or "x-gzip", or "*") listed with a
// weight that is not zero.
bool gzipAkzeptiert(std::string_view acceptEncoding);

// Whether an Accept header prefers JSON: it names application/json before any text/html.
bool jsonGewuenscht(std::string_view accept);

// Whether an If-None-Match header matches one of `etags` by the weak comparison: "*", or any
// listed tag equal to one of them with "W/" ignored on both sides.
bool etagPasst(std::string_view ifNoneMatch, const std::vector<std::string>& etags);

// One byte range [erstes, letztes] of a representation, both inclusive.
struct Bereich {
  std::uint64_t erstes = 0;
  std::uint64_t letztes = 0;
};

// The outcome of a Range header for a representation of `groesse` bytes.
struct BereichsAntwort {
  enum class Art { Ganz, Teil, Unerfuellbar } art = Art::Ganz;
  Bereich bereich;
};

// Reads `range` ("bytes=a-b", "bytes=a-", "bytes=-n"; a last position beyond the end, however
// many digits it has, is cut to it). Unerfuellbar (416): a first position at or beyond the end, a
// suffix of 0, a last position before the first, anything malformed. Several ranges are answered
// whole (Ganz) when one of them can be met, Unerfuellbar otherwise. An empty header and another
// unit than bytes are Ganz: the header is ignored.
BereichsAntwort bereichLesen(std::string_view range, std::uint64_t groesse);

// The 10-byte gzip header and the 8-byte trailer that turn a raw deflate stream of a file with
// CRC-32 `crc` and `groesse` bytes into a gzip stream.
std::string gzipKopf();
std::string gzipSchluss(std::uint32_t crc, std::uint64_t groesse);

// `text` with &, <, >, " and ' written as character references, for HTML text and attributes.
std::string htmlText(std::string_view text);

// `text` with every byte outside letters, digits and "-._~" percent-escaped, for a query value.
std::string urlWert(std::string_view text);

// A request line or header value made safe for one log line: control bytes, '"', '\' and bytes
// above 126 as \xHH.
std::string logText(std::string_view text);

// The address name of a container file: its file name without the last extension, each run of
// bytes outside letters, digits, "-", "_" and "." becoming one "-", leading dots dropped;
// "container" when nothing is left. `vergeben` names already taken: "-2", "-3", … are appended
// until the name is new.
std::string adressName(std::string_view dateiname, const std::vector<std::string>& vergeben);

}  // namespace pagora::serve

// A page's charset: which one it declares, its characters decoded, and the same as UTF-8 bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QByteArray>

namespace pagora {

// Page text as characters (code points).
using Zeichen = std::u32string;

// The charset a page declares: a byte-order mark ("UTF-8", "UTF-16LE", "UTF-16BE"), else the
// charset of a <meta charset> or <meta http-equiv="Content-Type" content="…charset=…"> within the
// page's first 4096 bytes, lower-cased; empty when it declares none.
std::string seitenZeichensatz(const QByteArray& seite);

// The page's characters, decoded by its declared charset (windows-1252 when it declares none or
// one that is unknown here, and for ISO-8859-1 and ASCII, as browsers read them), cut before the
// first NUL character. Never throws on malformed bytes (they decode as U+FFFD).
Zeichen seiteDekodieren(const QByteArray& seite);

// The character of each windows-1252 byte.
const std::array<char32_t, 256>& windows1252Tabelle();

// `text` as UTF-8 (every code point encoded as it is).
std::string utf8Aus(std::u32string_view text);
// The code points of `text`, which must be valid UTF-8 (as utf8Seite gives it).
Zeichen zeichenAusUtf8(std::string_view text);

// The characters of seiteDekodieren as UTF-8 bytes. `text` views the page's own bytes when they
// already are exactly that (valid UTF-8 after a byte-order mark, or ASCII in a windows-1252 page,
// each up to the first NUL), else `eigen`, which holds the converted page. The page must outlive
// the view; moving the Utf8Seite keeps `text` valid.
struct Utf8Seite {
  std::string eigen;
  std::string_view text;

  Utf8Seite() = default;
  Utf8Seite(Utf8Seite&& andere) noexcept;
  Utf8Seite& operator=(Utf8Seite&& andere) noexcept;
  Utf8Seite(const Utf8Seite&) = delete;
  Utf8Seite& operator=(const Utf8Seite&) = delete;
};
Utf8Seite utf8Seite(const QByteArray& seite);

}  // namespace pagora

// Full-text search over page sources: decoding by charset, character references, title, match.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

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

// The character of each windows-1252 byte; with `gross` upper-cased.
const std::array<char32_t, 256>& windows1252Tabelle(bool gross);

// Unicode simple case mapping of one character (its length never changes).
char32_t zeichenGross(char32_t c) noexcept;
char32_t zeichenKlein(char32_t c) noexcept;
// `text` upper-cased character by character.
void grossSchreiben(Zeichen& text) noexcept;

Zeichen zeichenAus(const QString& text);
QString textAus(const Zeichen& text);

// The page title shown for a page without one.
inline constexpr std::u32string_view kOhneTitel = U"untitled";

// The plain routines, step by step as the search is defined; kept as the reference that the fast
// routines are tested against. Each works on characters.
namespace schlicht {

// AlleErsetzen: replaces the first occurrence of `suche` in `text` by `ersatz`, and again from the
// start, until none is left.
void AlleErsetzen(Zeichen& text, const Zeichen& suche, const Zeichen& ersatz);

// ZeichenAngleichen: in `text`, the numeric ("&#252;", with up to five digits) and named ("&uuml;")
// references of the lower- and upper-case forms of each character of `zeichen` become those
// characters; then `zeichen` is HTML-escaped (its first "&" only, every "<", ">" and double quote).
void ZeichenAngleichen(Zeichen& text, Zeichen& zeichen);

// SeiteEnthaelt: whether `seite` (decoded, cut at NUL) contains `suchText` outside tags. An empty
// search text is found nowhere.
bool SeiteEnthaelt(Zeichen seite, Zeichen suchText, bool grossKlein);

// SeitenTitel: the text between the first <TITLE> and </TITLE> (any case), at most 255
// characters, its character references resolved by code point (zeichenReferenzenAufloesen);
// "untitled" without one.
Zeichen SeitenTitel(const Zeichen& seite);

}  // namespace schlicht

// One replacement of ZeichenAngleichen: every `muster` becomes `zeichen`.
struct Ersetzung {
  Zeichen muster;
  char32_t zeichen;
  std::size_t nummer = 0;  // the same for equal patterns, counted from 0
};

// The replacements of ZeichenAngleichen for the characters of `zeichen`, in the order in which
// they are applied, with immediate repetitions (which change nothing) left out.
std::vector<Ersetzung> ersetzungenFuer(const Zeichen& zeichen);

// Applies `ersetzungen` in order to `text` with the result of AlleErsetzen for each: every
// pattern starts with "&" and ends with ";" and never overlaps itself, so one left-to-right pass
// that folds a completed pattern at the end of the output gives the same text as rescanning from
// the start. Patterns are only tried at the text's ampersands, and a pattern is not tried again
// while the text has not changed since its last pass.
void schnellAngleichen(Zeichen& text, const std::vector<Ersetzung>& ersetzungen);

// The fast search: prepared once per search, then asked for each page. Same answers as
// schlicht::SeiteEnthaelt and schlicht::SeitenTitel. Const members may be called from several
// threads at once.
class SuchMuster {
 public:
  SuchMuster(const QString& suchText, bool grossKlein);

  // SeiteEnthaelt for the decoded page `seite` (consumed).
  bool enthaelt(Zeichen seite) const;
  // The last step of SeiteEnthaelt for a page that is cut at NUL, has its references resolved
  // and (without case) is upper-cased: whether the text occurs outside tags.
  bool ausserhalbVonTags(const Zeichen& seite) const;
  // The same for a windows-1252 page given as its bytes (cut here at the first NUL) that holds
  // no "&", read through windows1252Tabelle.
  bool ausserhalbVonTagsWindows1252(const QByteArray& seite) const;
  bool grossKlein() const noexcept { return m_grossKlein; }
  // The escaped (and, without case, upper-cased) text that is looked for.
  const Zeichen& gesucht() const noexcept { return m_gesucht; }

 private:
  bool m_grossKlein;
  std::array<std::size_t, 256> m_sprung{};
  std::size_t m_ankerStelle = 0;
  int m_ankerByte = -1;
  std::vector<Ersetzung> m_ersetzungen;
  Zeichen m_gesucht;
};

// SeitenTitel, fast.
Zeichen seitenTitel(const Zeichen& seite);

// Both steps for the raw page bytes: whether it contains the search text, and its title when it
// does (empty otherwise).
struct SeitenBefund {
  bool treffer = false;
  QString titel;
};
SeitenBefund seitePruefen(const SuchMuster& muster, const QByteArray& seite);

}  // namespace pagora

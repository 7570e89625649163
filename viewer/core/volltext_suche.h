// Full-text search over page sources: character references, title, match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "zeichen_finder.h"
#include "zeichensatz.h"

namespace pagora {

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

// ZeichenAngleichen: in `text`, the numeric ("&#252;", with up to five digits) and named ("&uuml;",
// "&amp;", "&quot;") references of the lower- and upper-case forms of each character of `zeichen`
// become those characters, except that those of "<" and ">" become "&lt;" and "&gt;"; then every
// "<" and ">" of `zeichen` is written so too. So a search text is matched as a reader sees the
// page: "&", quotes and "<" as typed, whichever way the page writes them, and no tag is made of
// text.
void ZeichenAngleichen(Zeichen& text, Zeichen& zeichen);

// SeiteEnthaelt: whether `seite` (decoded, cut at NUL) contains `suchText` outside tags. An empty
// search text is found nowhere.
bool SeiteEnthaelt(Zeichen seite, Zeichen suchText, bool grossKlein);

// SeitenTitel: the text between the first <TITLE> and </TITLE> (any case), at most 255
// characters, its character references resolved by code point (zeichenReferenzenAufloesen);
// "untitled" without one.
Zeichen SeitenTitel(const Zeichen& seite);

}  // namespace schlicht

// One replacement of ZeichenAngleichen: every `muster` becomes `ersatz` (a character, or "&lt;"
// or "&gt;").
struct Ersetzung {
  Zeichen muster;
  Zeichen ersatz;
  std::size_t nummer = 0;  // the same for equal patterns, counted from 0
};

// The replacements of ZeichenAngleichen for the characters of `zeichen`, in the order in which
// they are applied, with immediate repetitions (which change nothing) left out.
std::vector<Ersetzung> ersetzungenFuer(const Zeichen& zeichen);

// Applies `ersetzungen` in order to `text` with the result of AlleErsetzen for each: every
// pattern starts with "&" and ends with ";" and never overlaps itself or begins inside its
// replacement, so one left-to-right pass
// that folds a completed pattern at the end of the output gives the same text as rescanning from
// the start. Patterns are only tried at the text's ampersands, and a pattern is not tried again
// while the text has not changed since its last pass.
void schnellAngleichen(Zeichen& text, const std::vector<Ersetzung>& ersetzungen);

// The fast search: prepared once per search, then asked for each page. Same answers as
// schlicht::SeiteEnthaelt. It works on the page's UTF-8 bytes (utf8Seite): the references that
// the search text's characters may be written as are resolved only in pages that hold one, and
// occurrences are found by ZeichenFinder, then checked against the "outside tags" rule. Const
// members may be called from several threads at once.
class SuchMuster {
 public:
  SuchMuster(const QString& suchText, bool grossKlein);

  // SeiteEnthaelt for the raw page bytes.
  bool enthaelt(const QByteArray& seite) const;
  // The same for the page's characters as UTF-8 (utf8Seite's text).
  bool enthaeltUtf8(std::string_view seite) const;
  bool grossKlein() const noexcept { return m_grossKlein; }
  // The text looked for, "<" and ">" written as the page writes them (and, without case,
  // upper-cased).
  const Zeichen& gesucht() const noexcept { return m_gesucht; }

 private:
  // The page with the references of the search text's characters resolved, in `puffer` when
  // there were any to resolve.
  std::string_view aufloesen(std::string_view seite, std::string& puffer) const;

  bool m_grossKlein;
  std::vector<Ersetzung> m_ersetzungen;
  // The patterns of m_ersetzungen as bytes, sorted, each with its replacement (the first when a
  // pattern stands twice), and a bit per pattern length.
  std::vector<std::pair<std::string, std::string>> m_referenzen;
  std::uint32_t m_referenzLaengen = 0;
  Zeichen m_gesucht;
  ZeichenFinder m_finder;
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

// SeitenTitel for a page's characters as UTF-8 (utf8Seite's text): only the part before the
// first "</TITLE>" is decoded.
QString titelAusUtf8(std::string_view seite);

}  // namespace pagora

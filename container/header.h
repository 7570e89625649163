// The container header record TKopfdaten: one table of its 30 fields, and its encoding.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pagora {

// The 30 fixed-width text fields of a container header. Values are kept as stored: padded on
// the left with blanks to their width (Kopfdaten::set pads; readers trim as they need).
struct TKopfdaten {
  std::string VerzeichnisAnfang;
  std::string VerzeichnisEnde;
  std::string Kennung;
  std::string StartNummer;
  std::string Reserve255;
  std::string Reserve8A;
  std::string SpracheAuswahl;
  std::string FensterArt;
  std::string FensterRahmen;
  std::string FensterBeenden;
  std::string FensterBreite;
  std::string FensterHoehe;
  std::string FensterFixiert;
  std::string LeistenMenue;
  std::string LeistenNav;
  std::string LeistenStat;
  std::string EinschraenkungenKopieren;
  std::string EinschraenkungenDrucken;
  std::string EinschraenkungenSuchen;
  std::string VolltextsucheAktivieren;
  std::string VolltextsucheErgebnisframe;
  std::string EinschraenkungenExterneLinks;
  std::string EinschraenkungenTastenkombinationen;
  std::string EinschraenkungenBildSpeichernUnter;
  std::string PasswortStartAktiv;
  std::string PasswortStart;
  std::string PasswortEndeAktiv;
  std::string PasswortEnde;
  std::string Reserve1;
  std::string Reserve8;
  // The 8 checksum characters as read (empty until a header is decoded).
  std::string Pruefsumme;

  bool operator==(const TKopfdaten&) const = default;
};

struct KopfFeld {
  const char* name;
  std::size_t width;
  std::string TKopfdaten::*field;
  bool inVersion1;  // version "1" headers lack the two full-text search fields
};

// The header layout: field order, widths and which fields a version "1" header holds.
inline constexpr std::array<KopfFeld, 30> kKopfFelder{{
    {"VerzeichnisAnfang", 10, &TKopfdaten::VerzeichnisAnfang, true},
    {"VerzeichnisEnde", 10, &TKopfdaten::VerzeichnisEnde, true},
    {"Kennung", 4, &TKopfdaten::Kennung, true},
    {"StartNummer", 2, &TKopfdaten::StartNummer, true},
    {"Reserve255", 255, &TKopfdaten::Reserve255, true},
    {"Reserve8A", 8, &TKopfdaten::Reserve8A, true},
    {"SpracheAuswahl", 2, &TKopfdaten::SpracheAuswahl, true},
    {"FensterArt", 1, &TKopfdaten::FensterArt, true},
    {"FensterRahmen", 1, &TKopfdaten::FensterRahmen, true},
    {"FensterBeenden", 1, &TKopfdaten::FensterBeenden, true},
    {"FensterBreite", 4, &TKopfdaten::FensterBreite, true},
    {"FensterHoehe", 4, &TKopfdaten::FensterHoehe, true},
    {"FensterFixiert", 1, &TKopfdaten::FensterFixiert, true},
    {"LeistenMenue", 1, &TKopfdaten::LeistenMenue, true},
    {"LeistenNav", 1, &TKopfdaten::LeistenNav, true},
    {"LeistenStat", 1, &TKopfdaten::LeistenStat, true},
    {"EinschraenkungenKopieren", 1, &TKopfdaten::EinschraenkungenKopieren, true},
    {"EinschraenkungenDrucken", 1, &TKopfdaten::EinschraenkungenDrucken, true},
    {"EinschraenkungenSuchen", 1, &TKopfdaten::EinschraenkungenSuchen, true},
    {"VolltextsucheAktivieren", 1, &TKopfdaten::VolltextsucheAktivieren, false},
    {"VolltextsucheErgebnisframe", 20, &TKopfdaten::VolltextsucheErgebnisframe, false},
    {"EinschraenkungenExterneLinks", 1, &TKopfdaten::EinschraenkungenExterneLinks, true},
    {"EinschraenkungenTastenkombinationen", 1, &TKopfdaten::EinschraenkungenTastenkombinationen, true},
    {"EinschraenkungenBildSpeichernUnter", 1, &TKopfdaten::EinschraenkungenBildSpeichernUnter, true},
    {"PasswortStartAktiv", 1, &TKopfdaten::PasswortStartAktiv, true},
    {"PasswortStart", 20, &TKopfdaten::PasswortStart, true},
    {"PasswortEndeAktiv", 1, &TKopfdaten::PasswortEndeAktiv, true},
    {"PasswortEnde", 20, &TKopfdaten::PasswortEnde, true},
    {"Reserve1", 1, &TKopfdaten::Reserve1, true},
    {"Reserve8", 8, &TKopfdaten::Reserve8, true},
}};

constexpr std::size_t kopfBreite(bool version1) {
  std::size_t sum = 0;
  for (const auto& f : kKopfFelder) {
    if (!version1 || f.inVersion1) sum += f.width;
  }
  return sum;
}

inline constexpr std::size_t kKopfZeichen = kopfBreite(false);      // 384
inline constexpr std::size_t kKopfZeichenV1 = kopfBreite(true);     // 363
inline constexpr std::size_t kKopfKlartextZeichen = 20;             // fields 1 and 2, plain
inline constexpr std::size_t kPruefsummeZeichen = 8;
inline constexpr std::size_t kKopfLaenge = kKopfZeichen + kPruefsummeZeichen;      // 392
inline constexpr std::size_t kKopfLaengeV1 = kKopfZeichenV1 + kPruefsummeZeichen;  // 371
static_assert(kKopfZeichen == 384, "header fields must sum to 384 characters");
static_assert(kKopfZeichenV1 == 363, "version 1 header fields must sum to 363 characters");

// Width of the option block (fields 7 to 30) that projects store.
inline constexpr std::size_t kOptionsblockZeichen = 95;
inline constexpr std::size_t kOptionsblockErstesFeld = 6;  // index of SpracheAuswahl

// The text `value` left-padded with blanks to `width`. Throws RangeFailure when it is longer.
std::string linksAuffuellen(std::string_view value, std::size_t width);

// Sets field `f` of `kopf` to `value`, left-padded; throws RangeFailure when too long.
void feldSetzen(TKopfdaten& kopf, const KopfFeld& f, std::string_view value);

// A header with every field padded: reserved fields blank, Reserve1 "0", Reserve8 "00000000",
// the two offsets as ten blanks each, every other field blank.
TKopfdaten leererKopf();

// The 384 header characters, plain, in field order. Throws RangeFailure when a field is not
// exactly its width.
std::string kopfKlartext(const TKopfdaten& kopf);

// The 392 characters as stored: characters 1-20 plain, 21-384 scrambled, then the checksum of
// the scrambled part.
std::string kopfKodieren(const TKopfdaten& kopf);

// Decodes a stored header of version '1' (371 bytes) or '2' (392 bytes). Throws DefectFailure
// when the length is wrong or the checksum does not match. A version-1 header yields
// VolltextsucheAktivieren "1" and an empty (blank) VolltextsucheErgebnisframe.
TKopfdaten kopfDekodieren(std::string_view stored, char version);

// The 95 characters of fields 7 to 30, and back (throws ConvertFailure on a wrong length).
std::string optionsblock(const TKopfdaten& kopf);
void optionsblockSetzen(TKopfdaten& kopf, std::string_view block);

// The field value without its padding blanks (both sides).
std::string_view getrimmt(std::string_view value);

// The author's choice that pages may run their own scripts: the blank-separated word "scripts"
// among the words of Reserve255. Readers that do not know it ignore the reserved field, so
// containers with it still open everywhere; other words there are kept and ignored.
inline constexpr std::string_view kSkripteWort = "scripts";
bool seitenSkripteErlaubt(const TKopfdaten& kopf);
// Adds or removes the word, keeping any other words; Reserve255 stays blank-padded to 255.
void seitenSkripteSetzen(TKopfdaten& kopf, bool erlaubt);

}  // namespace pagora

// Encoding and decoding of the container header.
#include "header.h"

#include <vector>

#include "codec.h"
#include "failure.h"

namespace pagora {

// Pads on the left only, so "7" at width 4 becomes "   7". A value of exactly `width` comes back
// unchanged, and an empty one comes back as `width` blanks.
std::string linksAuffuellen(std::string_view value, std::size_t width) {
  if (value.size() > width) {
    throw RangeFailure("value '" + std::string(value) + "' is longer than " +
                       std::to_string(width) + " characters");
  }
  std::string out(width - value.size(), ' ');
  out.append(value);
  return out;
}

void feldSetzen(TKopfdaten& kopf, const KopfFeld& f, std::string_view value) {
  kopf.*f.field = linksAuffuellen(value, f.width);
}

// Every field is first set to blanks of its own width, and only then are the two reserves
// overwritten. This way the result passes kopfKlartext's width check without further setup.
TKopfdaten leererKopf() {
  TKopfdaten kopf;
  for (const auto& f : kKopfFelder) {
    feldSetzen(kopf, f, "");
  }
  kopf.Reserve1 = "0";
  kopf.Reserve8 = "00000000";
  return kopf;
}

std::string kopfKlartext(const TKopfdaten& kopf) {
  std::string out;
  out.reserve(kKopfZeichen);
  // Fields are joined in table order. A default-constructed TKopfdaten, whose strings are empty,
  // fails here on its first field.
  for (const auto& f : kKopfFelder) {
    const std::string& value = kopf.*f.field;
    if (value.size() != f.width) {
      throw RangeFailure(std::string("header field ") + f.name + " is not " +
                         std::to_string(f.width) + " characters wide");
    }
    out += value;
  }
  return out;
}

std::string kopfKodieren(const TKopfdaten& kopf) {
  const std::string plain = kopfKlartext(kopf);
  // Only the first kKopfKlartextZeichen characters (the two offsets) stay readable. The checksum
  // is taken over the scrambled text, not over the plain text.
  std::string out = plain.substr(0, kKopfKlartextZeichen);
  const std::string scrambled =
      Verwuerfeln(std::string_view(plain).substr(kKopfKlartextZeichen), kKopfschluessel);
  out += scrambled;
  out += PruefsummeHex(scrambled);
  return out;
}

TKopfdaten kopfDekodieren(std::string_view stored, char version) {
  const bool v1 = version == '1';
  const std::size_t expected = v1 ? kKopfLaengeV1 : kKopfLaenge;
  // A version 1 header must be exactly 371 bytes and a version 2 header exactly 392. Any other
  // version character is rejected even when its length would match.
  if ((version != '1' && version != '2') || stored.size() != expected) {
    throw DefectFailure("header has the wrong length");
  }
  const std::string_view scrambled =
      stored.substr(kKopfKlartextZeichen, expected - kPruefsummeZeichen - kKopfKlartextZeichen);
  const std::string_view checksum = stored.substr(expected - kPruefsummeZeichen);
  // The checksum is compared before anything is unscrambled, so a damaged header never yields
  // field values.
  if (PruefsummeHex(scrambled) != checksum) {
    throw DefectFailure("header checksum does not match");
  }
  std::string plain(stored.substr(0, kKopfKlartextZeichen));
  plain += Entwuerfeln(scrambled, kKopfschluessel);

  TKopfdaten kopf;
  std::size_t pos = 0;
  for (const auto& f : kKopfFelder) {
    // Version 1 layouts simply lack the two full-text fields. Skipping them keeps `pos` aligned,
    // and the fields left empty are filled just below.
    if (v1 && !f.inVersion1) continue;
    kopf.*f.field = plain.substr(pos, f.width);
    pos += f.width;
  }
  if (v1) {
    kopf.VolltextsucheAktivieren = "1";
    kopf.VolltextsucheErgebnisframe = std::string(20, ' ');
  }
  kopf.Pruefsumme = std::string(checksum);
  return kopf;
}

std::string optionsblock(const TKopfdaten& kopf) {
  // Fields 7 to 30 start at 10+10+4+2+255+8 = 289, which is 384 - 95.
  return kopfKlartext(kopf).substr(kKopfZeichen - kOptionsblockZeichen);
}

void optionsblockSetzen(TKopfdaten& kopf, std::string_view block) {
  if (block.size() != kOptionsblockZeichen) {
    throw ConvertFailure("option block is not " + std::to_string(kOptionsblockZeichen) +
                         " characters long");
  }
  std::size_t pos = 0;
  // The widths from SpracheAuswahl onward add up to 95, so `block` is consumed exactly. Each field
  // gets exactly its width, which keeps kopfKlartext satisfied.
  for (std::size_t i = kOptionsblockErstesFeld; i < kKopfFelder.size(); ++i) {
    const auto& f = kKopfFelder[i];
    kopf.*f.field = std::string(block.substr(pos, f.width));
    pos += f.width;
  }
}

std::string_view getrimmt(std::string_view value) {
  const auto first = value.find_first_not_of(' ');
  // A field of blanks only, or an empty one, gives an empty view. Only spaces are trimmed, not
  // tabs.
  if (first == std::string_view::npos) return {};
  const auto last = value.find_last_not_of(' ');
  return value.substr(first, last - first + 1);
}

namespace {

// The blank-separated words of a reserved field (tabs count as blanks too).
std::vector<std::string_view> woerter(std::string_view feld) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < feld.size()) {
    while (i < feld.size() && (feld[i] == ' ' || feld[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < feld.size() && feld[j] != ' ' && feld[j] != '\t') ++j;
    // Runs of blanks or tabs produce no empty words. An all-blank field gives an empty list.
    if (j > i) out.push_back(feld.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

bool seitenSkripteErlaubt(const TKopfdaten& kopf) {
  for (std::string_view wort : woerter(kopf.Reserve255)) {
    if (wort == kSkripteWort) return true;
  }
  return false;
}

void seitenSkripteSetzen(TKopfdaten& kopf, bool erlaubt) {
  std::string neu;
  // Every copy of the word is dropped, and the remaining words are joined by single spaces, so
  // tabs and repeated blanks are lost.
  for (std::string_view wort : woerter(kopf.Reserve255)) {
    if (wort == kSkripteWort) continue;
    if (!neu.empty()) neu += ' ';
    neu += wort;
  }
  if (erlaubt) {
    // The word goes first, so that it is never the one that no longer fits.
    neu = std::string(kSkripteWort) + (neu.empty() ? "" : " ") + neu;
  }
  // Cuts at the last blank at or before position 255. This drops only whole trailing words.
  if (neu.size() > 255) neu.resize(neu.rfind(' ', 255));
  kopf.Reserve255 = linksAuffuellen(neu, 255);
}

}  // namespace pagora

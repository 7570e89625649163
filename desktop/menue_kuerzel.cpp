// Alt-letter mnemonics for a menu's captions.
#include "menue_kuerzel.h"

#include <cctype>
#include <set>

namespace pagora {

namespace {

bool kuerzelTauglich(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

char klein(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Where the mnemonic of `text` goes, given the letters taken; npos when none is free.
std::size_t kuerzelStelle(const std::string& text, const std::set<char>& vergeben) {
  const auto frei = [&](std::size_t i) { return kuerzelTauglich(text[i]) && vergeben.count(klein(text[i])) == 0; };
  // Word starts first: the caption's own first letter, then the initials of its other words.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool wortAnfang = i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '\'';
    if (wortAnfang && frei(i)) return i;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (frei(i)) return i;
  }
  return std::string::npos;
}

}  // namespace

std::vector<std::string> mitKuerzeln(const std::vector<std::string>& captions) {
  std::set<char> vergeben;
  std::vector<std::string> ergebnis;
  ergebnis.reserve(captions.size());
  for (const std::string& caption : captions) {
    const std::size_t stelle = kuerzelStelle(caption, vergeben);
    std::string mit;
    for (std::size_t i = 0; i < caption.size(); ++i) {
      if (i == stelle) mit += '&';
      mit += caption[i];
      if (caption[i] == '&') mit += '&';
    }
    if (stelle != std::string::npos) vergeben.insert(klein(caption[stelle]));
    ergebnis.push_back(std::move(mit));
  }
  return ergebnis;
}

}  // namespace pagora

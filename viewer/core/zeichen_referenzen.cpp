// Character references resolved by code point; the names come from libxml2's HTML 4 table.
#include "zeichen_referenzen.h"

#include <libxml/HTMLparser.h>

#include <QByteArray>
#include <QStringDecoder>

#include <array>

namespace pagora {
namespace {

// The longest name in the HTML 4 table ("thetasym") is 8 characters.
constexpr std::size_t kNameHoechstens = 8;

bool istZiffer(char32_t c) { return c >= U'0' && c <= U'9'; }
bool istHex(char32_t c) { return istZiffer(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
bool istBuchstabeOderZiffer(char32_t c) { return istZiffer(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// What browsers show for the numeric references 128 to 159: the windows-1252 characters.
char32_t c1Zeichen(char32_t cp) {
  static const std::array<char32_t, 32> kTabelle = [] {
    std::array<char32_t, 32> t{};
    QStringDecoder dekodierer("windows-1252");
    for (unsigned b = 0; b < 32; ++b) {
      const char byte = static_cast<char>(0x80 + b);
      const QString z = dekodierer.decode(QByteArray(&byte, 1));
      t[b] = z.size() == 1 ? z.at(0).unicode() : 0x80 + b;
    }
    return t;
  }();
  return kTabelle[cp - 0x80];
}

}  // namespace

void zeichenReferenzenAufloesen(std::u32string& text) {
  const std::size_t n = text.size();
  std::size_t lesen = 0;
  std::size_t schreiben = 0;
  // Resolving only shortens: the result is written over the text as it is read.
  while (lesen < n) {
    const char32_t c = text[lesen];
    if (c != U'&' || lesen + 1 >= n) {
      text[schreiben++] = text[lesen++];
      continue;
    }
    std::size_t i = lesen + 1;
    char32_t zeichen = 0;
    std::size_t ende = 0;  // behind the reference; 0 when there is none
    if (text[i] == U'#') {
      ++i;
      const bool hex = i < n && (text[i] == U'x' || text[i] == U'X');
      if (hex) ++i;
      const std::size_t ziffernAnfang = i;
      char32_t cp = 0;
      bool zuGross = false;
      while (i < n && (hex ? istHex(text[i]) : istZiffer(text[i]))) {
        const char32_t ziffer = istZiffer(text[i]) ? text[i] - U'0' : (text[i] | 0x20) - U'a' + 10;
        cp = cp * (hex ? 16 : 10) + ziffer;
        if (cp > 0x10FFFF) {
          zuGross = true;
          cp = 0x110000;  // stays beyond Unicode however many digits follow
        }
        ++i;
      }
      if (i > ziffernAnfang) {
        if (i < n && text[i] == U';') ++i;
        if (zuGross || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) {
          zeichen = 0xFFFD;
        } else if (cp >= 0x80 && cp <= 0x9F) {
          zeichen = c1Zeichen(cp);
        } else {
          zeichen = cp;
        }
        ende = i;
      }
    } else {
      std::string name;
      while (i < n && name.size() <= kNameHoechstens && istBuchstabeOderZiffer(text[i])) {
        name.push_back(static_cast<char>(text[i]));
        ++i;
      }
      if (!name.empty() && name.size() <= kNameHoechstens && i < n && text[i] == U';') {
        if (name == "apos") {
          zeichen = U'\'';
          ende = i + 1;
        } else if (const htmlEntityDesc* e = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()))) {
          zeichen = e->value;
          ende = i + 1;
        }
      }
    }
    if (ende == 0) {
      text[schreiben++] = text[lesen++];
      continue;
    }
    text[schreiben++] = zeichen;
    lesen = ende;
  }
  text.resize(schreiben);
}

}  // namespace pagora

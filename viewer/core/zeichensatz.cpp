// A page's charset: which one it declares, its characters decoded, and the same as UTF-8 bytes.
#include "zeichensatz.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ascii.h"
#include "html_tags.h"

namespace pagora {

namespace {

// windows-1252 for the bytes 0x80 to 0x9F; the five unassigned ones stay C1 controls.
constexpr std::array<char16_t, 32> kWindows1252Hoch = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::size_t kMetaSuchbereich = 4096;

// The charset name at the start of `wert` (blanks, quotes and apostrophes before it passed over),
// lower-cased; empty when none stands there.
std::string charsetName(std::string_view wert) {
  std::size_t p = 0;
  while (p < wert.size() && (wert[p] == ' ' || wert[p] == '"' || wert[p] == '\'')) ++p;
  std::string name;
  for (; p < wert.size(); ++p) {
    const char c = wert[p];
    const bool teil = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == ':' || c == '.';
    if (!teil) break;
    name.push_back(kleinZeichen(c));
  }
  return name;
}

// The charset named after the first "charset" (any case) and "=" in `text` that names one:
// blanks, quotes and apostrophes before it are passed over. Empty when there is none.
std::string charsetImText(std::string_view text) {
  const std::size_t ende = text.size();
  for (std::size_t i = 0; i + 7 <= ende; ++i) {
    if (!gleichOhneFall(text.substr(i, 7), "charset")) continue;
    std::size_t p = i + 7;
    while (p < ende && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
    if (p >= ende || text[p] != '=') continue;
    ++p;
    std::string name = charsetName(text.substr(p));
    if (!name.empty()) return name;
  }
  return {};
}

constexpr std::string_view kWort = "charset";

// Whether "charset" (any case) stands in the first kMetaSuchbereich bytes or in the rest of the
// tag that runs over that bound: a declaration can stand nowhere else. Looks for a "c" sixteen
// bytes at a time where SSE2 is there, as most bytes of a head are other letters.
bool charsetImKopf(const QByteArray& seite) {
  const std::string_view text(seite.constData(), static_cast<std::size_t>(seite.size()));
  std::size_t ende = std::min(text.size(), kMetaSuchbereich);
  if (ende < text.size()) {
    const std::size_t zu = text.find('>', ende);
    ende = zu == std::string_view::npos ? text.size() : zu;
  }
  const auto steht = [&](std::size_t j) {
    return j + kWort.size() <= ende && gleichOhneFall(text.substr(j, kWort.size()), kWort);
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i klein = _mm_set1_epi8(0x20);
  const __m128i c = _mm_set1_epi8('c');
  for (; i + 16 <= ende; i += 16) {
    const __m128i block = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)), klein);
    for (auto maske = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, c))); maske != 0;
         maske &= maske - 1) {
      if (steht(i + static_cast<std::size_t>(__builtin_ctz(maske)))) return true;
    }
  }
#endif
  for (; i < ende; ++i) {
    if (kleinZeichen(text[i]) == 'c' && steht(i)) return true;
  }
  return false;
}

bool istWindows1252(const std::string& satz) {
  return satz.empty() || satz == "windows-1252" || satz == "cp1252" || satz == "iso-8859-1" ||
         satz == "latin1" || satz == "iso8859-1" || satz == "us-ascii" || satz == "ascii" ||
         satz == "x-cp1252";
}

// A page that says it is UTF-16 while its bytes are read as ASCII to find that out is UTF-8.
bool istUtf8(const std::string& satz) {
  return satz == "UTF-8" || satz == "utf-8" || satz == "utf8" || satz.rfind("utf-16", 0) == 0 ||
         satz == "unicode-1-1-utf-8";
}

Zeichen ausUtf16(const QString& text) {
  Zeichen aus;
  aus.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      c = 0xFFFD;
    }
    if (c == 0) break;
    aus.push_back(c);
  }
  return aus;
}

// The bytes from `von` up to the first NUL.
std::string_view bisNul(const QByteArray& seite, qsizetype von) {
  const char* anfang = seite.constData() + von;
  const std::size_t rest = static_cast<std::size_t>(seite.size() - von);
  const void* nul = std::memchr(anfang, 0, rest);
  return {anfang, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - anfang) : rest};
}

bool nurAscii(std::string_view text) {
  const char* p = text.data();
  const char* ende = p + text.size();
  for (; ende - p >= 8; p += 8) {
    std::uint64_t wort;
    std::memcpy(&wort, p, 8);
    if ((wort & 0x8080808080808080ULL) != 0) return false;
  }
  for (; p < ende; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
  }
  return true;
}

void utf8Anhaengen(std::string& aus, char32_t c) {
  if (c < 0x80) {
    aus.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    aus.push_back(static_cast<char>(0xC0 | (c >> 6)));
    aus.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    aus.push_back(static_cast<char>(0xE0 | (c >> 12)));
    aus.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    aus.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    aus.push_back(static_cast<char>(0xF0 | (c >> 18)));
    aus.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    aus.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    aus.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

const std::array<char32_t, 256>& windows1252Tabelle() {
  static const std::array<char32_t, 256> kTabelle = [] {
    std::array<char32_t, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) t[b] = b >= 0x80 && b < 0xA0 ? kWindows1252Hoch[b - 0x80] : static_cast<char32_t>(b);
    return t;
  }();
  return kTabelle;
}

std::string seitenZeichensatz(const QByteArray& seite) {
  if (seite.startsWith("\xEF\xBB\xBF")) return "UTF-8";
  if (seite.startsWith("\xFF\xFE")) return "UTF-16LE";
  if (seite.startsWith("\xFE\xFF")) return "UTF-16BE";
  // Only the page's head is read: this runs for every page a search goes through, and most
  // pages declare nothing, so the head is first searched for the word alone.
  if (!charsetImKopf(seite)) return {};
  TagLeser leser(std::string_view(seite.constData(), static_cast<std::size_t>(seite.size())), kMetaSuchbereich);
  StartTag tag;
  while (leser.naechster(tag)) {
    if (!tag.heisst("meta")) continue;
    for (const TagAttribut& a : tag.attribute) {
      std::string name;
      if (gleichOhneFall(a.name, "charset")) {
        name = charsetName(a.wert);
      } else if (gleichOhneFall(a.name, "content")) {
        name = charsetImText(a.wert);
      }
      if (!name.empty()) return name;
    }
  }
  return {};
}

Zeichen seiteDekodieren(const QByteArray& seite) {
  const std::string satz = seitenZeichensatz(seite);
  if (satz == "UTF-16LE" || satz == "UTF-16BE") {
    QStringDecoder d(satz == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return ausUtf16(d.decode(QByteArrayView(seite).sliced(2)));
  }
  const auto windows1252 = [&] {
    const std::string_view bytes = bisNul(seite, 0);
    const std::array<char32_t, 256>& tabelle = windows1252Tabelle();
    Zeichen aus(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) aus[i] = tabelle[static_cast<unsigned char>(bytes[i])];
    return aus;
  };
  if (istUtf8(satz)) {
    const qsizetype von = seite.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return ausUtf16(QString::fromUtf8(QByteArrayView(seite).sliced(von)));
  }
  if (istWindows1252(satz)) return windows1252();
  QStringDecoder d(satz.c_str());
  if (!d.isValid()) return windows1252();
  return ausUtf16(d.decode(seite));
}

std::string utf8Aus(std::u32string_view text) {
  std::string aus;
  aus.reserve(text.size());
  for (char32_t c : text) utf8Anhaengen(aus, c);
  return aus;
}

Zeichen zeichenAusUtf8(std::string_view text) {
  Zeichen aus;
  aus.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* ende = p + text.size();
  while (p < ende) {
    const unsigned char b = *p;
    if (b < 0x80) {
      aus.push_back(b);
      ++p;
    } else if (b < 0xE0) {
      aus.push_back(static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F)));
      p += 2;
    } else if (b < 0xF0) {
      aus.push_back(static_cast<char32_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)));
      p += 3;
    } else {
      aus.push_back(static_cast<char32_t>((b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 |
                                          (p[3] & 0x3F)));
      p += 4;
    }
  }
  return aus;
}

Utf8Seite::Utf8Seite(Utf8Seite&& andere) noexcept { *this = std::move(andere); }

Utf8Seite& Utf8Seite::operator=(Utf8Seite&& andere) noexcept {
  const bool eigenerText = andere.text.data() == andere.eigen.data();
  eigen = std::move(andere.eigen);
  text = eigenerText ? std::string_view(eigen) : andere.text;
  andere.eigen.clear();
  andere.text = {};
  return *this;
}

Utf8Seite utf8Seite(const QByteArray& seite) {
  Utf8Seite aus;
  const std::string satz = seitenZeichensatz(seite);
  if (istUtf8(satz)) {
    // The decoder drops one more byte-order mark at the start of what it is given.
    qsizetype von = seite.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (QByteArrayView(seite).sliced(von).startsWith("\xEF\xBB\xBF")) von += 3;
    const std::string_view text = bisNul(seite, von);
    if (QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8()) {
      aus.text = text;
      return aus;
    }
  } else if (istWindows1252(satz)) {
    const std::string_view text = bisNul(seite, 0);
    if (nurAscii(text)) {
      aus.text = text;
      return aus;
    }
    const std::array<char32_t, 256>& tabelle = windows1252Tabelle();
    aus.eigen.reserve(text.size() + text.size() / 8);
    for (char b : text) utf8Anhaengen(aus.eigen, tabelle[static_cast<unsigned char>(b)]);
    aus.text = aus.eigen;
    return aus;
  }
  // Other charsets and malformed UTF-8 take the decoder's way, so that they read exactly as it
  // reads them.
  aus.eigen = utf8Aus(seiteDekodieren(seite));
  aus.text = aus.eigen;
  return aus;
}

}  // namespace pagora

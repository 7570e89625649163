// Build tool for the viewer's language table: compiles viewer_texts.txt into a C++ table, and
// rewrites the integrity tags of the text file by hand after a text was changed.
//
//   pagora_viewer_texts_gen TEXTS OUTPUT.cpp   write the compiled table (tags taken as stored)
//   pagora_viewer_texts_gen --tags TEXTS       recompute every tag in TEXTS, in place
//
// Line format: "L n TAG text" (language 0-7, text number 0-999, 4 tag characters, the text with
// \n for a line feed and \\ for a backslash). Lines that are empty or start with "#" are kept
// as they are.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codec.h"

namespace {

// One line of the text file; blank and "#" lines keep only roh, with eintrag false, and tagsNeu
// writes them back unchanged.
struct Zeile {
  std::string roh;   // the line as read
  bool eintrag = false;
  int sprache = 0;
  int nummer = 0;
  std::string tag;
  std::string text;  // unescaped
  // Offset in roh where the escaped text begins; the 4 tag bytes and one blank stand just before
  // it, which tagsNeu relies on when it cuts at textAnfang - 5.
  std::size_t textAnfang = 0;
};

// Accepts only 1 to 3 decimal digits, so every value is 0-999; "007" reads as 7, while "-1" and
// "1000" fail.
bool zahl(const std::string& s, int& wert) {
  if (s.empty() || s.size() > 3) return false;
  wert = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    wert = wert * 10 + (c - '0');
  }
  return true;
}

std::string entschluesseln(const std::string& s, bool& ok) {
  std::string out;
  ok = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 1 >= s.size()) {
      ok = false;
      return out;
    }
    const char c = s[++i];
    if (c == 'n') {
      out.push_back('\n');
    } else if (c == '\\') {
      out.push_back('\\');
    } else {
      ok = false;
      return out;
    }
  }
  return out;
}

// The first three blanks end the language, the number and the tag, and the tag must be exactly 4
// bytes; the text is the rest and may hold blanks or be empty. E.g. "1 42 AbCd Hi there" gives
// language 1, number 42, tag AbCd, text "Hi there". The first bad line stops reading with an
// error.
bool lesen(const std::string& pfad, std::vector<Zeile>& zeilen) {
  std::ifstream in(pfad, std::ios::binary);
  if (!in) {
    std::cerr << pfad << ": cannot be read\n";
    return false;
  }
  std::string line;
  int nr = 0;
  while (std::getline(in, line)) {
    ++nr;
    Zeile z;
    z.roh = line;
    if (!line.empty() && line[0] != '#') {
      const std::size_t a = line.find(' ');
      const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
      const std::size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
      bool ok = c != std::string::npos && c - b - 1 == 4 &&
                zahl(line.substr(0, a), z.sprache) && z.sprache < 8 &&
                zahl(line.substr(a + 1, b - a - 1), z.nummer);
      if (ok) {
        z.eintrag = true;
        z.tag = line.substr(b + 1, 4);
        z.textAnfang = c + 1;
        z.text = entschluesseln(line.substr(c + 1), ok);
      }
      if (!ok) {
        std::cerr << pfad << ":" << nr << ": not \"language number tag text\"\n";
        return false;
      }
    }
    zeilen.push_back(std::move(z));
  }
  std::set<int> gesehen;
  for (const Zeile& z : zeilen) {
    // The key is unique because nummer is below 1000: language 2, text 5 gives 2005, the same
    // value volleNummer computes.
    if (z.eintrag && !gesehen.insert(z.nummer + 1000 * z.sprache).second) {
      std::cerr << pfad << ": language " << z.sprache << " holds text " << z.nummer << " twice\n";
      return false;
    }
  }
  return true;
}

int volleNummer(const Zeile& z) { return z.nummer + 1000 * z.sprache; }

std::string cString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\' || c == '?' || c < 32 || c > 126) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(c));
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

int tabelleSchreiben(const std::vector<Zeile>& zeilen, const std::string& ziel) {
  std::ostringstream o;
  o << "// Generated from viewer/core/texts/viewer_texts.txt by pagora_viewer_texts_gen.\n"
    << "#include \"sprach_daten.h\"\n\nnamespace pagora {\n\n"
    << "const SprachRoh kSprachRoh[] = {\n";
  std::size_t anzahl = 0;
  for (const Zeile& z : zeilen) {
    if (!z.eintrag) continue;
    // The stored string starts with the tag, so the length counts it: tag "AbCd" with text "Hi"
    // gives 6.
    o << "    {" << volleNummer(z) << ", " << cString(z.tag + z.text) << ", "
      << (z.tag.size() + z.text.size()) << "},\n";
    ++anzahl;
  }
  o << "};\n\nconst std::size_t kSprachRohAnzahl = " << anzahl << ";\n\n}  // namespace pagora\n";
  // Writing a .tmp file and renaming it over the target replaces the target whole or not at all; a
  // failing rename throws, and main reports it.
  const std::string temp = ziel + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << o.str();
    if (!out.flush()) {
      std::cerr << temp << ": cannot be written\n";
      return 1;
    }
  }
  std::filesystem::rename(temp, ziel);
  return 0;
}

// Tags are recomputed from the unescaped text and the full number, which stays within 7999 and so
// fits the uint16 cast.
int tagsNeu(std::vector<Zeile>& zeilen, const std::string& pfad) {
  std::ostringstream o;
  int geaendert = 0;
  for (const Zeile& z : zeilen) {
    if (!z.eintrag) {
      o << z.roh << "\n";
      continue;
    }
    const std::string tag =
        pagora::Pruefzeichen(z.text, static_cast<std::uint16_t>(volleNummer(z)));
    if (tag != z.tag) ++geaendert;
    // The line is rebuilt from its raw prefix, the new tag and the raw escaped text, so only the
    // tag changes; every line gets a line feed, so a file without a final one gains it.
    o << z.roh.substr(0, z.textAnfang - 5) << tag << " " << z.roh.substr(z.textAnfang) << "\n";
  }
  const std::string temp = pfad + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << o.str();
    if (!out.flush()) {
      std::cerr << temp << ": cannot be written\n";
      return 1;
    }
  }
  std::filesystem::rename(temp, pfad);
  // Counts only tags that differed from the stored ones.
  std::cout << geaendert << " tags rewritten\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The exit code is 2 for bad usage, 1 for a read, write or thrown error, and 0 for success.
  if (args.size() != 2) {
    std::cerr << "usage: pagora_viewer_texts_gen TEXTS OUTPUT.cpp | --tags TEXTS\n";
    return 2;
  }
  const bool tags = args[0] == "--tags";
  std::vector<Zeile> zeilen;
  // The whole file is parsed and checked before anything is written, so a malformed line or a
  // duplicate leaves both files untouched.
  if (!lesen(tags ? args[1] : args[0], zeilen)) return 1;
  try {
    return tags ? tagsNeu(zeilen, args[1]) : tabelleSchreiben(zeilen, args[1]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

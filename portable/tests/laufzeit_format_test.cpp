// The runtime archive's header, paths, folder marker and version order; the launcher's ELF end.
#include "laufzeit_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pagora::laufzeit {
namespace {

// Sample header for the tests below; its fields, in order, give the archiv, hash, glibc, entpackt,
// dateien and inhalt lines, and its hash is reused as the marker's archive hash.
const Kopf kBeispiel{81234567, "0123456789abcdef0123456789abcdef", "2.36", 289000000, 301,
                     "fedcba9876543210fedcba9876543210"};

TEST(LaufzeitKopf, ExactBytesAndBack) {
  // Each key and value sit on their own line after the magic line, and an empty line ends the
  // header; kopfText must give exactly these bytes.
  const std::string erwartet =
      "PAGORA-LAUFZEIT 1\n"                           // magic
      "archiv 81234567\n"                             // bytes of zstd frames
      "hash 0123456789abcdef0123456789abcdef\n"       // XXH3-128 of the frames
      "glibc 2.36\n"                                  // newest glibc needed
      "entpackt 289000000\n"                          // unpacked bytes
      "dateien 301\n"                                 // number of files
      "inhalt fedcba9876543210fedcba9876543210\n"     // XXH3-128 of the entry list
      "\n";                                           // end of the header
  EXPECT_EQ(kopfText(kBeispiel), erwartet);
  std::size_t laenge = 0;
  // Trailing bytes are appended so that kopfLesen must stop at the empty line; laenge then holds
  // the header's length, here erwartet.size().
  const auto k = kopfLesen(erwartet + "\x28\xb5\x2f\xfd rest", laenge);
  ASSERT_TRUE(k);
  EXPECT_EQ(*k, kBeispiel);
  EXPECT_EQ(laenge, erwartet.size());
}

TEST(LaufzeitKopf, RefusesDamagedHeaders) {
  const std::string gut = kopfText(kBeispiel);
  struct Case {
    const char* name;
    std::string input;
  };
  // `alt` must occur in the header, since a failed find gives npos and replace then throws
  // std::out_of_range.
  const auto ersetzt = [&](const std::string& alt, const std::string& neu) {
    std::string t = gut;
    t.replace(t.find(alt), alt.size(), neu);
    return t;
  };
  // Each case breaks one rule: sizes must be decimal, hashes full-length lower-case hex, glibc
  // numeric, every key present, key and value split by a blank, and the empty end line reached.
  const Case cases[] = {
      {"empty", ""},
      {"other magic", ersetzt("LAUFZEIT 1", "LAUFZEIT 2")},
      {"size not a number", ersetzt("archiv 81234567", "archiv 8123x567")},
      {"hash too short", ersetzt("0123456789abcdef0123456789abcdef", "0123")},
      {"hash upper case", ersetzt("0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF")},
      {"glibc missing", ersetzt("glibc 2.36\n", "")},
      {"entry list hash missing", ersetzt("inhalt fedcba9876543210fedcba9876543210\n", "")},
      {"glibc no version", ersetzt("glibc 2.36", "glibc two")},
      {"no end line", gut.substr(0, gut.size() - 1)},
      {"cut in the middle", gut.substr(0, 30)},
      {"line without blank", ersetzt("dateien 301", "dateien301")},
      {"endless header", std::string(kKopfMagie) + std::string(2000, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t laenge = 0;
    EXPECT_FALSE(kopfLesen(c.input, laenge));
  }
}

TEST(LaufzeitPfad, OnlySafeRelativePaths) {
  struct Case {
    const char* input;
    bool expected;
  };
  // Only relative paths of non-empty parts pass; "..", "." parts anywhere, doubled or trailing
  // slashes and absolute paths are refused.
  const Case cases[] = {
      {"pagorun", true}, {"lib/libQt6Core.so.6", true}, {"translations/qtwebengine_locales/de.pak", true},
      {"", false},       {"/etc/passwd", false},        {"../x", false},
      {"lib/../../x", false}, {"lib//x", false},        {"./x", false},
      {"lib/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(pfadSicher(c.input), c.expected);
  }
}

TEST(LaufzeitMarke, ListsEveryEntryWithItsHashAndReadsBack) {
  const std::string h1 = "00112233445566778899aabbccddeeff", h2 = "ffeeddccbbaa99887766554433221100";
  const std::vector<Eintrag> eintraege = {
      {'x', "pagorun", 120, h1}, {'d', "lib", 0, {}}, {'f', "lib/libQt6Core.so.6", 5000000, h2}};
  // Lines read kind, size, hash and path split by single blanks; a folder line holds only kind and
  // path.
  const std::string zeilen = "x 120 " + h1 + " pagorun\nd lib\nf 5000000 " + h2 + " lib/libQt6Core.so.6\n";
  EXPECT_EQ(eintraegeText(eintraege), zeilen);
  const std::string text = markeText(kBeispiel.hash, eintraege);
  // The marker is a version line and the archive hash line followed by the entry lines, with no
  // empty end line.
  EXPECT_EQ(text, "pagora-laufzeit 2\nhash 0123456789abcdef0123456789abcdef\n" + zeilen);
  const auto gelesen = markeLesen(text);
  ASSERT_TRUE(gelesen);
  EXPECT_EQ(gelesen->hash, kBeispiel.hash);
  EXPECT_EQ(gelesen->eintraege, eintraege);
  EXPECT_EQ(gelesen->zeilen, zeilen);

  // Half written, an older marker, unsafe or repeated paths, an entry before its folder: no marker.
  const auto mit = [&](const std::string& z) { return "pagora-laufzeit 2\nhash " + kBeispiel.hash + "\n" + z; };
  struct Case {
    const char* name;
    std::string text;
  };
  // A path is refused when its folder is not listed before it or when it occurs twice, even under
  // another kind; the marker's own name may not be listed.
  const Case cases[] = {
      {"cut short", text.substr(0, text.size() - 3)},
      {"older version", "hash " + kBeispiel.hash + "\n120 pagorun\n"},
      {"empty", ""},
      {"outside the folder", mit("f 12 " + h1 + " ../../etc/passwd\n")},
      {"absolute path", mit("f 12 " + h1 + " /etc/passwd\n")},
      {"the marker itself", mit("f 12 " + h1 + " .pagora-laufzeit\n")},
      {"file before its folder", mit("f 12 " + h1 + " lib/x.so\nd lib\n")},
      {"listed twice", mit("f 12 " + h1 + " pagorun\nx 12 " + h1 + " pagorun\n")},
      {"hash too short", mit("f 12 0011 pagorun\n")},
      {"unknown kind", mit("l 12 " + h1 + " pagorun\n")},
      {"size no number", mit("f 1x " + h1 + " pagorun\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(markeLesen(c.text));
  }
}

TEST(LaufzeitVersion, ComparesNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Parts compare as numbers, not text: "2.4" is older than "2.36" since 4 < 36, and missing parts
  // count as zero, so "2.36" equals "2.36.0".
  const Case cases[] = {
      {"2.36", "2.36", 0}, {"2.35", "2.36", -1}, {"2.4", "2.36", -1}, {"2.39", "2.36", 1},
      {"3.0", "2.99", 1},  {"2.36.1", "2.36", 1}, {"2.36", "2.36.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int v = versionVergleichen(c.a, c.b);
    EXPECT_EQ(v < 0 ? -1 : v > 0 ? 1 : 0, c.expected);
  }
}

TEST(LaufzeitElf, EndOfTheLauncherIsItsSize) {
  // A missing file leaves elf empty, so the size assertion stops the test.
  std::ifstream in(PAGORA_STARTER, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string elf = s.str();
  ASSERT_GT(elf.size(), 64u);
  // `first` is an offset into elf; elfEnde is handed the bytes from there on.
  const auto tabelle = programmKopfTabelle(elf);
  ASSERT_TRUE(tabelle);
  const auto ende = elfEnde(elf, std::string_view(elf).substr(tabelle->first));
  ASSERT_TRUE(ende);
  // With nothing appended, the end found from the launcher's own tables equals its file size.
  EXPECT_EQ(*ende, elf.size());
  EXPECT_FALSE(programmKopfTabelle("not an ELF file at all, but long enough to hold a header....."));
}

}  // namespace
}  // namespace pagora::laufzeit

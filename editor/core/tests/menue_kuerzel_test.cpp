// Tests of the menus' Alt-letter mnemonics: placement, and no clash in the editor's real menus.
#include "menue_kuerzel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "texte.h"

namespace pagora {
namespace {

TEST(MenueKuerzelTest, Placement) {
  struct Case {
    const char* name;
    std::vector<std::string> captions;
    std::vector<std::string> erwartet;
  };
  const Case cases[] = {
      {"first letters", {"Project", "Language", "Help"}, {"&Project", "&Language", "&Help"}},
      {"taken first letter: a later word's initial", {"Save", "Save as"}, {"&Save", "Save &as"}},
      {"no free initial: any free letter", {"Open", "Options"}, {"&Open", "O&ptions"}},
      {"case-blind", {"open", "Options"}, {"&open", "O&ptions"}},
      {"umlaut stays whole", {"Öffnen", "Über"}, {"Ö&ffnen", "Ü&ber"}},
      {"ampersand shows as itself", {"Q&A"}, {"&Q&&A"}},
      {"no letter left", {"A", "a"}, {"&A", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mitKuerzeln(c.captions), c.erwartet);
  }
}

// The letter after the single "&" of `text`, lower case; 0 when there is none.
char kuerzel(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '&' && text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    if (text[i] == '&') ++i;
  }
  return 0;
}

// Every menu of the main window, by text number, gets a mnemonic of its own in both languages.
TEST(MenueKuerzelTest, EditorMenusHaveNoClashes) {
  const std::vector<std::vector<int>> menues = {
      {106, 118, 80},                        // menu bar: Project, Language, Help
      {98, 101, 115, 116, 104, 31, 32},      // Project: New, Open, Save, Save as, Options, Create, Exit
      {94, 28},                              // New: with wizard, as blank template
      {73, 90, 65, 118, 105},                // Options: Window, Bars, Restrictions, Language, Password
      {80, 133, 126},                        // Help: Help, Home Page, About
      {140, 131},                            // pop-up: Back, Forward
  };
  for (int sprache : {kSprachIndexEnglisch, kSprachIndexDeutsch}) {
    for (const auto& menue : menues) {
      std::vector<std::string> captions;
      for (int n : menue) captions.push_back(editorText(n, sprache));
      std::set<char> gesehen;
      for (const std::string& c : mitKuerzeln(captions)) {
        SCOPED_TRACE(c);
        const char k = kuerzel(c);
        EXPECT_NE(k, 0);
        EXPECT_TRUE(gesehen.insert(k).second);
      }
    }
  }
}

}  // namespace
}  // namespace pagora

// Lookup in the editor's text table and the editor's language setting.
#include "texte.h"

#include <QSettings>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "ascii.h"
#include "header.h"
#include "texte_tabelle.h"

namespace pagora {

namespace {

// Binary search over kTextTabelle, which must stay ordered by number: lower_bound finds the first
// entry whose number is not below `nummer`, and that entry counts only if its number matches
// exactly, so an unused number gives nullptr.
const TextEintrag* eintragSuchen(int nummer) {
  const auto it = std::lower_bound(kTextTabelle.begin(), kTextTabelle.end(), nummer,
                                   [](const TextEintrag& e, int n) { return e.nummer < n; });
  if (it == kTextTabelle.end() || it->nummer != nummer) return nullptr;
  return &*it;
}


}  // namespace

std::span<const TextEintrag> textTabelle() { return kTextTabelle; }

const std::string_view* textUnterNummer(int resourceNummer) {
  // A number of 1000 or more selects German: 1020 looks up entry 20 and returns its German text,
  // while 20 returns the English one.
  const bool deutsch = resourceNummer >= kDeutschVersatz;
  const TextEintrag* e = eintragSuchen(deutsch ? resourceNummer - kDeutschVersatz : resourceNummer);
  if (e == nullptr) return nullptr;
  // The pointer leads into the table itself, which has static storage, so it stays valid for the
  // program's whole run.
  return deutsch ? &e->deutsch : &e->englisch;
}

std::string editorText(int nummer, int sprachIndex) {
  // Only English numbers are accepted here; the language comes from `sprachIndex` alone, so 1020
  // gives an empty text rather than German text 20.
  if (nummer < 0 || nummer >= kDeutschVersatz) return {};
  const TextEintrag* e = eintragSuchen(nummer);
  if (e == nullptr) return {};
  return std::string(sprachIndex == kSprachIndexEnglisch ? e->englisch : e->deutsch);
}

std::vector<std::string> editorTextZeilen(int nummer, int sprachIndex) {
  // An empty or unused text gives no lines at all, not one empty line.
  const std::string text = editorText(nummer, sprachIndex);
  std::vector<std::string> zeilen;
  if (text.empty()) return zeilen;
  std::size_t start = 0;
  while (true) {
    const std::size_t ende = text.find('\n', start);
    // When no '\n' is left, `ende` is npos, and substr takes the rest of the text. So "a\nb" gives
    // {"a", "b"}, and a trailing '\n' adds an empty last line.
    zeilen.push_back(text.substr(start, ende - start));
    if (ende == std::string::npos) break;
    start = ende + 1;
  }
  return zeilen;
}

TextLookup editorTextLookup(int sprachIndex) {
  // Captures the language by value, so the lookup can be kept after this call returns.
  return [sprachIndex](int nummer) { return editorText(nummer, sprachIndex); };
}

std::string meldungText(const EditorMeldung& meldung, int sprachIndex) {
  // No text has more than three placeholders; a placeholder without an argument stays empty.
  std::array<std::string_view, 3> argumente{};
  // Arguments past the third are dropped. The views point into `meldung`, which outlives the
  // formatText call.
  for (std::size_t i = 0; i < argumente.size() && i < meldung.argumente.size(); ++i) {
    argumente[i] = meldung.argumente[i];
  }
  return formatText(editorText(meldung.text, sprachIndex),
                    {argumente[0], argumente[1], argumente[2]});
}

int SprachIndexLesen(const QSettings& settings) {
  const QVariant wert = settings.value(QStringLiteral("Language"));
  if (!wert.isValid()) return kSprachIndexEnglisch;
  const QByteArray text = wert.toString().toUtf8();
  const std::string_view roh(text.constData(), static_cast<std::size_t>(text.size()));
  // Example: " deutsch " trims and upper-cases to "DEUTSCH" and gives German, while "German" gives
  // English.
  return grossAscii(getrimmt(roh)) == "DEUTSCH" ? kSprachIndexDeutsch : kSprachIndexEnglisch;
}

void SprachIndexSchreiben(QSettings& settings, int sprachIndex) {
  // These two values read back through SprachIndexLesen as the same index.
  settings.setValue(QStringLiteral("Language"), sprachIndex == kSprachIndexEnglisch
                                                    ? QStringLiteral("English")
                                                    : QStringLiteral("Deutsch"));
}

int sprachIndexFuerLang(std::string_view lang) {
  // Case-sensitive: "de_DE.UTF-8" gives German, while "DE" or "C" give English.
  return lang.starts_with("de") ? kSprachIndexDeutsch : kSprachIndexEnglisch;
}

int sprachIndexAusUmgebung() {
  const char* lang = std::getenv("LANG");
  return sprachIndexFuerLang(lang == nullptr ? std::string_view() : std::string_view(lang));
}

}  // namespace pagora

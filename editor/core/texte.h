// The editor's text table (English and German), its lookup, and the editor's language setting.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"

class QSettings;

namespace pagora {

// `SprachIndex`: the editor's interface language.
inline constexpr int kSprachIndexEnglisch = 0;
inline constexpr int kSprachIndexDeutsch = 1;

// German texts sit this far above their English twins.
inline constexpr int kDeutschVersatz = 1000;

// Highest text number of the table.
inline constexpr int kLetzteTextNummer = 212;

// One text of the table, UTF-8. `nummer` is the English number n; German is n + 1000.
struct TextEintrag {
  int nummer;
  std::string_view englisch;
  std::string_view deutsch;
};

// Every text of the table, ordered by number. Numbers not listed are unused.
std::span<const TextEintrag> textTabelle();

// The table entry under resource number `resourceNummer` (n for English, n + 1000 for German),
// or nullptr when that number holds no text.
const std::string_view* textUnterNummer(int resourceNummer);

// Text `nummer` (0..kLetzteTextNummer) in the language `sprachIndex` (0 English, any other value German).
// An unused number yields an empty text, as a missing string resource does.
std::string editorText(int nummer, int sprachIndex);

// The lines of a list text (text 3: viewer languages, text 154: editor languages).
std::vector<std::string> editorTextZeilen(int nummer, int sprachIndex);

// A TextLookup bound to `sprachIndex`, for the report formatters of failure.h.
TextLookup editorTextLookup(int sprachIndex);

// Icon of a message box.
enum class MeldungSymbol { Information, Warnung, Fehler, Frage };

// Buttons of a message box.
enum class MeldungKnoepfe { Ok, JaNeinAbbrechen, JaNein };

// A message box that a core asks its caller to show: text number with its "%s" arguments,
// caption, icon and buttons. The windows show it in a QMessageBox, pgx prints meldungText().
struct EditorMeldung {
  int text = 0;
  std::string titel = "Pagora";
  MeldungSymbol symbol = MeldungSymbol::Warnung;
  MeldungKnoepfe knoepfe = MeldungKnoepfe::Ok;
  std::vector<std::string> argumente;

  bool operator==(const EditorMeldung&) const = default;
};

// The message's text in `sprachIndex` with its arguments filled in.
std::string meldungText(const EditorMeldung& meldung, int sprachIndex);

// Reads the editor language from `settings` (value "Language"): trimmed and upper-cased
// "DEUTSCH" gives German; anything else, or no value, gives English.
int SprachIndexLesen(const QSettings& settings);

// Writes "Language" = "English" (0) or "Deutsch" (otherwise) into `settings`.
void SprachIndexSchreiben(QSettings& settings, int sprachIndex);

// The language of pgx: German when `lang` (the value of LANG) starts with "de", else English.
int sprachIndexFuerLang(std::string_view lang);

// sprachIndexFuerLang of the process's LANG variable (unset counts as empty).
int sprachIndexAusUmgebung();

}  // namespace pagora

// The list of the last five project files of the editor, its menu captions and its settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QSettings;

namespace pagora {

// `LetzteProjekte`: at most five project file paths, most recent first.
class LetzteProjekte {
 public:
  static constexpr std::size_t kMaxEintraege = 5;

  // `LetzteProjekteAktualisieren` without the menu: `pfad`, blanks trimmed, goes to the top.
  // A path already listed (compared exactly: the file system is case-sensitive, so real case is
  // kept) moves up; a new one is inserted and pushes the oldest out of a full list, so a list
  // that was full stays full. An empty path changes nothing.
  void aktualisieren(std::string_view pfad);

  // Reads values "1" to "5" of `settings`, in that order, each trimmed; a missing or empty value
  // is skipped.
  void lesen(const QSettings& settings);
  // Writes entry n as value "n" for every entry; values beyond the list's length stay.
  void schreiben(QSettings& settings) const;

  const std::vector<std::string>& eintraege() const { return m_eintraege; }

 private:
  std::vector<std::string> m_eintraege;
};

// The menu caption of a recent entry: the text up to and including the second "/", "..", and the
// text from the last "/" on ("/home/ann/site/web/start.pgj" gives "/home/../start.pgj"). The
// root "/" stands where a drive would, so a path in at most two folders ("/x/y/pg.pgj", three
// "/") is shown unchanged: ".." would hide a single folder and save nothing.
// The menu puts the entry's number in front (letzteProjekteMenuePunkt).
std::string letzteProjekteMenueText(std::string_view pfad);

// The menu item of entry `nummer` (1 to 5): "&" and the number as its Alt letter, a blank, and
// letzteProjekteMenueText with every "&" doubled so that the path shows as it is.
std::string letzteProjekteMenuePunkt(std::size_t nummer, std::string_view pfad);

}  // namespace pagora

// The ".pgx" association with the desktop: checked after a bare viewer opened a container, and
// written only when something is missing or different.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace pagora {

// The MIME type and desktop-file id under which the viewer registers ".pgx" files.
inline constexpr char kPgxMimeTyp[] = "application/x-pagorun";
inline constexpr char kPgxDesktopId[] = "pagorun.desktop";

// Where the association lives: the user's data folder (mime/packages/, applications/) and
// config folder (mimeapps.list), and what is done after the MIME package was written.
struct VerknuepfungsOrte {
  QString datenOrdner;   // $XDG_DATA_HOME, e.g. ~/.local/share
  QString configOrdner;  // $XDG_CONFIG_HOME, e.g. ~/.config
  // Rebuilds the user's MIME database from mime/packages/ (update-mime-database, started
  // without waiting); tests pass a recorder.
  std::function<void(const QString& mimeOrdner)> mimeDatenbankAktualisieren;

  // The folders of the running user (QStandardPaths, which honours XDG_DATA_HOME and
  // XDG_CONFIG_HOME) and the desktop's update-mime-database, when it is installed.
  static VerknuepfungsOrte desBenutzers();
};

// The desktop's command for the program `programm`: the path, quoted as desktop entries want
// it, followed by " %f". Empty when the path cannot stand in a desktop entry (a line break).
QString desktopBefehl(const QString& programm);

// AssoziationPruefen. `programm` is the running program file. The association stands when
// mime/packages/pagorun.xml holds the expected type for "*.pgx", mimeapps.list names a default
// application for that type, that desktop file exists in applications/, and its Exec line equals
// the expected command regardless of letter case. Otherwise AssoziationSchreiben runs. Never
// throws and shows nothing. Returns true when it wrote (or tried to write) the association.
bool AssoziationPruefen(const QString& programm, const VerknuepfungsOrte& orte);

// AssoziationSchreiben: writes the MIME package, the desktop file and the default application
// (keeping every other line of mimeapps.list), each file replaced whole, then rebuilds the MIME
// database. Silent; returns false when some file could not be written.
bool AssoziationSchreiben(const QString& programm, const VerknuepfungsOrte& orte);

}  // namespace pagora

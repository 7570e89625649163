// The desktop association of a file kind (containers for the viewer, projects for the editor), in
// the freedesktop form: a MIME package, a desktop entry and the default application. The one
// writer of it for both programs; checked first and written only where something is missing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace pagora {

enum class DateiArt { Container, Projekt };

// What the desktop knows of a file kind: the names come from desktop_namen.h, shared with the
// install rules.
struct ArtNamen {
  QString mimeTyp;     // "application/x-pagora-container"
  QString glob;        // "*.pgx"
  QString magie;       // the file's first bytes, for the MIME magic
  QString mimeIcon;    // the icon of the file type
  QString desktopId;   // "pagorun.desktop": the entry of the program that opens the kind
  QString programmName;  // the entry's Name
  QString programmIcon;  // the entry's Icon
  QString kategorien;    // the entry's Categories
  QString paketDatei;  // the user's MIME package under mime/packages/
};
const ArtNamen& namenVon(DateiArt art);

// Where the association lives and is installed.
struct VerknuepfungsOrte {
  QString datenOrdner;             // $XDG_DATA_HOME (mime/packages/, applications/)
  QStringList systemDatenOrdner;   // $XDG_DATA_DIRS, where installed entries and types live
  QString configOrdner;            // $XDG_CONFIG_HOME (mimeapps.list)
  QStringList desktopNamen;        // $XDG_CURRENT_DESKTOP in lower case ("gnome"): NAME-mimeapps.list
  // Rebuilds the user's MIME database from mime/packages/ (update-mime-database, started
  // without waiting); tests pass a recorder.
  std::function<void(const QString& mimeOrdner)> mimeDatenbankAktualisieren;

  // The running user's folders (honouring XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME) and the
  // desktop's update-mime-database, when it is installed.
  static VerknuepfungsOrte desBenutzers();
};

// The Exec value that runs `programm` on a file: the path in double quotes, escaped as desktop
// entries want it ('"', '`', '$', '\' take a backslash inside the quotes; the key file doubles
// every backslash; '%' stands as "%%"), followed by " %f". Empty when the path cannot stand in a
// desktop entry (a line break or another control character).
QString desktopBefehl(const QString& programm);

// The program an Exec value runs: its first argument with the quoting of desktopBefehl undone,
// looked up on PATH when it names no folder. Empty when the value is malformed.
QString execProgramm(const QString& exec);

// The check: the association of `art` stands for the program file `programm` when
//  - the MIME type is known: installed (a package in a system folder declares it) or the user's
//    package holds exactly what the writer writes;
//  - the desktop entry of the kind's name that the desktop sees first (the user's, else the
//    installed one) runs this program (a user entry compared by its Exec regardless of case, an
//    installed one by the program it resolves to) and lists the type, and is not hidden;
//  - where an installed entry runs this program, no entry of ours in the user's folder shadows it;
//  - mimeapps.list names that entry first as the type's default application, or the reader chose
//    another program's installed entry as the default (the first of the user's lists that names
//    a default for the type decides, the desktop's own NAME-mimeapps.list before mimeapps.list,
//    the old applications/mimeapps.list last): that choice is never replaced.
// Otherwise AssoziationSchreiben runs. `beschreibung` is the type's comment in a package the
// writer writes. Never throws, shows nothing; true when it wrote (or tried to write).
bool AssoziationPruefen(DateiArt art, const QString& programm, const QString& beschreibung,
                        const VerknuepfungsOrte& orte);

// Writes what the check misses: the user's MIME package only when no installed package declares
// the type; a visible desktop entry of the kind's name only when no installed entry runs this
// program (otherwise a user entry of ours that would shadow the installed one is removed); the
// default application unless the reader chose another program's, and the entry among the type's
// added associations, every other line of mimeapps.list kept. Files from earlier forms of the
// association are removed. Each file is replaced whole. Then the MIME database is rebuilt when a
// package changed. Silent; false when some file could not be written.
bool AssoziationSchreiben(DateiArt art, const QString& programm, const QString& beschreibung,
                          const VerknuepfungsOrte& orte);

}  // namespace pagora

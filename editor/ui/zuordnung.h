// The editor's file association for project files (.pgj), in its freedesktop form.
#pragma once

#include <QString>

namespace pagora {

// The MIME type of project files.
inline constexpr const char* kProjektMimeTyp = "application/x-pagora-project";

// What the association consists of for the editor program `programm`, with the document type
// name `typName` ("Pagora-Project").
struct Zuordnung {
  QString mimePaket;    // shared-mime-info package: the type, its name and the *.pgj pattern
  QString desktopEintrag;  // the .desktop entry that opens a project with `programm`
};
Zuordnung zuordnungFuer(const QString& programm, const QString& typName);

// Writes the association below `datenOrdner` ($XDG_DATA_HOME: mime/packages/pagora-project.xml,
// applications/pagora-project.desktop) and `konfigOrdner` ($XDG_CONFIG_HOME: the default
// application in mimeapps.list). Each file is checked first and written only when its content
// differs; other entries of mimeapps.list stay. Returns true when the MIME package changed (the
// caller then refreshes the desktop's MIME database). Every failure is silent.
bool zuordnungSchreiben(const QString& datenOrdner, const QString& konfigOrdner, const Zuordnung& z);

}  // namespace pagora

// Temporary copies of members for the parts that must hand a real file to the desktop.
#pragma once

#include <QByteArray>
#include <QString>

#include "datei_schreiben.h"

namespace pagora {

// TempVerzeichnis: the system's temporary folder (QDir::tempPath) ending in "/".
QString TempVerzeichnis();

// TempSpeichern: writes `daten` as `ordner` + name (an existing file is overwritten); when
// that fails, as base + "(k)" + extension for k = 1 … 100. On success `name` becomes the full
// path written and the result is true; after 101 failures the result is false and `name` stays.
// Only the file-name part of `name` (blanks trimmed) is used, so a name that carries folders
// never writes outside `ordner`; a name with no file part fails.
bool TempSpeichern(const QByteArray& daten, QString& name, const QString& ordner = TempVerzeichnis());
// TempSpeichern of the bytes `fuellen` hands over in blocks (each attempt asks for them anew).
// A file left unfinished (a failed write, damage thrown by `fuellen`) is removed.
bool TempSpeichern(const DateiFueller& fuellen, QString& name, const QString& ordner = TempVerzeichnis());

}  // namespace pagora

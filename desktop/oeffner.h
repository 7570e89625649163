// What the desktop's opener may be given: one rule for the editor's preview and the viewer.
#pragma once

#include <QString>
#include <QUrl>

namespace pagora {

// True when opening the local file `pfad` with its associated program would run it as a program:
// its type, by name or by content, is a program, script, launcher or archive that the desktop
// runs. Pages come from strangers, so a click must not start code.
bool startetProgramm(const QString& pfad);

// What the desktop is given for `url`: the URL itself, or for a local file that would run as a
// program, its folder, so the reader sees the file without running it.
QUrl sichereShellUrl(const QUrl& url);

}  // namespace pagora

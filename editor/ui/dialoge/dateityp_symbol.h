// The small icon of a file type, from the desktop's icon theme by MIME type.
#pragma once

#include <QIcon>
#include <QString>

namespace pagora {

// The theme icon of the MIME type that files with extension `endung` (without dot) have, by
// the extension table or else by name alone (the disk is not touched); else the theme's generic icon of its MIME type, else the
// generic icon of its kind (picture, sound, font, video, archive, text); the style's file icon last.
QIcon dateitypSymbol(const QString& endung);

}  // namespace pagora

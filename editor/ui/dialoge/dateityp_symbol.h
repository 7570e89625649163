// The small icon of a file type, from the desktop's icon theme by MIME type.
#pragma once

#include <QIcon>
#include <QString>

namespace pagora {

// The theme icon of the MIME type that files with extension `endung` (without dot) have, by
// name alone (the disk is not touched); the generic icon of its kind when the theme lacks it,
// and the style's file icon when the theme has neither.
QIcon dateitypSymbol(const QString& endung);

}  // namespace pagora

// The small icon of a file type, from the desktop's icon theme by MIME type.
#include "dateityp_symbol.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace pagora {

QIcon dateitypSymbol(const QString& endung) {
  static const QMimeDatabase datenbank;
  const QMimeType typ =
      datenbank.mimeTypeForFile(QStringLiteral("datei.") + endung.toLower(), QMimeDatabase::MatchExtension);
  const QIcon datei = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  return QIcon::fromTheme(typ.iconName(), QIcon::fromTheme(typ.genericIconName(), datei));
}

}  // namespace pagora

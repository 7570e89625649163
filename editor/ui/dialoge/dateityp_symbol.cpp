// The small icon of a file type, from the desktop's icon theme by MIME type.
#include "dateityp_symbol.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>

#include "dateiarten.h"

namespace pagora {

namespace {

// The generic icon of the kind of `typ` (the table's kind `art` first): picture, sound, font,
// video, archive, text; empty for others.
QString artSymbol(const QMimeType& typ, Dateiart art) {
  const QString name = typ.name();
  if (art == Dateiart::Bild || name.startsWith(QLatin1String("image/"))) return QStringLiteral("image-x-generic");
  if (art == Dateiart::Klang || name.startsWith(QLatin1String("audio/"))) return QStringLiteral("audio-x-generic");
  if (art == Dateiart::Schrift || name.startsWith(QLatin1String("font/"))) return QStringLiteral("font-x-generic");
  if (name.startsWith(QLatin1String("video/"))) return QStringLiteral("video-x-generic");
  if (typ.genericIconName() == QLatin1String("package-x-generic") || typ.inherits(QStringLiteral("application/zip")) ||
      typ.inherits(QStringLiteral("application/x-tar")) || typ.inherits(QStringLiteral("application/gzip"))) {
    return QStringLiteral("package-x-generic");
  }
  if (typ.inherits(QStringLiteral("text/plain"))) return QStringLiteral("text-x-generic");
  return {};
}

}  // namespace

QIcon dateitypSymbol(const QString& endung) {
  static const QMimeDatabase datenbank;
  static const bool themaGesetzt = [] {
    // Without a desktop theme (a bare window manager, the offscreen platform) the icons come
    // from Adwaita when it is installed; a desktop's own theme is left as it is. The system's
    // icon folders are searched even where the platform names none.
    QStringList pfade = QIcon::themeSearchPaths();
    for (const QString& ordner :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
      if (!pfade.contains(ordner)) pfade << ordner;
    }
    QIcon::setThemeSearchPaths(pfade);
    const QString thema = QIcon::themeName();
    if (thema.isEmpty() || thema == QLatin1String("hicolor")) {
      for (const QString& ordner : pfade) {
        if (QFileInfo::exists(ordner + QStringLiteral("/Adwaita/index.theme"))) {
          QIcon::setThemeName(QStringLiteral("Adwaita"));
          break;
        }
      }
    }
    return true;
  }();
  (void)themaGesetzt;
  // The table's type where it names one (".OTF" is a font here, not an office template).
  const std::string mitPunkt = "." + endung.toStdString();
  const std::string_view tabelle = mimeTypVon(mitPunkt);
  const QMimeType typ =
      !tabelle.empty()
          ? datenbank.mimeTypeForName(QString::fromLatin1(tabelle.data(), static_cast<qsizetype>(tabelle.size())))
          : datenbank.mimeTypeForFile(QStringLiteral("datei.") + endung.toLower(), QMimeDatabase::MatchExtension);
  for (const QString& name : {typ.iconName(), typ.genericIconName(), artSymbol(typ, dateiartVon(mitPunkt))}) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  }
  return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

}  // namespace pagora

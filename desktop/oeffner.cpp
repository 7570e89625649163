// The rule for what the desktop's opener is given.
#include "oeffner.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace pagora {

bool startetProgramm(const QString& pfad) {
  // By type, not by the execute bit: on some file systems every file carries it, and a
  // document with it still opens in its viewer.
  const QFileInfo info(pfad);
  if (info.isDir()) return false;
  static const char* const kProgrammTypen[] = {
      "application/x-executable",       "application/x-pie-executable",
      "application/x-sharedlib",
      "application/x-desktop",          "application/x-shellscript",
      "application/x-ms-dos-executable", "application/x-msi",
      "application/x-ms-shortcut",      "application/x-java-archive",
      "application/vnd.appimage",       "application/x-msdownload",
      "application/x-perl",             "application/x-python",
      "application/x-ruby",             "text/x-python",
      "application/x-executable-script"};
  const QMimeDatabase db;
  for (const QMimeType& typ : {db.mimeTypeForFile(info, QMimeDatabase::MatchExtension),
                               db.mimeTypeForFile(info, QMimeDatabase::MatchContent)}) {
    for (const char* programm : kProgrammTypen) {
      if (typ.inherits(QLatin1String(programm))) return true;
    }
  }
  return false;
}

QUrl sichereShellUrl(const QUrl& url) {
  if (!url.isLocalFile() || !startetProgramm(url.toLocalFile())) return url;
  return QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
}

}  // namespace pagora

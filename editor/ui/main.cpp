// pagora: the editor's entry.
#include <QApplication>

#include "editor_dienste.h"
#include "frm_haupt.h"
#include "zugang.h"

int main(int argc, char** argv) {
  pagora::seitenZugaenglichMachen();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  pagora::zugangEinrichten();
  QApplication::setApplicationName(QStringLiteral("Pagora"));
  QApplication::setOrganizationName(QStringLiteral("Korvel"));
  // No display name: Qt would append it to every caption, and the captions are the texts as
  // the windows set them.
  QApplication::setDesktopFileName(QStringLiteral("pagora"));

  pagora::TfrmHaupt haupt(pagora::desktopDienste(), QCoreApplication::applicationDirPath());
  haupt.show();
  const QStringList argumente = QCoreApplication::arguments();
  haupt.ProgrammStart(argumente.size() > 1 ? argumente.at(1) : QString());
  return app.exec();
}

// pagorun: the viewer's entry.
#include <QApplication>
#include <QTextStream>

#include <cstdio>

#include "scheme_handler.h"
#include "viewer_sitzung.h"

int main(int argc, char** argv) {
  pagora::schemaRegistrieren();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The program ends when its main window closes or a report ends it, not with its last window.
  app.setQuitOnLastWindowClosed(false);

  pagora::ViewerSitzung sitzung(QCoreApplication::applicationFilePath());
  QStringList argumente = QCoreApplication::arguments();
  argumente.removeFirst();
  sitzung.ProgrammStart(argumente);
  if (sitzung.endet()) {
    return sitzung.exitCode();
  }
  // For automated checks of an output: print the first page's title and end.
  if (qEnvironmentVariableIsSet("PAGORUN_TITEL_AUSGEBEN")) {
    std::fputs(sitzung.hauptfenster()->dokumentTitel().toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
  }
  return app.exec();
}

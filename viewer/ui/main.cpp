// pagorun: the viewer's entry.
#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <utility>

#include "scheme_handler.h"
#include "signal_ende.h"
#include "verknuepfung.h"
#include "viewer_sitzung.h"

int main(int argc, char** argv) {
  pagora::schemaRegistrieren();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The program ends when its main window closes or a report ends it, not with its last window.
  app.setQuitOnLastWindowClosed(false);

  const QString programm = QCoreApplication::applicationFilePath();
  pagora::SitzungsOptionen optionen;
  // Only a bare viewer that opened a ".pgx" file asks; an executable output never does.
  optionen.assoziationPruefen = [programm] {
    pagora::AssoziationPruefen(pagora::DateiArt::Container, programm, QStringLiteral("Pagorun"),
                               pagora::VerknuepfungsOrte::desBenutzers());
  };
  pagora::ViewerSitzung sitzung(programm, std::move(optionen));
  pagora::SignalEnde signale;
  QObject::connect(&signale, &pagora::SignalEnde::signalEmpfangen, &sitzung,
                   &pagora::ViewerSitzung::signalEnde);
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

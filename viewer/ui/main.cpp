// pagorun: the viewer's entry.
#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>
#include <utility>

#include "grafik_wahl.h"
#include "scheme_handler.h"
#include "signal_ende.h"
#include "verknuepfung.h"
#include "viewer_sitzung.h"
#include "zugang.h"

int main(int argc, char** argv) {
  // The engine reports its GL settings on stderr at every start; stderr is for what goes wrong.
  // (QT_LOGGING_RULES still turns the report on.)
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  // A portable output's launcher runs this viewer from its runtime on the output's own file,
  // which then counts as the program file: the container, the captions, no association.
  const QByteArray ausgabe = qgetenv("PAGORUN_AUSGABE");
  const QByteArray ausgabeAb = qgetenv("PAGORUN_AUSGABE_AB");
  qunsetenv("PAGORUN_AUSGABE");
  qunsetenv("PAGORUN_AUSGABE_AB");
  if (!ausgabe.isEmpty() && !pagora::glImKindPruefen()) {
    // The host's GL drivers do not load beside the runtime's libraries: draw in software.
    pagora::softwareDarstellungEinstellen();
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
  }
  pagora::schemaRegistrieren();
  pagora::seitenZugaenglichMachen();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  pagora::zugangEinrichten();
  // The program ends when its main window closes or a report ends it, not with its last window.
  app.setQuitOnLastWindowClosed(false);

  const QString programm =
      ausgabe.isEmpty() ? QCoreApplication::applicationFilePath() : QFile::decodeName(ausgabe);
  pagora::SitzungsOptionen optionen;
  // The launcher knows where its container begins and spares the scan of its runtime archive.
  if (!ausgabe.isEmpty()) optionen.eigeneMarkeAb = ausgabeAb.toULongLong();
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

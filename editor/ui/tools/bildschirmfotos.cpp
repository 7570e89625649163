// Takes the README's screenshots on the offscreen platform: the editor's main window with the
// example project, the build window after building it, and the viewer showing the result.
// Usage: pagora_bildschirmfotos <example.pgj> <output folder>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>

#include <cstdio>
#include <functional>

#include "frm_erstellen.h"
#include "frm_haupt.h"
#include "frm_viewer.h"
#include "scheme_handler.h"
#include "seiten_suche.h"
#include "viewer_sitzung.h"
#include "vorschau.h"

namespace {

bool warten(const std::function<bool()>& bedingung, int ms) {
  QDeadlineTimer frist(ms);
  while (!bedingung()) {
    if (frist.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

// Lets pictures and layout settle after a load.
void ruhen(int ms) {
  QElapsedTimer uhr;
  uhr.start();
  while (uhr.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

bool speichern(QWidget* fenster, const QString& datei) {
  const QPixmap bild = fenster->grab();
  if (bild.isNull()) std::fprintf(stderr, "nothing to grab: %d x %d\n", fenster->width(), fenster->height());
  const bool ok = !bild.isNull() && bild.save(datei);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(datei));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pagora_bildschirmfotos <example.pgj> <output folder>\n");
    return 2;
  }
  // Settings of their own: the pictures show the editor as a first start does, in English.
  QTemporaryDir einstellungen;
  qputenv("XDG_CONFIG_HOME", einstellungen.path().toUtf8());
  pagora::schemaRegistrieren();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QString projekt = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QDir ziel(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
  QDir().mkpath(ziel.path());
  QTemporaryDir arbeit;

  pagora::EditorDienste dienste = pagora::desktopDienste();
  dienste.meldung = [](QWidget*, const pagora::EditorMeldungsBox& box) {
    std::fprintf(stderr, "%s\n", qPrintable(box.text));
    return QMessageBox::Yes;
  };
  pagora::TfrmHaupt haupt(dienste, QCoreApplication::applicationDirPath());
  haupt.resize(860, 620);
  haupt.show();
  if (!haupt.ProjektLaden(projekt)) return 1;
  QWebEnginePage* seite = haupt.HTML()->page();
  if (!warten([&] { return !seite->isLoading() && !seite->title().isEmpty(); }, 30000)) return 1;
  ruhen(1500);
  if (!speichern(&haupt, ziel.filePath(QStringLiteral("editor.png")))) return 1;

  const QString ausgabe = arbeit.filePath(QStringLiteral("example.pgx"));
  haupt.projekt().Projekt.Ausgabedatei = ausgabe.toStdString();
  haupt.projekt().Projekt.AusgabedateiArt = "1";
  pagora::TfrmErstellen* erstellen = haupt.ErstellenStarten();
  if (erstellen == nullptr || !warten([&] { return erstellen->fertig(); }, 60000)) return 1;
  ruhen(300);
  if (!speichern(erstellen, ziel.filePath(QStringLiteral("build.png")))) return 1;
  erstellen->close();

  pagora::ViewerSitzung sitzung(QCoreApplication::applicationDirPath() + QStringLiteral("/pagorun"));
  sitzung.ProgrammStart({ausgabe});
  pagora::TfrmViewer* viewer = sitzung.hauptfenster();
  if (viewer == nullptr || sitzung.endet()) return 1;
  if (!warten([&] { return viewer->isVisible() && !viewer->seite()->isLoading() && !viewer->seite()->title().isEmpty(); }, 30000)) {
    std::fprintf(stderr, "the viewer did not show the example (visible %d)\n", int(viewer->isVisible()));
    return 1;
  }
  ruhen(1500);
  if (!speichern(viewer, ziel.filePath(QStringLiteral("viewer.png")))) return 1;

  // The page search beside the viewer, having found a word of the page.
  viewer->menTextsuchenClick();
  pagora::SeitenSuche* suche = viewer->seitenSuche();
  suche->edText()->setText(QStringLiteral("the"));
  suche->weitersuchen();
  ruhen(1500);
  const QRect flaeche = viewer->frameGeometry() | suche->frameGeometry();
  QPixmap beide(flaeche.size());
  beide.fill(QColor(0x40, 0x40, 0x48));
  {
    QPainter maler(&beide);
    maler.drawPixmap(viewer->frameGeometry().topLeft() - flaeche.topLeft(), viewer->grab());
    maler.drawPixmap(suche->frameGeometry().topLeft() - flaeche.topLeft(), suche->grab());
  }
  const QString findBild = ziel.filePath(QStringLiteral("find.png"));
  if (!beide.save(findBild)) return 1;
  std::printf("wrote %s\n", qPrintable(findBild));
  suche->hide();

  // The same page in dark mode.
  viewer->menDunkelClick(true);
  ruhen(500);
  if (!warten([&] { return !viewer->seite()->isLoading(); }, 30000)) return 1;
  ruhen(1500);
  if (!speichern(viewer, ziel.filePath(QStringLiteral("dark.png")))) return 1;
  haupt.projekt().Projekt.Gespeichert = true;
  return 0;
}

// Takes the README's screenshots on the offscreen platform: the editor's main window with the
// example project, the build window after building it, the viewer showing the result, and the
// editor's main window, options dialog and wizard in German.
// Usage: pagora_bildschirmfotos <example.pgj> <output folder>
//        pagora_bildschirmfotos --site <container.pgx> <start page> <picture prefix>
// The second form shows a built site in the viewer and its start page in a plain web view of the
// same size, for comparing the two: <prefix>-viewer.png and <prefix>-browser.png.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

#include "frm_erstellen.h"
#include "frm_wizard.h"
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

// The viewer showing `container`, and a plain web view of `startseite` as large as the viewer's
// page view.
int siteVergleichen(const QString& container, const QString& startseite, const QString& praefix) {
  pagora::ViewerSitzung sitzung(QCoreApplication::applicationDirPath() + QStringLiteral("/pagorun"));
  sitzung.ProgrammStart({container});
  pagora::TfrmViewer* viewer = sitzung.hauptfenster();
  if (viewer == nullptr || sitzung.endet()) return 1;
  viewer->resize(1000, 760);
  if (!warten([&] { return viewer->isVisible() && !viewer->seite()->isLoading() && !viewer->seite()->title().isEmpty(); }, 30000)) {
    std::fprintf(stderr, "the viewer did not show %s\n", qPrintable(container));
    return 1;
  }
  ruhen(2500);
  if (!speichern(viewer, praefix + QStringLiteral("-viewer.png"))) return 1;
  QWebEngineView schlicht;
  schlicht.resize(viewer->seite()->contentsSize().isEmpty() ? QSize(1000, 700)
                                                             : viewer->findChild<QWebEngineView*>()->size());
  schlicht.load(QUrl::fromLocalFile(QFileInfo(startseite).absoluteFilePath()));
  schlicht.show();
  if (!warten([&] { return !schlicht.page()->isLoading() && !schlicht.title().isEmpty(); }, 30000)) return 1;
  ruhen(2500);
  return speichern(&schlicht, praefix + QStringLiteral("-browser.png")) ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 5 && QByteArray(argv[1]) == "--site") {
    pagora::schemaRegistrieren();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Absolute before the viewer starts, which may change the working folder.
    return siteVergleichen(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                           QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath(),
                           QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath());
  }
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
  viewer->hide();

  // The editor in German: the main window, the options dialog and the wizard.
  haupt.SpracheWaehlen(pagora::kSprachIndexDeutsch);
  haupt.NeuesProjekt();
  if (!haupt.ProjektLaden(projekt)) return 1;
  if (!warten([&] { return !seite->isLoading() && !seite->title().isEmpty(); }, 30000)) return 1;
  ruhen(1500);
  if (!speichern(&haupt, ziel.filePath(QStringLiteral("editor_de.png")))) return 1;
  bool ok = true;
  // A modal window is taken once its loop runs, then closed.
  const auto modalAufnehmen = [&](const QString& name, const std::function<void(QWidget*)>& vorher) {
    QTimer::singleShot(0, [&, name, vorher] {
      QWidget* fenster = QApplication::activeModalWidget();
      if (fenster == nullptr) {
        ok = false;
        return;
      }
      if (vorher) vorher(fenster);
      ruhen(800);
      ok = speichern(fenster, ziel.filePath(name)) && ok;
      if (auto* dialog = qobject_cast<QDialog*>(fenster)) dialog->reject();
    });
  };
  modalAufnehmen(QStringLiteral("options_de.png"), {});
  haupt.ProjektOptionenZeigen(pagora::OptionenSeite::tsFenster);
  modalAufnehmen(QStringLiteral("wizard_de.png"), [](QWidget* fenster) {
    // The page of the window's look: start page and output are those of the example.
    if (auto* wizard = qobject_cast<pagora::TfrmWizard*>(fenster)) {
      while (wizard->seite() < 4) wizard->btnVorwaertsClick();
    }
  });
  haupt.WizardZeigen();
  if (!ok) return 1;
  haupt.projekt().Projekt.Gespeichert = true;
  return 0;
}

// The full-text search as the reader sees it: in the real viewer window (in-process, offscreen
// without a display), from Enter in the search field until the panel's list has been painted
// with the last hit in it, beside the search engine's own run over the same container in the
// same process, in turns. Both get the same page list and the same number of worker threads;
// the window waits for events as it does in use (it does not spin), so that it takes the
// processor from the workers only for its own work.
//
// Usage: search_panel CONTAINER.pgx PHRASE [RUNS]   (RUNS defaults to 7; medians are printed)
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QEvent>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "frm_viewer.h"
#include "mitglied_speicher.h"
#include "scheme_handler.h"
#include "viewer_sitzung.h"
#include "volltext_lauf.h"
#include "zeit_messung.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search_panel CONTAINER.pgx PHRASE [RUNS]\n");
    return 2;
  }
  // Without a display the window runs offscreen; as root the web engine's sandbox cannot start.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  pagora::schemaRegistrieren();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  const QString container = QString::fromLocal8Bit(argv[1]);
  const QString phrase = QString::fromLocal8Bit(argv[2]);
  const int runden = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

  // A program file without a container of its own, so that the named container is opened.
  QTemporaryDir ordner;
  const QString programm = ordner.filePath(QStringLiteral("pagorun"));
  {
    QFile f(programm);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("a viewer without a container\n");
  }
  pagora::ViewerSitzung sitzung(programm);
  sitzung.ProgrammStart({container});
  if (sitzung.endet()) {
    std::fprintf(stderr, "the viewer did not open %s\n", argv[1]);
    return 1;
  }
  pagora::TfrmViewer* fenster = sitzung.hauptfenster();
  auto* liste = fenster->findChild<QListView*>(QStringLiteral("lbSuchergebnis"));
  auto* panel = fenster->findChild<QWidget*>(QStringLiteral("pnlSuchen"));
  auto* feld = panel != nullptr ? panel->findChild<QLineEdit*>() : nullptr;
  if (liste == nullptr || feld == nullptr) return 1;
  // Opens the panel and puts the phrase in; each search below is Enter in the field.
  fenster->volltextSuchen(phrase);
  while (fenster->sucheLaeuft()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  // The engine alone: the same run the window starts, handed out on this thread.
  const auto marke = pagora::markeSuchenBewacht(argv[1]);
  pagora::MitgliedSpeicher speicher(argv[1], *marke);
  speicher.VerzeichnisLesen();
  const std::size_t start = static_cast<std::size_t>(std::max(1, std::atoi(speicher.kopf().StartNummer.c_str())));
  const std::vector<pagora::SuchSeite> seiten = pagora::durchsuchbareSeiten(speicher, start);
  const unsigned faeden = std::max(1u, std::thread::hardware_concurrency());
  std::size_t motorTreffer = 0;
  const auto motor = [&] {
    pagora::VolltextSuchLauf lauf(
        seiten, [&](std::size_t n) { return speicher.DateiLaden(n); }, phrase, false, faeden, {});
    std::size_t n = 0;
    while (!lauf.fertig()) {
      lauf.warten();
      for (pagora::SuchFund& f : lauf.abholen()) n += f.treffer ? 1 : 0;
    }
    motorTreffer = n;
  };
  // The rows the list held when it was last painted.
  struct Maler : QObject {
    QListView* liste = nullptr;
    int gemalt = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) gemalt = liste->model()->rowCount();
      return QObject::eventFilter(o, e);
    }
  } maler;
  maler.liste = liste;
  liste->viewport()->installEventFilter(&maler);
  int panelTreffer = 0;
  bool gemaltAmEnde = true;
  const auto imPanel = [&] {
    maler.gemalt = -1;
    emit feld->returnPressed();
    // Until the search is over and the list has been painted (and so flushed: the paint and the
    // flush are one step of the event that the wait returns from) with every hit in it.
    QDeadlineTimer frist(30000);
    while ((fenster->sucheLaeuft() || maler.gemalt != liste->model()->rowCount()) && !frist.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    gemaltAmEnde = gemaltAmEnde && !frist.hasExpired();
    panelTreffer = liste->model()->rowCount();
  };
  // Warm the page cache and the web view once.
  motor();
  imPanel();
  const std::string lastVorher = pagora::bench::last();
  const auto [m, p] = pagora::bench::imWechsel(runden, motor, imPanel);
  std::printf("container %s, phrase \"%s\", pages %zu, threads %u, load %s before and %s after, medians of %d runs in turns\n",
              argv[1], argv[2], seiten.size(), faeden, lastVorher.c_str(), pagora::bench::last().c_str(), runden);
  std::printf("search engine             %8.3f s  %zu hits\n", m, motorTreffer);
  std::printf("search in the panel       %8.3f s  %d hits shown\n", p, panelTreffer);
  std::printf("panel ratio %.2f (panel / engine)\n", p / m);
  if (!gemaltAmEnde) std::printf("the list was not painted with every hit within 30 s\n");
  return static_cast<std::size_t>(panelTreffer) == motorTreffer && gemaltAmEnde ? 0 : 1;
}

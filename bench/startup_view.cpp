// The comparison side of the start-up benchmark: one web view, set up as the viewer's page view,
// loads a page from disk as a plain file URL, prints its title once it is loaded and shown, and ends.
#include <QApplication>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE.htm\n", argv[0]);
    return 2;
  }
  QWebEngineProfile profile;
  QWebEngineView view;
  auto* page = new QWebEnginePage(&profile, &view);
  page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  view.setPage(page);
  view.resize(640, 480);
  QObject::connect(page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
    view.show();
    std::printf("%s\n", page->title().toUtf8().constData());
    std::fflush(stdout);
    app.exit(ok ? 0 : 1);
  });
  page->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  return app.exec();
}

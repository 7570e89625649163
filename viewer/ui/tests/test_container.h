// Helpers of the viewer's window tests: containers built on the spot, a session, clicks into pages.
#pragma once

#include <QApplication>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "header.h"
#include "meldungen.h"
#include "viewer_sitzung.h"

namespace pagora::test {

// One member: its table name (upper case, as the builder stores it) and its file bytes.
struct TestMitglied {
  std::string name;
  std::string inhalt;
};

// A header as a new project writes it, but for a standard window of 640 x 480 (small enough for
// every test's screen): start member 2, English, every bar and
// function on, full-text search off, external links allowed, no passwords.
TKopfdaten testKopf();

// Sets the header field called `feld` (left-padded to its width).
void feldSetzen(TKopfdaten& kopf, const std::string& feld, const std::string& wert);

// Writes a container with `mitglieder` (member 1 first) to `ziel`; with `programm` the output
// is that program file with the container appended (an executable output).
void containerSchreiben(const std::filesystem::path& ziel, const std::vector<TestMitglied>& mitglieder,
                        const TKopfdaten& kopf = testKopf(), const std::filesystem::path& programm = {});

// The file offset at which member `n`'s archive starts, read from the container's table.
std::uint64_t mitgliedAnfang(const std::filesystem::path& container, std::size_t n);

// A 1 x 1 GIF picture.
std::string kleinesGif();

// A link the tests can hit: a block of 120 x 24 pixels at (x, y) of the page.
std::string linkAn(int x, int y, const std::string& href, const std::string& text);

// A page with `title` and `body`, margins off so link positions are exact.
std::string seite(const std::string& title, const std::string& body);

// One viewer run inside the test process: boxes are recorded, nothing blocks or leaves the
// process, and the program file is a file without a container.
class TestSitzung {
 public:
  // `anpassen` may change the run's options after the test's defaults are set. By default the
  // download window is cancelled (its file names recorded), the save dialog cancelled, and the
  // sound device records what it is asked ("open NAME", "again", "close").
  explicit TestSitzung(const QString& programmDatei,
                       const std::function<void(SitzungsOptionen&)>& anpassen = {});
  ~TestSitzung();

  void starten(const QStringList& argumente);
  ViewerSitzung& sitzung() { return *m_sitzung; }
  TfrmViewer* fenster() { return m_sitzung->hauptfenster(); }

  const QList<AngezeigteMeldung>& meldungen() const { return m_meldungen; }
  const QList<QUrl>& shellAufrufe() const { return m_shell; }
  const QList<int>& enden() const { return m_enden; }
  // The key lock's grabs in order: "greifen <objectName of the window>" or "loesen".
  const QStringList& tastatur() const { return m_tastatur; }
  // The file names the download window showed, in order.
  const QStringList& downloads() const { return m_downloads; }
  // What the sound device was asked, in order.
  const QStringList& klang() const { return m_klang; }
  // Reports one complete play of the current sound, as the device would.
  void klangZuEnde() { if (m_klangEnde) m_klangEnde(); }

  // Moves the mouse over the page view to (x, y) of the page.
  void zeigen(int x, int y);
  // Clicks the page view at (x, y) of the page.
  void klicken(int x, int y);
  // Waits until the view has loaded a page whose URL query is `query` and whose title is set.
  bool warteAufSeite(const QString& query, int timeoutMs = 15000);

 private:
  std::unique_ptr<ViewerSitzung> m_sitzung;
  QList<AngezeigteMeldung> m_meldungen;
  QList<QUrl> m_shell;
  QList<int> m_enden;
  QStringList m_tastatur;
  QStringList m_downloads;
  QStringList m_klang;
  std::function<void()> m_klangEnde;
};

// A folder of its own for each test, and a program file without a container in it.
struct TestOrdner {
  QTemporaryDir dir;
  std::filesystem::path pfad(const std::string& name) const {
    return std::filesystem::path(dir.path().toStdString()) / name;
  }
  QString programmDatei() const;
};

}  // namespace pagora::test

// Set-up before a viewer window test's application exists, as the viewer's own start does it:
// the scheme registered with its rules, so the pages get what they get in real runs.
namespace pagora::test {
void viewerTestVorbereiten();
}  // namespace pagora::test

#define PAGORA_VIEWER_TEST_MAIN(Klasse)     \
  int main(int argc, char** argv) {         \
    pagora::test::viewerTestVorbereiten();  \
    QApplication app(argc, argv);           \
    app.setQuitOnLastWindowClosed(false);   \
    Klasse test;                            \
    return QTest::qExec(&test, argc, argv); \
  }

// Helpers of the editor's window tests: a program folder, recorded desktop services, sites and
// project files made on the spot, clicks into the preview.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <memory>
#include <string>

#include "editor_dienste.h"
#include "frm_haupt.h"

namespace pagora::test {

// Points the settings and the association at a folder of their own, before QApplication exists,
// so that tests never touch the user's files.
void testUmgebungVorbereiten();

// One program start of the editor inside the test process.
class EditorLauf {
 public:
  // `mitViewer`: the program folder holds the viewer (a link to the real one); `mitHilfe`: and
  // the two help containers (small files; the editor only checks that they exist).
  explicit EditorLauf(bool mitViewer = true, bool mitHilfe = true);
  ~EditorLauf();

  TfrmHaupt& haupt() { return *m_haupt; }
  // A new main window over the same settings (as after a restart).
  void neuStarten();

  QString ordner() const { return m_dir.path(); }
  QString programmOrdner() const { return m_dir.path() + QStringLiteral("/bin"); }
  // A file in the test folder, written with `inhalt` (folders made as needed); its path.
  QString datei(const QString& name, const std::string& inhalt);

  // Answers that the next boxes get (Yes, No, ...); boxes without a queued answer get Ok / No.
  std::deque<QMessageBox::StandardButton> antworten;
  // Paths that the next file dialogs return (empty: cancelled).
  std::deque<QString> dateien;

  QList<EditorMeldungsBox> meldungen;
  QList<DateiDialog> dialoge;
  QList<QUrl> geoeffnet;
  QList<QStringList> gestartet;  // program, then its arguments
  QList<int> beendet;

  // A project file at `name` for a start page `start`, output `ausgabe` (kind `art`), with the
  // navigation bar shown and `logo`.
  QString projektSchreiben(const QString& name, const QString& start, const QString& ausgabe,
                           char art = kAusgabeContainer, const QString& logo = QStringLiteral("logo"));

 private:
  EditorDienste dienste();

  QTemporaryDir m_dir;
  std::unique_ptr<TfrmHaupt> m_haupt;
};

// A page with `title` and `body`, margins off so that link positions are exact.
std::string seite(const std::string& title, const std::string& body);
// A link block of 120 x 24 pixels at (x, y).
std::string linkAn(int x, int y, const std::string& href, const std::string& text);

// Clicks the preview at (x, y) of the page.
void vorschauKlicken(TfrmHaupt& haupt, int x, int y);
// Waits until the preview shows `datei` and has finished loading.
bool warteAufVorschau(TfrmHaupt& haupt, const QString& datei, int timeoutMs = 15000);

}  // namespace pagora::test

// Helpers of the editor's window tests.
#include "editor_test_hilfen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QWebEnginePage>

#include "header.h"
#include "projekt.h"
#include "vorschau.h"

namespace pagora::test {

namespace {

// A function-local static keeps the folder path for the whole process. It is filled by
// testUmgebungVorbereiten and does not depend on the order in which static objects are
// initialized.
QString& testOrdner() {
  static QString ordner;
  return ordner;
}

}  // namespace

void testUmgebungVorbereiten() {
  // The temporary folder is static, so it lives until the process ends. The XDG variables below
  // point into it for the entire run, and QTemporaryDir deletes the folder only when it is
  // destroyed.
  static QTemporaryDir dir;
  testOrdner() = dir.path();
  // Qt reads these XDG variables when it locates settings and data paths, so they must be set
  // before QApplication or any QSettings exists. That is why main calls this first.
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toUtf8());
}

// Prepares the run in a fixed order: it clears the settings, fills the program folder under "bin"
// with links and files, and only then builds the first main window.
EditorLauf::EditorLauf(bool mitViewer, bool mitHilfe) {
  // Each run starts with empty settings.
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).clear();
  // mkpath also creates the "bin" folder itself, which the links below need as their parent.
  QDir().mkpath(programmOrdner() + QStringLiteral("/Branding"));
  QFile::link(QStringLiteral(PAGORA_BIN "/Branding/qmark.gif"), programmOrdner() + QStringLiteral("/Branding/qmark.gif"));
  if (mitViewer) {
    QFile::link(QStringLiteral(PAGORA_BIN "/pagorun"), programmOrdner() + QStringLiteral("/pagorun"));
    QFile::link(QStringLiteral(PAGORA_BIN "/pagorun-front"), programmOrdner() + QStringLiteral("/pagorun-front"));
  }
  if (mitHilfe) {
    // Both help containers receive the same four bytes, and any existing file is truncated.
    for (const char* name : {"HELP.PGX", "HILFE.PGX"}) {
      QFile f(programmOrdner() + u'/' + QLatin1String(name));
      if (f.open(QIODevice::WriteOnly)) f.write("help");
    }
  }
  neuStarten();
}

EditorLauf::~EditorLauf() {
  // Flags the open project as saved before the window is torn down, so the teardown finds no
  // pending changes.
  if (m_haupt) m_haupt->projekt().Projekt.Gespeichert = true;
  m_haupt.reset();
}

// The old window is closed and destroyed before the new one is built, so two main windows never
// exist at once. The settings stay, because only the constructor clears them.
void EditorLauf::neuStarten() {
  if (m_haupt) {
    m_haupt->projekt().Projekt.Gespeichert = true;
    m_haupt->close();
  }
  m_haupt.reset();
  // Each new window gets fresh service callbacks bound to this EditorLauf, so the recorded lists
  // keep growing across restarts.
  m_haupt = std::make_unique<TfrmHaupt>(dienste(), programmOrdner());
}

// Every callback captures `this`. The window that holds the callbacks is a member that the
// destructor resets, so it never outlives the lists they write to.
EditorDienste EditorLauf::dienste() {
  EditorDienste d;
  d.meldung = [this](QWidget*, const EditorMeldungsBox& box) {
    meldungen.append(box);
    // Queued answers are used in order, one per box. Example: with {No, Yes}, the first box gets
    // No, the second Yes, and a third box falls back to the rule below.
    if (!antworten.empty()) {
      const auto antwort = antworten.front();
      antworten.pop_front();
      return antwort;
    }
    // The fallback is Ok when the box offers Ok and No otherwise. For example, a box with only Yes
    // and No gets No.
    return (box.knoepfe & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
  };
  d.dateiWaehlen = [this](QWidget*, const DateiDialog& dialog) {
    dialoge.append(dialog);
    // An empty queue returns an empty path, which the dialog's callers treat as cancelled.
    if (dateien.empty()) return QString();
    const QString pfad = dateien.front();
    dateien.pop_front();
    return pfad;
  };
  d.oeffnen = [this](const QUrl& url) {
    geoeffnet.append(url);
    return true;
  };
  d.starten = [this](const QString& programm, const QStringList& argumente) {
    gestartet.append(QStringList{programm} + argumente);
    return true;
  };
  // Help goes through its own service (one help window at a time); the tests record it alike.
  d.hilfeStarten = d.starten;
  d.beenden = [this](int code) { beendet.append(code); };
  return d;
}

// The name is relative to the run's folder, so "site/files/pack.zip" first creates "site/files".
// WriteOnly truncates any file that already exists.
QString EditorLauf::datei(const QString& name, const std::string& inhalt) {
  const QString pfad = m_dir.path() + u'/' + name;
  QDir().mkpath(QFileInfo(pfad).absolutePath());
  QFile f(pfad);
  if (f.open(QIODevice::WriteOnly)) f.write(inhalt.data(), static_cast<qint64>(inhalt.size()));
  return pfad;
}

QString EditorLauf::projektSchreiben(const QString& name, const QString& start, const QString& ausgabe,
                                     char art, const QString& logo) {
  OffenesProjekt p;
  // Starts from the editor's defaults for a new project and then overrides only the fields given.
  pagora::NeuesProjekt(p, stdPfad(programmOrdner()), 0);
  p.Projekt.Startdatei = stdPfad(start);
  p.Projekt.Ausgabedatei = stdPfad(ausgabe);
  p.Projekt.AusgabedateiArt = std::string(1, art);
  // The word "logo" keeps the default brand mark that NeuesProjekt set; any other value is taken
  // as a path.
  p.Projekt.LeistenBrandmarke = logo == QLatin1String("logo") ? p.Projekt.LeistenBrandmarke : stdPfad(logo);
  const QString pfad = m_dir.path() + u'/' + name;
  QDir().mkpath(QFileInfo(pfad).absolutePath());
  // Returns an empty string when saving fails, so a caller can check the result.
  if (!pagora::ProjektSpeichern(p, stdPfad(pfad))) return {};
  return pfad;
}

std::string seite(const std::string& title, const std::string& body) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY STYLE=\"margin:0\">" + body +
         "</BODY></HTML>";
}

// The link covers a fixed box. For example, linkAn(10, 50, ...) spans x 10 to 130 and y 50 to 74,
// so a click at (20, 55) lands on it.
std::string linkAn(int x, int y, const std::string& href, const std::string& text) {
  return "<A HREF=\"" + href + "\" STYLE=\"position:absolute;display:block;left:" + std::to_string(x) +
         "px;top:" + std::to_string(y) + "px;width:120px;height:24px\">" + text + "</A>";
}

// The point is mapped from view coordinates to window coordinates and sent to the top-level
// QWindow, so it takes the route of real input. Moving to a neighbouring pixel first makes the
// second move a real change of position before the click.
void vorschauKlicken(TfrmHaupt& haupt, int x, int y) {
  QWidget* ansicht = haupt.HTML();
  QWindow* fenster = haupt.windowHandle();
  const QPoint punkt = ansicht->mapTo(&haupt, QPoint(x, y));
  QTest::mouseMove(fenster, punkt + QPoint(1, 1));
  QTest::mouseMove(fenster, punkt);
  QTest::mouseClick(fenster, Qt::LeftButton, Qt::NoModifier, punkt);
}

// All three conditions must hold together. The fragment is dropped so "index.htm#top" still counts
// as index.htm, and the title check relies on every test page having one. Returns false when the
// timeout passes.
bool warteAufVorschau(TfrmHaupt& haupt, const QString& datei, int timeoutMs) {
  QWebEnginePage* page = haupt.HTML()->page();
  const QUrl ziel = QUrl::fromLocalFile(datei);
  return QTest::qWaitFor(
      [&] { return page->url().adjusted(QUrl::RemoveFragment) == ziel && !page->isLoading() && !page->title().isEmpty(); },
      timeoutMs);
}

}  // namespace pagora::test

// Build window tests: a complete build, the question before replacing, Cancel, failures that
// leave the editor running, closing during a build, Execute and the file list.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QProgressBar>
#include <QSettings>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "editor_test_hilfen.h"
#include "header.h"
#include "frm_datei_liste.h"
#include "frm_erstellen.h"
#include "zugang_pruefen.h"

using namespace pagora;
using namespace pagora::test;

namespace {

QString panelText(TfrmErstellen* f, const char* name) {
  return f->findChild<QLabel*>(QLatin1String(name))->text();
}

QPushButton* knopf(TfrmErstellen* f, const char* name) {
  return f->findChild<QPushButton*>(QLatin1String(name));
}

// A small site: a start page, a second page and a picture.
QString kleineSite(EditorLauf& lauf) {
  lauf.datei(QStringLiteral("site/two.htm"), seite("Two", "<P>two</P>"));
  lauf.datei(QStringLiteral("site/pic.gif"), "GIF89a");
  return lauf.datei(QStringLiteral("site/index.htm"),
                    seite("One", "<A HREF=\"two.htm\">two</A><IMG SRC=\"pic.gif\">"));
}

// A site whose build takes a while: a sound of incompressible bytes.
QString grosseSite(EditorLauf& lauf) {
  std::string laerm(48u << 20, '\0');
  QRandomGenerator zufall(7);
  zufall.fillRange(reinterpret_cast<quint32*>(laerm.data()), static_cast<qsizetype>(laerm.size() / 4));
  lauf.datei(QStringLiteral("big/noise.wav"), laerm);
  return lauf.datei(QStringLiteral("big/index.htm"), seite("Big", "<BGSOUND SRC=\"noise.wav\">"));
}

// Opens a project over `start` with output `ausgabe` in the main window.
void projektOeffnen(EditorLauf& lauf, const QString& start, const QString& ausgabe, char art = kAusgabeContainer) {
  const QString projekt = lauf.projektSchreiben(QStringLiteral("p.pgj"), start, ausgabe, art);
  QVERIFY(lauf.haupt().ProjektLaden(projekt));
}

// No file of the build is left in `ordner` but those in `erlaubt`.
QStringList dateienIn(const QString& ordner) {
  return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

class EditorErstellenTest : public QObject {
  Q_OBJECT

 private slots:
  void vollstaendigerBuild();
  void zeigtWasDraussenBleibt();
  void ausfuehrbareAusgabe();
  void fuerBildschirmleserUndTastatur();
  void fragtVorDemErsetzen();
  void abbruchSofortUndZweimal();
  void fehlerZeigtBerichtUndEditorLebt();
  void allgemeinerBerichtBehaeltDasProjekt();
  void ordnerVerschwindetWaehrendDesBuilds();
  void schliessenWaehrendDesBuilds();
  void unlesbareEingabeImBericht();
  void ausgabeUeberDemProjekt();
  void ausfuehrenOhneViewerOderAusgabe();
  void fensterMitBericht();
};

void EditorErstellenTest::vollstaendigerBuild() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/out/tour.pgx");
  QDir().mkpath(lauf.ordner() + QStringLiteral("/out"));
  projektOeffnen(lauf, start, ausgabe);
  h.knopf("sbErstellen")->click();
  TfrmErstellen* f = h.erstellenFenster();
  QVERIFY(f != nullptr);
  QVERIFY(!h.isEnabled());
  QCOMPARE(f->windowTitle(), QStringLiteral("Create output file..."));
  QCOMPARE(panelText(f, "pnlAusgabedatei"), ausgabe);
  QTRY_VERIFY2_WITH_TIMEOUT(f->fertig(), qPrintable(lauf.meldungen.isEmpty() ? QString() : lauf.meldungen.last().text), 30000);
  QCOMPARE(panelText(f, "pnlAktuelleDatei"), QStringLiteral("FINISHED !!!"));
  QCOMPARE(panelText(f, "pnlGroesse"), QStringLiteral("%1 KB").arg(QFileInfo(ausgabe).size() / 1024));
  QVERIFY(knopf(f, "sbAusfuehren")->isVisible());
  QVERIFY(knopf(f, "sbFertig")->isVisible());
  QVERIFY(!knopf(f, "sbAbbruch")->isVisible() && !knopf(f, "sbAbbruch")->isEnabled());
  QVERIFY(lauf.meldungen.isEmpty());
  QVERIFY(f->findChild<QPlainTextEdit*>(QStringLiteral("memAusserhalb"))->isHidden());
  QFile ergebnis(ausgabe);
  QVERIFY(ergebnis.open(QIODevice::ReadOnly));
  QCOMPARE(ergebnis.read(7), QByteArray("*M2E*2A"));
  QCOMPARE(dateienIn(lauf.ordner() + QStringLiteral("/out")), QStringList{QStringLiteral("tour.pgx")});

  // Ctrl+L: the members from the start page on, numbered as the viewer's pages.
  QString liste;
  QTimer::singleShot(0, [&liste] {
    auto* fenster = qobject_cast<TfrmDateiListe*>(QApplication::activeModalWidget());
    if (fenster == nullptr) return;
    liste = fenster->memDateiListe()->toPlainText();
    fenster->windowTitle() == QStringLiteral("Filelist") ? fenster->accept() : fenster->reject();
  });
  QKeyEvent strgL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier, QStringLiteral("l"));
  QApplication::sendEvent(f, &strgL);
  QCOMPARE(liste, QStringLiteral("1\t%1\n2\t%2\n3\t%3")
                      .arg(start, lauf.ordner() + QStringLiteral("/site/two.htm"), lauf.ordner() + QStringLiteral("/site/pic.gif")));

  // Execute: a container opens in the viewer beside the editor.
  knopf(f, "sbAusfuehren")->click();
  QCOMPARE(lauf.gestartet.size(), 1);
  QCOMPARE(lauf.gestartet[0], (QStringList{lauf.programmOrdner() + QStringLiteral("/pagorun"), ausgabe}));

  knopf(f, "sbFertig")->click();
  QTRY_VERIFY(h.erstellenFenster() == nullptr);
  QVERIFY(h.isEnabled());
}

// A picture whose type is not taken in and links to missing pages are listed once the build is
// finished, relative to the site's folder.
void EditorErstellenTest::zeigtWasDraussenBleibt() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  lauf.datei(QStringLiteral("site/img/map.png"), "PNG");
  const QString start = lauf.datei(
      QStringLiteral("site/index.htm"),
      seite("One", "<IMG SRC=\"img/map.png\"><A HREF=\"gone.htm\">a</A><A HREF=\"gone.htm\">b</A>"
                   "<A HREF=\"sub/lost.htm\">c</A><A HREF=\"https://pagora.example/\">web</A>"));
  const QString ausgabe = lauf.ordner() + QStringLiteral("/tour.pgx");
  projektOeffnen(lauf, start, ausgabe);
  h.knopf("sbErstellen")->click();
  TfrmErstellen* f = h.erstellenFenster();
  QVERIFY(f != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  auto* mem = f->findChild<QPlainTextEdit*>(QStringLiteral("memAusserhalb"));
  QVERIFY(mem->isVisible());
  QCOMPARE(mem->toPlainText(),
           QStringLiteral("Left outside the output, because their type is not taken in (add it to the project's "
                          "file types):\n"
                          "  .PNG: 1 file, img/map.png\n"
                          "References to missing files: 3, to 2 different files:\n"
                          "  gone.htm: 2 references, the first in index.htm\n"
                          "  sub/lost.htm: 1 reference, in index.htm"));
  // Closing the window offers the type that stayed outside; Yes ticks it for the next build.
  QVERIFY(lauf.meldungen.isEmpty());
  lauf.antworten = {QMessageBox::Yes};
  knopf(f, "sbFertig")->click();
  QTRY_VERIFY(h.erstellenFenster() == nullptr);
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("This site also uses PNG files, which are not taken in. Take them in?"));
  QVERIFY(h.projekt().Projekt.Dateitypen.ends_with("/1PNG"));
  QVERIFY(!h.projekt().Projekt.Gespeichert);
}

void EditorErstellenTest::ausfuehrbareAusgabe() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/tour");
  projektOeffnen(lauf, start, ausgabe, kAusgabeProgramm);
  TfrmErstellen* f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  // Ctrl+L before the build has finished does nothing (no window to answer would hang here).
  f->DateiListeZeigen();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  QVERIFY(QFileInfo(ausgabe).isExecutable());
  QCOMPARE(QFileInfo(ausgabe).size(), static_cast<qint64>(f->ergebnis()->groesseBytes));
  knopf(f, "sbAusfuehren")->click();
  QCOMPARE(lauf.gestartet.last(), QStringList{ausgabe});
  f->close();
  QTRY_VERIFY(h.isEnabled());
}

void EditorErstellenTest::fuerBildschirmleserUndTastatur() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  projektOeffnen(lauf, start, lauf.ordner() + QStringLiteral("/out.pgx"));
  const QStringList hauptMaengel = zugangsMaengel(&h);
  QVERIFY2(hauptMaengel.isEmpty(), qPrintable(hauptMaengel.join(QLatin1Char('\n'))));
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  // A dialog, named by its caption, with the visible focus on Cancel from the start.
  QAccessibleInterface* fenster = QAccessible::queryAccessibleInterface(f);
  QCOMPARE(fenster->role(), QAccessible::Dialog);
  QVERIFY(!fenster->text(QAccessible::Name).isEmpty());
  QTRY_VERIFY(f->testAttribute(Qt::WA_KeyboardFocusChange));
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  // "FINISHED !!!" is announced, not only shown.
  auto* ansage = f->findChild<QLabel*>(QStringLiteral("ansage"));
  QVERIFY(ansage != nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(ansage);
  QCOMPARE(a->role(), QAccessible::AlertMessage);
  QCOMPARE(a->text(QAccessible::Name), panelText(f, "pnlAktuelleDatei"));
  const QStringList maengel = zugangsMaengel(f);
  QVERIFY2(maengel.isEmpty(), qPrintable(maengel.join(QLatin1Char('\n'))));
  // Return on the focused Finished button closes the window, as Space does.
  QPushButton* fertig = knopf(f, "sbFertig");
  QVERIFY(fertig != nullptr && fertig->isVisible());
  QTest::keyClick(fertig, Qt::Key_Return);
  QTRY_VERIFY(f.isNull() || !f->isVisible());
  QTRY_VERIFY(h.isEnabled());
}

void EditorErstellenTest::fragtVorDemErsetzen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.datei(QStringLiteral("old.pgx"), "the old output");
  projektOeffnen(lauf, start, ausgabe);

  lauf.antworten = {QMessageBox::No};
  QVERIFY(h.ErstellenStarten() != nullptr);
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("File '%1' already exists.\nDo you want to overwrite the existing file ?").arg(ausgabe));
  QCOMPARE(lauf.meldungen[0].knoepfe, QMessageBox::Yes | QMessageBox::No);
  QTRY_VERIFY(h.erstellenFenster() == nullptr);
  QVERIFY(h.isEnabled());
  QFile alt(ausgabe);
  QVERIFY(alt.open(QIODevice::ReadOnly));
  QCOMPARE(alt.readAll(), QByteArray("the old output"));
  alt.close();

  lauf.antworten = {QMessageBox::Yes};
  TfrmErstellen* f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  QVERIFY(alt.open(QIODevice::ReadOnly));
  QCOMPARE(alt.read(7), QByteArray("*M2E*2A"));
  f->close();
}

void EditorErstellenTest::abbruchSofortUndZweimal() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = grosseSite(lauf);
  const QString ausgabe = lauf.datei(QStringLiteral("big/out.pgx"), "agreed to be replaced");
  projektOeffnen(lauf, start, ausgabe);
  const QStringList vorher = dateienIn(lauf.ordner() + QStringLiteral("/big"));
  lauf.antworten = {QMessageBox::Yes};
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f);
  knopf(f, "sbAbbruch")->click();
  knopf(f, "sbAbbruch")->click();
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 10000);
  QVERIFY(h.isEnabled());
  QCOMPARE(lauf.meldungen.size(), 1);  // only the question
  QCOMPARE(dateienIn(lauf.ordner() + QStringLiteral("/big")), vorher);
  QFile alt(ausgabe);
  QVERIFY(alt.open(QIODevice::ReadOnly));
  QCOMPARE(alt.readAll(), QByteArray("agreed to be replaced"));

  // Cancel while the build is busy with the large member ends it within a moment.
  QFile::remove(ausgabe);
  f = h.ErstellenStarten();
  QTest::qWait(100);
  QElapsedTimer uhr;
  uhr.start();
  knopf(f, "sbAbbruch")->click();
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 10000);
  QVERIFY2(uhr.elapsed() < 3000, qPrintable(QString::number(uhr.elapsed())));
  QVERIFY(!QFileInfo::exists(ausgabe));
  QCOMPARE(dateienIn(lauf.ordner() + QStringLiteral("/big")).size(), vorher.size() - 1);
  // The editor goes on: the next build finishes.
  f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 60000);
  f->close();
}

void EditorErstellenTest::fehlerZeigtBerichtUndEditorLebt() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  // The output's folder is a file: there is nothing to create, and writing fails.
  const QString datei = lauf.datei(QStringLiteral("no"), "a file");
  projektOeffnen(lauf, start, datei + QStringLiteral("/out.pgx"));
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 10000);
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].symbol, QMessageBox::Critical);
  QCOMPARE(lauf.meldungen[0].titel, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
  QVERIFY2(lauf.meldungen[0].text.startsWith(QStringLiteral("The output file could not be created.")),
           qPrintable(lauf.meldungen[0].text));
  // The report names the output it could not write.
  QVERIFY2(lauf.meldungen[0].text.endsWith(QStringLiteral("\nOutput file: ") + datei + QStringLiteral("/out.pgx")),
           qPrintable(lauf.meldungen[0].text));
  QVERIFY(lauf.beendet.isEmpty());
  QVERIFY(h.isEnabled());
  QVERIFY(QFileInfo(datei).isFile());

  // The editor is alive: a build into a good folder works.
  h.projekt().Projekt.Ausgabedatei = stdPfad(lauf.ordner() + QStringLiteral("/good.pgx"));
  f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  f->close();
}

// A build that fails with the general report (here: a window of special size whose width is
// blank, as a project file may hold it) reports and keeps the editor with every unsaved option.
void EditorErstellenTest::allgemeinerBerichtBehaeltDasProjekt() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/out.pgx");
  projektOeffnen(lauf, start, ausgabe);
  TKopfdaten& k = h.projekt().Kopfdaten;
  const auto setzen = [&k](std::string_view name, std::string_view wert) {
    for (const KopfFeld& feld : kKopfFelder) {
      if (feld.name == name) feldSetzen(k, feld, wert);
    }
  };
  setzen("FensterArt", "2");        // special size
  setzen("FensterBreite", "    ");  // blank
  setzen("LeistenStat", "1");       // an unsaved option beside it
  h.projekt().Projekt.Gespeichert = false;
  const TKopfdaten vorher = k;
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 10000);
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].symbol, QMessageBox::Critical);
  QVERIFY2(lauf.meldungen[0].text.contains(QStringLiteral("FensterBreite")), qPrintable(lauf.meldungen[0].text));
  QVERIFY(lauf.beendet.isEmpty());
  QVERIFY(h.isEnabled());
  QVERIFY(h.projekt().Kopfdaten == vorher);
  QVERIFY(!h.projekt().Projekt.Gespeichert);
  QVERIFY(!QFileInfo::exists(ausgabe));
}

void EditorErstellenTest::ordnerVerschwindetWaehrendDesBuilds() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = grosseSite(lauf);
  const QString ordner = lauf.ordner() + QStringLiteral("/vanishing");
  QDir().mkpath(ordner);
  projektOeffnen(lauf, start, ordner + QStringLiteral("/out.pgx"));
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QTest::qWait(50);
  QVERIFY(QDir(ordner).removeRecursively());
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 30000);
  QCOMPARE(lauf.meldungen.size(), 1);
  QVERIFY(lauf.meldungen[0].text.startsWith(QStringLiteral("The output file could not be created.")));
  QVERIFY(!QFileInfo::exists(ordner));
  QVERIFY(h.isEnabled());
}

void EditorErstellenTest::schliessenWaehrendDesBuilds() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = grosseSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/closing.pgx");
  projektOeffnen(lauf, start, ausgabe);
  h.GeaendertMarkieren();

  // Both questions come first; Cancel on the save question leaves the build running to its end.
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f != nullptr && f->laeuft());
  lauf.antworten = {QMessageBox::Yes, QMessageBox::Cancel};
  QVERIFY(!h.close());
  QCOMPARE(lauf.meldungen.size(), 2);
  QCOMPARE(lauf.meldungen[0].text, editorQText(170, 0));
  QCOMPARE(lauf.meldungen[1].text, editorQText(95, 0));
  QVERIFY(!h.isEnabled());
  QVERIFY(f != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 120000);
  QVERIFY(QFileInfo(ausgabe).isFile());
  f->close();
  QTRY_VERIFY(h.isEnabled());

  // "No" on the first question keeps the window and the build as they are.
  QVERIFY(QFile::remove(ausgabe));
  lauf.meldungen.clear();
  f = h.ErstellenStarten();
  QVERIFY(f != nullptr && f->laeuft());
  lauf.antworten = {QMessageBox::No};
  QVERIFY(!h.close());
  QCOMPARE(lauf.meldungen.size(), 1);
  QVERIFY(f != nullptr && f->laeuft());

  // Stopping and leaving without saving: the build stops at once and leaves nothing behind.
  lauf.antworten = {QMessageBox::Yes, QMessageBox::No};
  QElapsedTimer uhr;
  uhr.start();
  QVERIFY(h.close());
  QVERIFY(uhr.elapsed() < 3000);
  QTRY_VERIFY(f.isNull());
  QVERIFY(!QFileInfo::exists(ausgabe));
  QCOMPARE(dateienIn(lauf.ordner()).filter(QStringLiteral("closing")), QStringList());
}

// A linked file that cannot be read is named in the report, not only the output.
void EditorErstellenTest::unlesbareEingabeImBericht() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("bad/index.htm"), seite("Bad", "<IMG SRC=\"pic.gif\">"));
  const QString bild = lauf.ordner() + QStringLiteral("/bad/pic.gif");
  // Reading this process's memory at address 0 fails.
  QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), bild));
  const QString ausgabe = lauf.ordner() + QStringLiteral("/bad.pgx");
  projektOeffnen(lauf, start, ausgabe);
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull(), 30000);
  QCOMPARE(lauf.meldungen.size(), 1);
  const QString text = lauf.meldungen[0].text;
  // What failed is the input, not the output: the report does not blame the output.
  QCOMPARE(text, QStringLiteral("The input file '%1' could not be read: Input/output error\n\n"
                                "No output file was written.")
                     .arg(bild));
  QVERIFY(!QFileInfo::exists(ausgabe));
  QVERIFY(h.isEnabled());
}

// The output may not replace the open project file: the same report as pgx gives, no build.
void EditorErstellenTest::ausgabeUeberDemProjekt() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  const QString projekt = lauf.ordner() + QStringLiteral("/self.pgj");
  QVERIFY(h.ProjektLaden(lauf.projektSchreiben(QStringLiteral("self.pgj"), start, projekt)));
  const QByteArray vorher = [&] {
    QFile d(projekt);
    return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
  }();
  h.knopf("sbErstellen")->click();
  QVERIFY(h.erstellenFenster() == nullptr);
  QCOMPARE(lauf.meldungen.size(), 1);
  QVERIFY2(lauf.meldungen[0].text.endsWith(QStringLiteral("The output file would replace this input file: ") + projekt),
           qPrintable(lauf.meldungen[0].text));
  QFile d(projekt);
  QVERIFY(d.open(QIODevice::ReadOnly));
  QCOMPARE(d.readAll(), vorher);
  QVERIFY(h.isEnabled());
}

void EditorErstellenTest::ausfuehrenOhneViewerOderAusgabe() {
  EditorLauf lauf(false, false);
  TfrmHaupt& h = lauf.haupt();
  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/x.pgx");
  projektOeffnen(lauf, start, ausgabe);
  TfrmErstellen* f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  knopf(f, "sbAusfuehren")->click();
  QVERIFY(lauf.gestartet.isEmpty());
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].titel, QStringLiteral("Windows-standard"));
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("File 'pagorun' could not be found.\n\nThis file is necessary to run '.PGX' files."));
  f->close();

  // An executable output needs no viewer to run, but it must still be there.
  EditorLauf zweiter;
  const QString start2 = kleineSite(zweiter);
  const QString ausgabe2 = zweiter.ordner() + QStringLiteral("/prog");
  projektOeffnen(zweiter, start2, ausgabe2, kAusgabeProgramm);
  TfrmErstellen* g = zweiter.haupt().ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(g->fertig(), 30000);
  QVERIFY(QFile::remove(ausgabe2));
  knopf(g, "sbAusfuehren")->click();
  QCOMPARE(zweiter.meldungen.size(), 1);
  QCOMPARE(zweiter.meldungen[0].titel, QStringLiteral("File not found"));
  // The text says plainly that the output built a moment ago is gone.
  QCOMPARE(zweiter.meldungen[0].text,
           QStringLiteral("The output file '%1' is no longer there.\nPlease create it again.").arg(ausgabe2));
  g->close();

  // Without the viewer an executable output is not started at all.
  EditorLauf dritter(false, false);
  const QString start3 = kleineSite(dritter);
  projektOeffnen(dritter, start3, dritter.ordner() + QStringLiteral("/prog"), kAusgabeProgramm);
  QPointer<TfrmErstellen> d = dritter.haupt().ErstellenStarten();
  QTRY_VERIFY(d.isNull());
  QCOMPARE(dritter.meldungen.size(), 1);
  QVERIFY(dritter.meldungen[0].text.endsWith(QStringLiteral("/pagorun-front' could not be found.")));
  QVERIFY(!QFileInfo::exists(dritter.ordner() + QStringLiteral("/prog")));
  QVERIFY(dritter.haupt().isEnabled());
}

// The window can be resized and comes back at its size; a running build shows a busy bar and
// keeps Esc from closing; a finished one has a full bar, its report can be copied and saved,
// its folder opened, and Esc closes it.
void EditorErstellenTest::fensterMitBericht() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString gross = grosseSite(lauf);
  projektOeffnen(lauf, gross, lauf.ordner() + QStringLiteral("/big.pgx"));
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  auto* balken = f->findChild<QProgressBar*>(QStringLiteral("pbFortschritt"));
  QVERIFY(balken != nullptr);
  if (f->laeuft()) {
    QCOMPARE(balken->maximum(), 0);  // busy: the end is not known before
    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(!f.isNull() && f->isVisible());
  }
  QVERIFY(!knopf(f, "sbBerichtKopieren")->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(f.isNull() || !f->laeuft(), 60000);
  QVERIFY(!f.isNull());
  QVERIFY(f->fertig());
  f->close();
  QTRY_VERIFY(f.isNull());

  const QString start = kleineSite(lauf);
  const QString ausgabe = lauf.ordner() + QStringLiteral("/out/tour.pgx");
  QDir().mkpath(lauf.ordner() + QStringLiteral("/out"));
  projektOeffnen(lauf, start, ausgabe);
  f = h.ErstellenStarten();
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  balken = f->findChild<QProgressBar*>(QStringLiteral("pbFortschritt"));
  QCOMPARE(balken->value(), balken->maximum());
  QVERIFY(balken->maximum() > 0);
  for (const char* name : {"sbBerichtKopieren", "sbBerichtSpeichern", "sbOrdnerOeffnen"}) {
    QVERIFY2(knopf(f, name)->isVisible(), name);
  }
  const QString bericht = f->berichtText();
  QVERIFY2(bericht.startsWith(QStringLiteral("Output file: ") + ausgabe + u'\n'), qPrintable(bericht));
  QVERIFY(bericht.contains(QStringLiteral("Size of output file: ")));
  QVERIFY(bericht.contains(QStringLiteral("FINISHED !!!")));

  knopf(f, "sbBerichtKopieren")->click();
  QCOMPARE(QGuiApplication::clipboard()->text(), bericht);

  const QString berichtDatei = lauf.ordner() + QStringLiteral("/report.txt");
  lauf.dateien = {berichtDatei};
  knopf(f, "sbBerichtSpeichern")->click();
  QCOMPARE(lauf.dialoge.last().art, DateiDialog::Art::Speichern);
  QCOMPARE(lauf.dialoge.last().vorgabe, lauf.ordner() + QStringLiteral("/out/tour.txt"));
  QFile gespeichert(berichtDatei);
  QVERIFY(gespeichert.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(gespeichert.readAll()), bericht);
  // A report that cannot be written says why.
  lauf.dateien = {lauf.ordner() + QStringLiteral("/none/report.txt")};
  knopf(f, "sbBerichtSpeichern")->click();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, QStringLiteral("The report could not be saved to '%1': No such file or directory")
                                       .arg(lauf.ordner() + QStringLiteral("/none/report.txt")));

  knopf(f, "sbOrdnerOeffnen")->click();
  QCOMPARE(lauf.geoeffnet.last(), QUrl::fromLocalFile(lauf.ordner() + QStringLiteral("/out")));

  // Resized, closed with Esc, and the next build window comes back at that size.
  f->resize(720, 430);
  QTest::keyClick(f, Qt::Key_Escape);
  QTRY_VERIFY(f.isNull());
  QVERIFY(h.isEnabled());
  QVERIFY(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).contains(QStringLiteral("Erstellen/Geometrie")));
  lauf.antworten = {QMessageBox::Yes};
  f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  QCOMPARE(f->size(), QSize(720, 430));
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  f->close();
}

int main(int argc, char** argv) {
  testUmgebungVorbereiten();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  EditorErstellenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editor_erstellen_test.moc"


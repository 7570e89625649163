// Main window tests: command states, the build rule, the recent list, languages, help, closing
// and the command line, driving the real window on the offscreen platform.
#include <algorithm>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QTimer>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QLocale>

#include <csignal>
#include <functional>

#include "editor_test_hilfen.h"
#include "header.h"
#include "projekt.h"
#include "sammler.h"
#include "vorschau.h"
#include "verknuepfung.h"
#include "frm_erstellen.h"

using namespace pagora;
using namespace pagora::test;

namespace {

const char* const kProjektBefehle[] = {"menSpeichern", "menSpeichernUnter", "menFenster", "menLeisten",
                                       "menEinschraenkungen", "menSprache", "menPasswortschutz"};
const char* const kProjektKnoepfe[] = {"sbSpeichern", "sbOptionen", "sbStartseite"};

// True only if every listed action and tool button is enabled; once one is found disabled, &&
// skips the remaining isEnabled() calls. Each name must be an object name the window has, because
// the looked-up object is used directly.
bool projektBefehleAn(TfrmHaupt& h) {
  bool an = true;
  for (const char* name : kProjektBefehle) an = an && h.aktion(name)->isEnabled();
  for (const char* name : kProjektKnoepfe) an = an && h.knopf(name)->isEnabled();
  return an;
}

// Each entry must be disabled for this to be true. It is not the negation of projektBefehleAn: a
// window with some commands on and some off makes both helpers false, so a half-updated window
// fails either check.
bool projektBefehleAus(TfrmHaupt& h) {
  bool aus = true;
  for (const char* name : kProjektBefehle) aus = aus && !h.aktion(name)->isEnabled();
  for (const char* name : kProjektKnoepfe) aus = aus && !h.knopf(name)->isEnabled();
  return aus;
}

// Both lookups run before the result is combined, so each name is resolved even when the button is
// already off. The build counts as on only when the tool button and the menu item agree.
bool erstellenAn(TfrmHaupt& h) {
  const bool knopf = h.knopf("sbErstellen")->isEnabled();
  const bool menue = h.aktion("menErstellen")->isEnabled();
  return knopf && menue;
}

// Needs the button and the menu item both off. Like the project helpers, a mixed state makes both
// erstellenAn and erstellenAus false, which the build rule test relies on by checking each one.
bool erstellenAus(TfrmHaupt& h) {
  return !h.knopf("sbErstellen")->isEnabled() && !h.aktion("menErstellen")->isEnabled();
}

// Every caption the window shows: tool buttons, menus, menu items (recent entries are paths).
QStringList captions(TfrmHaupt& h) {
  // Each entry is "objectName=text", so lists taken in two languages can be compared entry by
  // entry and a failure names the object whose caption did not change.
  QStringList texte;
  // Only tool buttons named with the "sb" prefix count; the preview's back and forward buttons
  // carry that prefix too and are included.
  for (QToolButton* k : h.findChildren<QToolButton*>()) {
    if (k->objectName().startsWith(QLatin1String("sb"))) texte << k->objectName() + u'=' + k->text();
  }
  // Menus without a title are skipped. The '&' is removed from a copy of the title, so the menu
  // itself keeps its mnemonic.
  for (QMenu* m : h.findChildren<QMenu*>()) {
    // Mnemonics ("&P") are left aside: the texts are those of the table.
    if (!m->title().isEmpty()) texte << m->objectName() + u'=' + QString(m->title()).remove(u'&');
  }
  // Actions come after buttons and menus, so the list's order follows the child lookup and not the
  // screen layout; comparisons below use contains() and size(), not order.
  for (QAction* a : h.findChildren<QAction*>()) {
    // The web page's own actions (unnamed) are not the window's captions.
    if (a->isSeparator() || a->text().isEmpty() || a->menu() != nullptr || a->objectName().isEmpty()) continue;
    // Recent-project slots are skipped: their text is a path that stays the same in every
    // language, so spracheWechseltJedeCaption would fail on them when it demands that every
    // caption change.
    if (a->objectName().startsWith(QLatin1String("menProjektLaden"))) continue;
    texte << a->objectName() + u'=' + QString(a->text()).remove(u'&');
  }
  return texte;
}

// Runs `tun` on the modal dialog once it is up (polling, since exec() blocks the caller).
void beimModalenDialog(std::function<void(QWidget*)> tun) {
  // The timer has no parent and deletes itself through deleteLater once it has found the dialog.
  // It must be started before the call that opens the dialog, because exec() does not return until
  // the dialog closes and only the nested event loop then fires the timer.
  auto* uhr = new QTimer;
  uhr->setInterval(20);
  QObject::connect(uhr, &QTimer::timeout, [uhr, tun] {
    // A modal widget can be registered before it is shown; the visibility check waits for it to
    // appear, so tun never gets a dialog whose children are not yet laid out.
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible()) return;
    // The timer stops before tun runs, so the callback fires at most once even if tun spins an
    // event loop of its own.
    uhr->stop();
    uhr->deleteLater();
    tun(dialog);
  });
  uhr->start();
}

// The message of a project file that could not be loaded: the reason, then the file.
QString nichtGeladen(int text, const QString& datei, int sprache = 0) {
  // The expected text is the reason, a blank line, then text 200 with its "%s" replaced by the
  // file path. In German the result ends in "Datei: " followed by the path, as
  // kaputteDateiLaesstProjektOffen checks.
  return editorQText(text, sprache) + QStringLiteral("\n\n") + editorQText(200, sprache).replace(QStringLiteral("%s"), datei);
}

}  // namespace

// Each private slot is one test run by QTest::qExec in declaration order. Every slot builds its
// own EditorLauf, so windows, files and recorded messages do not leak from one test into the next.
class EditorHauptTest : public QObject {
  Q_OBJECT

 private slots:
  void befehleAmStart();
  void befehleLeereVorlage();
  void befehleLaden();
  void befehleFehlgeschlagenesLaden();
  void erstellRegel();
  void letzteProjekteReihenfolgeUndCaptions();
  void letzteProjekteDritterVonFuenf();
  void letzteProjekteBleibenGespeichert();
  void spracheWechseltJedeCaption();
  void spracheAusEinstellungen();
  void hilfe();
  void schliessenFragtNachSpeichern();
  void speichernUnterHaengtEndungAn();
  void startseiteWaehlen();
  void startseiteBietetTypenAn();
  void kommandozeile();
  void verschwundeneStartseite();
  void zuordnungPruefenDannSchreiben();
  void qtTexteFolgenDerSprache();
  void kommandozeileOrdner();
  void ablegen();
  void fensterUndZoomBleiben();
  void kaputteDateiLaesstProjektOffen();
  void ersetzenFragtZuerst();
  void abgelegteSeiteFragtNachTypen();
  void ausgabeVorschlagNurLesbarerOrdner();
  void hilfeFensterNurEinmal();
  void dateiDialogDatumInSprache();
  void vorschauKnoepfeUndAnsicht();
  void fehlenderAusgabeOrdner();
  void startseiteOhneSeitenEndung();
  void speichernUnterBeginntBeiDerStartseite();
  void captionsOhneAnwendungsnamen();
  void speichernUnterUeberEinerDatei();
};

// A fresh window with no project: every project command and the build are off, New and Open are
// on, back and forward have no history, and the title shows the untitled placeholder.
void EditorHauptTest::befehleAmStart() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  QVERIFY(projektBefehleAus(h));
  QVERIFY(erstellenAus(h));
  QVERIFY(h.knopf("sbNeu")->isEnabled());
  QVERIFY(h.knopf("sbOeffnen")->isEnabled());
  QVERIFY(h.aktion("menOeffnen")->isEnabled());
  QVERIFY(!h.aktion("menZurueck")->isEnabled());
  QVERIFY(!h.aktion("menVorwaerts")->isEnabled());
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - untitled"));
}

// A blank template enables the project commands but not the build, since the build rule needs a
// start and an output file. Gespeichert stays true: an unchanged template counts as saved and
// would not prompt on close.
void EditorHauptTest::befehleLeereVorlage() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.aktion("menAlsLeereVorlage")->trigger();
  QVERIFY(projektBefehleAn(h));
  // A blank project has neither start nor output file.
  QVERIFY(erstellenAus(h));
  QVERIFY(h.projekt().Projekt.Gespeichert);
  QVERIFY(lauf.meldungen.isEmpty());
}

// Opening through the tool button: the path queued in lauf.dateien answers the single file dialog
// the window shows. The filter lists both cases of the extension so upper-case project files are
// offered too.
void EditorHauptTest::befehleLaden() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  // The window is shown so the preview has a real view to load the start page into;
  // warteAufVorschau at the end depends on that.
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<P>Hello</P>"));
  // The project is written in its own folder p/, away from the site folder, with an absolute
  // output path in the run's folder.
  const QString projekt = lauf.projektSchreiben(QStringLiteral("p/tour.pgj"), start, lauf.ordner() + QStringLiteral("/out.pgx"));
  lauf.dateien.push_back(projekt);
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.dialoge.size(), 1);
  QCOMPARE(lauf.dialoge[0].filter, QStringLiteral("Pagora-Projects (*.pgj *.PGJ)"));
  QVERIFY(lauf.meldungen.isEmpty());
  QVERIFY(projektBefehleAn(h));
  QVERIFY(erstellenAn(h));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - tour.pgj"));
  // A successful load puts the project's path at the front of the recent list, newest first.
  QCOMPARE(h.letzteProjekte().eintraege().front(), stdPfad(projekt));
  QVERIFY(warteAufVorschau(h, start));
}

// A failed load after a good one: it reports one message, resets the project to untitled and turns
// the build off, while the project commands keep their state from the new project.
void EditorHauptTest::befehleFehlgeschlagenesLaden() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString gut = lauf.projektSchreiben(QStringLiteral("gut.pgj"), start, lauf.ordner() + QStringLiteral("/out.pgx"));
  // Content the loader must reject as not being a project.
  const QString kaputt = lauf.datei(QStringLiteral("kaputt.pgj"), "*PGJ*03   12 00000000not a body");
  QVERIFY(h.ProjektLaden(gut));
  QVERIFY(erstellenAn(h));
  // NeuesProjekt runs first, so the project commands are already on when the damaged file is
  // tried; the check below then shows the failed load does not switch them off.
  h.NeuesProjekt();
  QVERIFY(!h.ProjektLaden(kaputt));
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, nichtGeladen(kTextKeinProjekt, kaputt));
  QCOMPARE(lauf.meldungen[0].titel, QStringLiteral("Pagora"));
  // The project commands stay as they were; the build command is off; the project is reset.
  QVERIFY(projektBefehleAn(h));
  QVERIFY(erstellenAus(h));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - untitled"));
  QVERIFY(h.projekt().Projekt.Startdatei.empty());
  // Only the good project is on the recent list; a file that failed to load is never added.
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{1});

  // A failed load right at the start leaves the project commands off.
  EditorLauf frisch;
  QVERIFY(!frisch.haupt().ProjektLaden(kaputt));
  QVERIFY(projektBefehleAus(frisch.haupt()));
  QVERIFY(erstellenAus(frisch.haupt()));
}

// Build rule as the table states it: build is on exactly when there is a start file, an output
// file, and either a logo or LeistenNav "1". Example: row two has start and output but nav "0" and
// no logo, so the rule gives false; row three only changes nav to "1" and gives true.
void EditorHauptTest::erstellRegel() {
  struct Case {
    const char* name;
    bool start;
    bool ausgabe;
    const char* nav;  // LeistenNav
    bool logo;
    bool erwartet;
  };
  const Case cases[] = {
      {"everything set", true, true, "0", true, true},
      {"navigation bar shown, no logo", true, true, "0", false, false},
      {"navigation bar hidden, no logo", true, true, "1", false, true},
      {"no start file", false, true, "1", true, false},
      {"no output file", true, false, "0", true, false},
  };
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  for (const Case& c : cases) {
    // Each case starts from the defaults of pagora::NeuesProjekt, then changes only the fields
    // under test, so cases do not inherit one another's settings.
    OffenesProjekt p;
    pagora::NeuesProjekt(p, stdPfad(lauf.programmOrdner()), 0);
    p.Projekt.Startdatei = c.start ? stdPfad(start) : std::string();
    p.Projekt.Ausgabedatei = c.ausgabe ? stdPfad(lauf.ordner() + QStringLiteral("/out.pgx")) : std::string();
    // Clearing LeistenBrandmarke is how a case removes the logo.
    if (!c.logo) p.Projekt.LeistenBrandmarke.clear();
    // The header field is found by name in kKopfFelder and set through feldSetzen, the same path
    // the header data uses, rather than by writing a member directly.
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == "LeistenNav") feldSetzen(p.Kopfdaten, f, c.nav);
    }
    // Every case overwrites the same file; it is saved and loaded through the window so the rule
    // is checked as applied on load, not on an in-memory project.
    const std::string pfad = stdPfad(lauf.ordner() + QStringLiteral("/regel.pgj"));
    QVERIFY2(pagora::ProjektSpeichern(p, pfad).erfolg, c.name);
    // Resetting before each load keeps the previous case's project from affecting the enable
    // state.
    h.NeuesProjekt();
    QVERIFY2(h.ProjektLaden(qPfad(pfad)), c.name);
    // Both helpers are checked, so a case fails if the button and the menu item disagree.
    QVERIFY2(erstellenAn(h) == c.erwartet, c.name);
    QVERIFY2(erstellenAus(h) == !c.erwartet, c.name);
  }
}

void EditorHauptTest::letzteProjekteReihenfolgeUndCaptions() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  // Unused recent slots start hidden and without text.
  QVERIFY(!h.aktion("menProjektLaden1")->isVisible() && h.aktion("menProjektLaden1")->text().isEmpty());
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  // An empty output path is allowed here; only the recent list is under test.
  const QString kurz = lauf.projektSchreiben(QStringLiteral("Kurz.pgj"), start, QString());
  const QString tief = lauf.projektSchreiben(QStringLiteral("a/b/c/Tief.pgj"), start, QString());
  QVERIFY(h.ProjektLaden(kurz));
  QVERIFY(h.ProjektLaden(tief));
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{2});
  // The newest load is first: tief, then kurz.
  QCOMPARE(qPfad(h.letzteProjekte().eintraege()[0]), tief);
  QCOMPARE(qPfad(h.letzteProjekte().eintraege()[1]), kurz);
  // Up to the second "/", "..", then from the last "/": the real case stays.
  const QString ersterOrdner = tief.section(u'/', 0, 1) + u'/';
  // Numbered, with the number as the Alt letter.
  QCOMPARE(h.aktion("menProjektLaden1")->text(), QStringLiteral("&1 ") + ersterOrdner + QStringLiteral("../Tief.pgj"));
  // Only two projects are on the list, so slot 3 is either hidden or empty.
  QVERIFY(!h.aktion("menProjektLaden3")->isVisible() || h.aktion("menProjektLaden3")->text().isEmpty());
  struct Fall {
    const char* pfad;
    const char* menue;
  };
  const Fall faelle[] = {
      {"/p/x.pgj", "/p/x.pgj"},
      // Two folders: ".." would hide one and save nothing.
      {"/x/y/pg.pgj", "/x/y/pg.pgj"},
      {"/x/y/z/pg.pgj", "/x/../pg.pgj"},
      {"/home/ann/site/web/start.pgj", "/home/../start.pgj"},
  };
  // letzteProjekteMenueText is the same function the window uses, so these rows check the rule
  // without loading anything.
  for (const Fall& f : faelle) QCOMPARE(letzteProjekteMenueText(f.pfad), std::string(f.menue));
  // The menu item adds "&N " as the Alt letter and doubles each '&' in the path, so Qt shows a
  // literal ampersand instead of taking it as a mnemonic.
  QCOMPARE(letzteProjekteMenuePunkt(2, "/a&b/x.pgj"), std::string("&2 /a&&b/x.pgj"));
  const std::string kurzPfad = stdPfad(kurz);
  // Slot 2 holds kurz, the older of the two entries, built by the same item function.
  QCOMPARE(h.aktion("menProjektLaden2")->text(), qPfad(letzteProjekteMenuePunkt(2, kurzPfad)));

  // Paths that differ only in case are two projects.
  const QString gross = lauf.projektSchreiben(QStringLiteral("KURZ.pgj"), start, QString());
  // The list compares paths by exact string, so "KURZ.pgj" is a new entry and the list grows to
  // three.
  QVERIFY(h.ProjektLaden(gross));
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{3});
}

void EditorHauptTest::letzteProjekteDritterVonFuenf() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  QStringList projekte;
  // Each project is written and loaded in turn, so p5 ends up first and p1 last.
  for (int i = 1; i <= 5; ++i) {
    projekte << lauf.projektSchreiben(QStringLiteral("p%1.pgj").arg(i), start, QString());
    QVERIFY(h.ProjektLaden(projekte.last()));
  }
  // Most recent first: p5 p4 p3 p2 p1; the third entry is p3.
  QCOMPARE(h.aktion("menProjektLaden3")->text(), QString::fromStdString(letzteProjekteMenuePunkt(3, stdPfad(projekte[2]))));
  // Triggering slot 3 reloads p3 and moves it to the front; the others keep their order: p3 p5 p4
  // p2 p1, which is indices 2, 4, 3, 1, 0 of projekte.
  h.aktion("menProjektLaden3")->trigger();
  QVERIFY(lauf.meldungen.isEmpty());
  std::vector<std::string> erwartet;
  for (int i : {2, 4, 3, 1, 0}) erwartet.push_back(stdPfad(projekte[i]));
  QCOMPARE(h.letzteProjekte().eintraege(), erwartet);
  // All five slots are filled: each is visible or has text.
  for (int i = 1; i <= 5; ++i) {
    QVERIFY(h.aktion(QStringLiteral("menProjektLaden%1").arg(i).toLatin1().constData())->isVisible() ||
            !h.aktion(QStringLiteral("menProjektLaden%1").arg(i).toLatin1().constData())->text().isEmpty());
  }
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - p3.pgj"));
  // A sixth project pushes the oldest out.
  const QString sechs = lauf.projektSchreiben(QStringLiteral("p6.pgj"), start, QString());
  // The list holds at most five: loading p6 gives p6 p3 p5 p4 p2, so p1 drops out and p2
  // (projekte[1]) is last.
  QVERIFY(h.ProjektLaden(sechs));
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{5});
  QCOMPARE(h.letzteProjekte().eintraege().back(), stdPfad(projekte[1]));
}

void EditorHauptTest::letzteProjekteBleibenGespeichert() {
  EditorLauf lauf;
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString a = lauf.projektSchreiben(QStringLiteral("a.pgj"), start, QString());
  const QString b = lauf.projektSchreiben(QStringLiteral("b.pgj"), start, QString());
  QVERIFY(lauf.haupt().ProjektLaden(a));
  QVERIFY(lauf.haupt().ProjektLaden(b));
  // neuStarten replaces the window with a new one; the new window reads the list back in the same
  // newest-first order.
  lauf.neuStarten();
  QCOMPARE(lauf.haupt().letzteProjekte().eintraege(), (std::vector<std::string>{stdPfad(b), stdPfad(a)}));
  {
    // Values "1", "2" and "4": three entries in that order.
    QSettings s(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    s.setValue(QStringLiteral("2"), QStringLiteral("  /x/two.pgj "));
    s.setValue(QStringLiteral("4"), QStringLiteral("/x/four.pgj"));
  }
  lauf.haupt().projekt().Projekt.Gespeichert = true;
  // A window built directly reads the stored list in its constructor; no load is needed for the
  // entries to appear.
  TfrmHaupt zweiter(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(zweiter.letzteProjekte().eintraege(),
           (std::vector<std::string>{stdPfad(b), "/x/two.pgj", "/x/four.pgj"}));
}

void EditorHauptTest::spracheWechseltJedeCaption() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  // Captions are taken before any language change, so they are the English set.
  const QStringList englisch = captions(h);
  // More than 30 entries shows the helper found the window's objects and is not comparing two
  // near-empty lists.
  QVERIFY(englisch.size() > 30);
  QVERIFY(englisch.contains(QStringLiteral("sbErstellen=Create")));
  QVERIFY(englisch.contains(QStringLiteral("menSprache2_0=English")));
  QVERIFY(h.aktion("menSprache2_0")->isChecked());

  h.aktion("menSprache2_1")->trigger();
  // QTRY waits in case the switch is applied through the event loop rather than inside trigger().
  QTRY_COMPARE(h.sprachIndex(), 1);
  const QStringList deutsch = captions(h);
  // Same count, and no English entry found in the German list: with entries of the form name=text,
  // every caption changed its text and none was lost or added.
  QCOMPARE(deutsch.size(), englisch.size());
  for (const QString& e : englisch) {
    QVERIFY2(!deutsch.contains(e), qPrintable(e));
  }
  QVERIFY(deutsch.contains(QStringLiteral("sbErstellen=Erstellen")));
  QVERIFY(deutsch.contains(QStringLiteral("menUeberPagora=Über Pagora")));
  QVERIFY(h.aktion("menSprache2_1")->isChecked());
  QVERIFY(!h.aktion("menSprache2_0")->isChecked());
  // The chosen language is stored under "Language" by its name.
  QCOMPARE(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).value(QStringLiteral("Language")).toString(),
           QStringLiteral("Deutsch"));

  // Picking the ticked language writes nothing.
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).remove(QStringLiteral("Language"));
  h.aktion("menSprache2_1")->trigger();
  QTest::qWait(50);
  QVERIFY(!QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).contains(QStringLiteral("Language")));

  // A new project now gets the German viewer language.
  h.NeuesProjekt();
  QCOMPARE(h.projekt().Kopfdaten.SpracheAuswahl, std::string("01"));
}

void EditorHauptTest::spracheAusEinstellungen() {
  EditorLauf lauf;
  // The stored name is matched ignoring case and surrounding spaces: "deutsch " selects index 1,
  // and the button texts are German from construction on.
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).setValue(QStringLiteral("Language"), QStringLiteral("deutsch "));
  TfrmHaupt deutsch(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(deutsch.sprachIndex(), 1);
  QCOMPARE(deutsch.knopf("sbOeffnen")->text(), QStringLiteral("Öffnen"));
  // An unknown language name falls back to index 0.
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).setValue(QStringLiteral("Language"), QStringLiteral("Français"));
  TfrmHaupt anders(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(anders.sprachIndex(), 0);
  // Nothing is written back until a language is picked.
  QCOMPARE(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).value(QStringLiteral("Language")).toString(),
           QStringLiteral("Français"));
}

// Launches are recorded in lauf.gestartet as argument lists instead of being run: viewer program,
// help file, then the page argument.
void EditorHauptTest::hilfe() {
  {
    EditorLauf lauf;
    TfrmHaupt& h = lauf.haupt();
    h.aktion("menHilfe2")->trigger();
    QCOMPARE(lauf.gestartet.size(), 1);
    QCOMPARE(lauf.gestartet[0], (QStringList{lauf.programmOrdner() + QStringLiteral("/pagorun"),
                                             lauf.programmOrdner() + QStringLiteral("/HELP.PGX"),
                                             QStringLiteral("!1|2|3")}));
    // F1 reaches the window also while the preview has the keyboard.
    h.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h));
    h.HTML()->setFocus();
    // A web view hands its keyboard focus to an inner widget, its focus proxy; the key is sent
    // there when one exists, so the test presses F1 where the keyboard really is.
    QWidget* ansicht = h.HTML()->focusProxy() != nullptr ? h.HTML()->focusProxy() : h.HTML();
    QTest::keyClick(ansicht, Qt::Key_F1);
    QTRY_COMPARE(lauf.gestartet.size(), 2);
    QCOMPARE(lauf.gestartet[1].last(), QStringLiteral("!1|2|3"));
    // The F1 launch is dropped so the next call lands at index 1 again.
    lauf.gestartet.removeLast();
    // The page number replaces the last part of the argument and the anchor is added after "#":
    // page 23 with "laschefenster" gives "!1|2|23#laschefenster".
    h.HilfeAnzeigen(23, QStringLiteral("laschefenster"));
    QCOMPARE(lauf.gestartet[1].last(), QStringLiteral("!1|2|23#laschefenster"));
    // In German the help file changes, and hilfeSeite maps the wizard topic to page 26. An anchor
    // that already starts with "#" is not given a second one. mid(1) skips the program path, which
    // is already checked above.
    h.SpracheWaehlen(1);
    h.HilfeAnzeigen(h.hilfeSeite(hilfe::kWizard), QStringLiteral("#sprache"));
    QCOMPARE(lauf.gestartet[2].mid(1), (QStringList{lauf.programmOrdner() + QStringLiteral("/HILFE.PGX"),
                                                    QStringLiteral("!1|2|26#sprache")}));
    QVERIFY(lauf.meldungen.isEmpty());
  }
  {
    // In this run the viewer program is missing: nothing is launched and a single critical message
    // names the missing file.
    EditorLauf ohneViewer(false, true);
    ohneViewer.haupt().aktion("menHilfe2")->trigger();
    QVERIFY(ohneViewer.gestartet.isEmpty());
    QCOMPARE(ohneViewer.meldungen.size(), 1);
    QCOMPARE(ohneViewer.meldungen[0].text,
             QStringLiteral("File 'pagorun' could not be found.\n\nThis file is necessary to run the help file."));
    QCOMPARE(ohneViewer.meldungen[0].symbol, QMessageBox::Critical);
  }
  {
    // Here the help file is missing: still no launch, and the message has its own title and names
    // the file.
    EditorLauf ohneHilfe(true, false);
    ohneHilfe.haupt().aktion("menHilfe2")->trigger();
    QVERIFY(ohneHilfe.gestartet.isEmpty());
    QCOMPARE(ohneHilfe.meldungen.size(), 1);
    QCOMPARE(ohneHilfe.meldungen[0].titel, QStringLiteral("Help not available"));
    QVERIFY(ohneHilfe.meldungen[0].text.contains(QStringLiteral("HELP.PGX' could not be found.")));
  }
}

void EditorHauptTest::schliessenFragtNachSpeichern() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  // A blank project with a start file, marked changed, so closing has something to ask about.
  h.aktion("menAlsLeereVorlage")->trigger();
  h.projekt().Projekt.Startdatei = stdPfad(start);
  h.GeaendertMarkieren();

  // Cancel keeps the window open.
  lauf.antworten = {QMessageBox::Cancel};
  // close() returns false when the close is refused, and the window stays visible.
  QVERIFY(!h.close());
  QCOMPARE(lauf.meldungen.last().text, QStringLiteral("Do you want to save the current project ?"));
  QVERIFY(h.isVisible());

  // Yes on a project never saved shows the save dialog; cancelling it keeps the window open.
  lauf.antworten = {QMessageBox::Yes};
  QVERIFY(!h.close());
  QCOMPARE(lauf.dialoge.size(), 1);
  QCOMPARE(lauf.dialoge[0].art, DateiDialog::Art::Speichern);

  // Yes with a name saves and closes.
  lauf.antworten = {QMessageBox::Yes};
  // The queued name has no extension; ".pgj" is added, the file is written and the window closes.
  lauf.dateien = {lauf.ordner() + QStringLiteral("/gesichert")};
  QVERIFY(h.close());
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/gesichert.pgj")));
  // Saving puts the file at the front of the recent list, stored under key "1".
  QCOMPARE(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).value(QStringLiteral("1")).toString(),
           lauf.ordner() + QStringLiteral("/gesichert.pgj"));

  // No closes without saving.
  EditorLauf zweiter;
  zweiter.haupt().aktion("menAlsLeereVorlage")->trigger();
  zweiter.haupt().GeaendertMarkieren();
  zweiter.antworten = {QMessageBox::No};
  QVERIFY(zweiter.haupt().close());
  QVERIFY(zweiter.dialoge.isEmpty());
}

void EditorHauptTest::speichernUnterHaengtEndungAn() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.aktion("menAlsLeereVorlage")->trigger();
  // Two answers for two Save as calls. "ohne" has no extension and gets ".pgj"; "mit.txt" has one
  // and is kept as given.
  lauf.dateien = {lauf.ordner() + QStringLiteral("/ohne"), lauf.ordner() + QStringLiteral("/mit.txt")};
  h.aktion("menSpeichernUnter")->trigger();
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/ohne.pgj")));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - ohne.pgj"));
  h.aktion("menSpeichernUnter")->trigger();
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/mit.txt")));
  // The second dialog is offered the current project file as its default name.
  QCOMPARE(lauf.dialoge[1].vorgabe, lauf.ordner() + QStringLiteral("/ohne.pgj"));
  // Save writes to the project file without a dialog.
  h.knopf("sbSpeichern")->click();
  // Save writes to the known project file, so the number of dialogs stays two.
  QCOMPARE(lauf.dialoge.size(), 2);
  // A save that fails says so and changes nothing.
  lauf.dateien = {lauf.ordner() + QStringLiteral("/kein/ordner/x.pgj")};
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(kTextNichtGespeichert, 0));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - mit.txt"));
}

// Choosing the start page: a text file is refused and leaves the project unchanged and saved; an
// upper-case ".HTML" page is accepted, marks the project changed and is shown in the preview. The
// refusal's message is checked in startseiteOhneSeitenEndung.
void EditorHauptTest::startseiteWaehlen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/Index.HTML"), seite("Start", ""));
  const QString text = lauf.datei(QStringLiteral("site/notes.txt"), "text");
  h.aktion("menAlsLeereVorlage")->trigger();
  lauf.dateien = {text};
  h.knopf("sbStartseite")->click();
  QVERIFY(h.projekt().Projekt.Startdatei.empty());
  QVERIFY(h.projekt().Projekt.Gespeichert);
  lauf.dateien = {start};
  h.knopf("sbStartseite")->click();
  QCOMPARE(h.projekt().Projekt.Startdatei, stdPfad(start));
  QVERIFY(!h.projekt().Projekt.Gespeichert);
  QVERIFY(warteAufVorschau(h, start));
  // No output file yet: still no build.
  QVERIFY(erstellenAus(h));
}

// A site that uses PNG and CSS: choosing its start page asks once; Yes ticks both, No changes
// nothing; a site that needs nothing more is not asked about.
void EditorHauptTest::startseiteBietetTypenAn() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start =
      lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<link href=\"a.css\"><img src=\"b.png\">"));
  // c.png is reached only through the CSS file, while b.png is linked from the page; the question
  // names CSS and PNG in that order.
  lauf.datei(QStringLiteral("site/a.css"), "p{background:url(c.png)}");
  lauf.datei(QStringLiteral("site/b.png"), "png");
  lauf.datei(QStringLiteral("site/c.png"), "png");
  // A second site whose page refers only to a GIF; the test expects no question when it is chosen.
  const QString schlicht = lauf.datei(QStringLiteral("plain/index.htm"), seite("Plain", "<img src=\"x.gif\">"));
  h.aktion("menAlsLeereVorlage")->trigger();
  // Snapshot of the file types, so each answer's effect can be compared against it.
  const std::string vorher = h.projekt().Projekt.Dateitypen;

  // No: one question with Yes and No, and the file types stay as they were.
  lauf.antworten = {QMessageBox::No};
  lauf.dateien = {start};
  h.knopf("sbStartseite")->click();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("This site also uses CSS and PNG files, which are not taken in. Take them in?"));
  QCOMPARE(lauf.meldungen[0].knoepfe, QMessageBox::Yes | QMessageBox::No);
  QCOMPARE(h.projekt().Projekt.Dateitypen, vorher);

  lauf.antworten = {QMessageBox::Yes};
  lauf.dateien = {start};
  h.knopf("sbStartseite")->click();
  QCOMPARE(lauf.meldungen.size(), 2);
  // Yes adds "/1CSS/1PNG" to Dateitypen, in the same order as the question, and EndungenFestlegen
  // then lists ".CSS" among the extensions taken in.
  QCOMPARE(h.projekt().Projekt.Dateitypen, vorher + "/1CSS/1PNG");
  const std::vector<std::string> endungen = EndungenFestlegen(h.projekt().Projekt.Dateitypen);
  QVERIFY(std::find(endungen.begin(), endungen.end(), ".CSS") != endungen.end());

  // Taken in now, so not asked again; a site without other types is not asked about either.
  lauf.dateien = {start};
  h.knopf("sbStartseite")->click();
  lauf.dateien = {schlicht};
  h.knopf("sbStartseite")->click();
  QCOMPARE(lauf.meldungen.size(), 2);
}

void EditorHauptTest::kommandozeile() {
  EditorLauf lauf;
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("tour.pgj"), start, lauf.ordner() + QStringLiteral("/t.pgx"));
  // A project path given at start loads like Open: the title and the front of the recent list
  // follow it.
  lauf.haupt().ProgrammStart(projekt);
  QCOMPARE(lauf.haupt().windowTitle(), QStringLiteral("Pagora - tour.pgj"));
  QCOMPARE(qPfad(lauf.haupt().letzteProjekte().eintraege().front()), projekt);

  // A name of no file is ignored without a message; a damaged project gives message 33.
  EditorLauf zweiter;
  // A path to no file at all gives no message and changes nothing.
  zweiter.haupt().ProgrammStart(zweiter.ordner() + QStringLiteral("/nothing.pgj"));
  QVERIFY(zweiter.meldungen.isEmpty());
  // Three different damaged contents, each written over the same file before its start call; each
  // call gives exactly one message.
  for (const std::string& inhalt : {std::string("*PGJ*03"), std::string("garbage"), std::string("*PGJ*03 99999 00000000x")}) {
    zweiter.haupt().ProgrammStart(zweiter.datei(QStringLiteral("kaputt.pgj"), inhalt));
  }
  QCOMPARE(zweiter.meldungen.size(), 3);
  for (const EditorMeldungsBox& m : zweiter.meldungen) QVERIFY(m.text.startsWith(editorQText(kTextKeinProjekt, 0)));
  // Damaged files at start leave the project commands off, as with no project.
  QVERIFY(projektBefehleAus(zweiter.haupt()));

  // A project whose paths are relative counts them from its own folder.
  EditorLauf beispiel;
  // The example project in the source tree stores relative paths; they are resolved against the
  // project file's own folder, giving the absolute start page checked next.
  QVERIFY(beispiel.haupt().ProjektLaden(QStringLiteral(PAGORA_SOURCE_DIR "/examples/example.pgj")));
  QCOMPARE(beispiel.haupt().projekt().Projekt.Startdatei, std::string(PAGORA_SOURCE_DIR "/examples/site/index.htm"));
  QVERIFY(erstellenAn(beispiel.haupt()));
}

void EditorHauptTest::verschwundeneStartseite() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("tour.pgj"), start, lauf.ordner() + QStringLiteral("/t.pgx"));
  // The start page is removed after the project is written, so the load itself still succeeds.
  QFile::remove(start);
  QVERIFY(h.ProjektLaden(projekt));
  // The build is enabled because the rule checks that the paths are set, not that the files exist.
  QVERIFY(erstellenAn(h));
  // The preview loads asynchronously; with the page gone it ends on something other than a local
  // file.
  QTRY_VERIFY(!h.HTML()->page()->url().isLocalFile());
  // The build click gives one warning and opens no build window; the main window is not left
  // disabled.
  h.knopf("sbErstellen")->click();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(20, 0));
  QCOMPARE(lauf.meldungen[0].symbol, QMessageBox::Warning);
  QVERIFY(h.erstellenFenster() == nullptr);
  QVERIFY(h.isEnabled());
}

void EditorHauptTest::zuordnungPruefenDannSchreiben() {
  // The start writes the project association through the writer the viewer uses too, into the
  // test's XDG folders: the entry under the installed name, the program quoted for the desktop.
  EditorLauf lauf;
  // A start with an empty argument still writes the file association.
  lauf.haupt().ProgrammStart(QString());
  // The locations come from the XDG variables prepared for the test, so the real user folders are
  // not touched.
  const QString daten = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString konfig = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  QFile eintrag(daten + QStringLiteral("/applications/pagora.desktop"));
  QVERIFY(eintrag.open(QIODevice::ReadOnly));
  const QByteArray inhalt = eintrag.readAll();
  // Newlines on both sides make the check match a whole line; the program is quoted as
  // desktopBefehl does for the running test binary.
  QVERIFY2(inhalt.contains("\nExec=" + desktopBefehl(QCoreApplication::applicationFilePath()).toUtf8() + "\n"),
           inhalt.constData());
  QVERIFY(inhalt.contains("\nMimeType=application/x-pagora-project;\n"));
  QFile liste(konfig + QStringLiteral("/mimeapps.list"));
  QVERIFY(liste.open(QIODevice::ReadOnly));
  // The project type's default is the desktop entry written above.
  QVERIFY(liste.readAll().contains("\napplication/x-pagora-project=pagora.desktop;\n"));
  // Only one entry is written; no separate one for the project type.
  QVERIFY(!QFile::exists(daten + QStringLiteral("/applications/pagora-project.desktop")));
}

// After Language -> German, Qt's own words are German too: box buttons, file dialogs, key names.
void EditorHauptTest::qtTexteFolgenDerSprache() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  // A new message box is built on each call, so its button texts come from the translator active
  // at that moment.
  const auto knopfText = [](QMessageBox::StandardButton k) {
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return box.button(k)->text().remove(u'&');
  };
  const auto dialogLabels = [] {
    QFileDialog dialog;
    // The non-native dialog is forced so Qt's own labels exist as children that can be looked up
    // by name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texte;
    for (const char* name : {"lookInLabel", "fileNameLabel"}) {
      auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
      // A missing label yields an empty string, so the comparison fails with readable output
      // instead of a null dereference.
      texte << (label ? label->text().remove(u'&') : QString());
    }
    return texte;
  };
  QCOMPARE(knopfText(QMessageBox::Yes), QStringLiteral("Yes"));
  QCOMPARE(dialogLabels(), (QStringList{QStringLiteral("Look in:"), QStringLiteral("File name:")}));

  // Choosing German must also switch the texts Qt supplies itself, not only the editor's own.
  h.SpracheWaehlen(kSprachIndexDeutsch);
  QCOMPARE(knopfText(QMessageBox::Yes), QStringLiteral("Ja"));
  QCOMPARE(knopfText(QMessageBox::No), QStringLiteral("Nein"));
  QCOMPARE(knopfText(QMessageBox::Cancel), QStringLiteral("Abbrechen"));
  QCOMPARE(dialogLabels(), (QStringList{QStringLiteral("Suchen in:"), QStringLiteral("Dateiname:")}));
  // NativeText uses the translated key names, so Ctrl becomes "Strg".
  QCOMPARE(h.aktion("menOeffnen")->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+O"));

  // Back to English, live, as the editor's own texts switch.
  h.SpracheWaehlen(kSprachIndexEnglisch);
  QCOMPARE(knopfText(QMessageBox::Yes), QStringLiteral("Yes"));
  QCOMPARE(h.aktion("menOeffnen")->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+O"));
}

// Only a regular file on the command line is a project: a folder is ignored without a box.
void EditorHauptTest::kommandozeileOrdner() {
  EditorLauf lauf;
  // A folder whose name ends in ".pgj": only a regular file counts as a project, whatever its
  // name.
  const QString ordner = lauf.ordner() + QStringLiteral("/ein.pgj");
  QVERIFY(QDir().mkpath(ordner));
  lauf.haupt().ProgrammStart(ordner);
  QVERIFY(lauf.meldungen.isEmpty());
  QCOMPARE(lauf.haupt().windowTitle(), QStringLiteral("Pagora - untitled"));
  QVERIFY(projektBefehleAus(lauf.haupt()));
}

// Drops: a project file opens (after the save question), an HTML page and a folder holding
// index.html become the start page of a new project.
void EditorHauptTest::ablegen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<P>Hello</P>"));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("p/tour.pgj"), start, lauf.ordner() + QStringLiteral("/out.pgx"));
  // Enter and drop events are sent synchronously, so the stack QMimeData outlives both. Returns
  // true only when the window accepted both; a target that refuses the enter event fails even if
  // the drop goes through.
  const auto fallenLassen = [&](QWidget* ziel, const QString& pfad) {
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(pfad)});
    const QPoint mitte = ziel->rect().center();
    QDragEnterEvent betreten(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &betreten);
    QDropEvent ablage(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ziel, &ablage);
    return betreten.isAccepted() && ablage.isAccepted();
  };

  // A project file dropped on the window opens it; no question, since nothing was changed before.
  QVERIFY(fallenLassen(&h, projekt));
  QTRY_COMPARE(h.windowTitle(), QStringLiteral("Pagora - tour.pgj"));
  QVERIFY(lauf.meldungen.isEmpty());

  // An HTML page dropped onto the preview: the changed project is asked about first.
  h.GeaendertMarkieren();
  const QString seite2 = lauf.datei(QStringLiteral("other/Page.HTML"), seite("Other", "<P>Other</P>"));
  lauf.antworten = {QMessageBox::No};
  // The drop targets the preview, which must pass dropped pages on like the window does.
  QVERIFY(fallenLassen(h.HTML(), seite2));
  QTRY_COMPARE(h.projekt().Projekt.Startdatei, stdPfad(seite2));
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(95, 0));
  // The new project is untitled and already changed; its output is proposed beside the page as the
  // page's path without extension, so "other/Page.HTML" gives "other/Page".
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - *untitled"));
  QCOMPARE(h.projekt().Projekt.Ausgabedatei, stdPfad(lauf.ordner() + QStringLiteral("/other/Page")));
  QVERIFY(projektBefehleAn(h));
  QVERIFY(!h.projekt().Projekt.Gespeichert);
  QVERIFY(warteAufVorschau(h, seite2));

  // A folder holding index.html; Cancel on the question keeps the project as it is.
  const QString index = lauf.datei(QStringLiteral("folder/index.html"), seite("Folder", "<P>Folder</P>"));
  // Cancel stops the replacement after the question; the short wait lets any deferred handling
  // finish before the start page is checked unchanged.
  lauf.meldungen.clear();
  lauf.antworten = {QMessageBox::Cancel};
  QVERIFY(fallenLassen(&h, lauf.ordner() + QStringLiteral("/folder")));
  QTRY_COMPARE(lauf.meldungen.size(), 1);
  QTest::qWait(50);
  QCOMPARE(h.projekt().Projekt.Startdatei, stdPfad(seite2));
  // With No the folder's index.html becomes the start page.
  lauf.antworten = {QMessageBox::No};
  QVERIFY(fallenLassen(&h, lauf.ordner() + QStringLiteral("/folder")));
  QTRY_COMPARE(h.projekt().Projekt.Startdatei, stdPfad(index));

  // A folder without a start page and a file of another type change nothing.
  h.projekt().Projekt.Gespeichert = true;
  lauf.meldungen.clear();
  lauf.datei(QStringLiteral("empty/readme.txt"), "text");
  QVERIFY(!h.dateienAblegen({QUrl::fromLocalFile(lauf.ordner() + QStringLiteral("/empty"))}));
  QVERIFY(!h.dateienAblegen({QUrl::fromLocalFile(lauf.ordner() + QStringLiteral("/empty/readme.txt"))}));
  QCOMPARE(h.projekt().Projekt.Startdatei, stdPfad(index));
  QVERIFY(lauf.meldungen.isEmpty());
}

// Size, position and the preview's zoom are written at close and read at the next start.
void EditorHauptTest::fensterUndZoomBleiben() {
  EditorLauf lauf;
  lauf.haupt().show();
  // The window is shown first so the geometry applies to a real window; the zoom is set on the
  // preview directly.
  lauf.haupt().setGeometry(QRect(QPoint(70, 60), QSize(811, 577)));
  lauf.haupt().HTML()->setZoomFactor(1.5);
  const QRect vorher = lauf.haupt().geometry();
  // The restart closes the old window, which writes geometry and zoom to the settings keys checked
  // next.
  lauf.neuStarten();
  QSettings s(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
  QVERIFY(s.contains(QStringLiteral("Fenster/Geometrie")));
  QCOMPARE(s.value(QStringLiteral("Vorschau/Zoom")).toDouble(), 1.5);
  lauf.haupt().show();
  // Size and position are compared separately, so a failure shows which of the two was not
  // restored.
  QCOMPARE(lauf.haupt().geometry().size(), vorher.size());
  QCOMPARE(lauf.haupt().geometry().topLeft(), vorher.topLeft());
  QCOMPARE(lauf.haupt().HTML()->zoomFactor(), 1.5);
}

// A file that is no project, opened over an open project, says which file it is and leaves the
// open project open: its caption, commands, recent list and preview stay.
void EditorHauptTest::kaputteDateiLaesstProjektOffen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<P>Hello</P>"));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("tour.pgj"), start, lauf.ordner() + QStringLiteral("/o.pgx"));
  QVERIFY(h.ProjektLaden(projekt));
  QVERIFY(warteAufVorschau(h, start));
  // Full copy of the open project; after each failure its Projekt and Kopfdaten must compare
  // equal.
  const OffenesProjekt vorher = h.projekt();
  const QString kaputt = lauf.datei(QStringLiteral("kaputt.pgj"), "garbage");
  // Content the loader reports with the newer-version text, as the second case expects.
  const QString neuer = lauf.datei(QStringLiteral("neuer.pgj"), "*PGJ*09    0 00000001");
  const QString fehlt = lauf.ordner() + QStringLiteral("/fehlt.pgj");
  struct Fall {
    QString datei;
    int text;
  };
  // For each file: one message naming it, and the open project, title, commands, build and recent
  // list all as before.
  for (const Fall& f : {Fall{kaputt, kTextKeinProjekt}, Fall{neuer, kTextNeuereVersion}}) {
    lauf.meldungen.clear();
    lauf.dateien = {f.datei};
    h.knopf("sbOeffnen")->click();
    QCOMPARE(lauf.meldungen.size(), 1);
    QCOMPARE(lauf.meldungen[0].text, nichtGeladen(f.text, f.datei));
    QCOMPARE(lauf.meldungen[0].titel, QStringLiteral("Pagora"));
    QVERIFY(h.projekt().Projekt == vorher.Projekt && h.projekt().Kopfdaten == vorher.Kopfdaten);
    QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - tour.pgj"));
    QVERIFY(projektBefehleAn(h));
    QVERIFY(erstellenAn(h));
    QCOMPARE(h.letzteProjekte().eintraege(), std::vector<std::string>{stdPfad(projekt)});
  }
  // A recent entry whose file has gone: named, and the open project stays.
  h.LetzteProjekteAktualisieren(stdPfad(fehlt));
  lauf.meldungen.clear();
  h.aktion("menProjektLaden1")->trigger();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, nichtGeladen(kTextNichtVorhanden, fehlt));
  QCOMPARE(h.projekt().Projekt.Startdatei, vorher.Projekt.Startdatei);
  // The wait gives the preview time to reload; it must still show the original start page.
  QTest::qWait(100);
  QCOMPARE(h.HTML()->url(), QUrl::fromLocalFile(start));
  // German names the file in German.
  h.SpracheWaehlen(kSprachIndexDeutsch);
  lauf.meldungen.clear();
  lauf.dateien = {kaputt};
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.meldungen[0].text, nichtGeladen(kTextKeinProjekt, kaputt, kSprachIndexDeutsch));
  QVERIFY(lauf.meldungen[0].text.endsWith(QStringLiteral("Datei: ") + kaputt));
}

// Every action that replaces the open project asks about its unsaved changes first, as closing
// does, and Cancel leaves everything as it was: project, caption, recent list, no dialog opened.
void EditorHauptTest::ersetzenFragtZuerst() {
  struct Fall {
    const char* name;
    // Each case gets the run, the window, a loadable other project and a damaged file, and takes
    // the step that would replace the open project.
    std::function<void(EditorLauf&, TfrmHaupt&, const QString& anderes, const QString& kaputt)> tun;
  };
  const Fall faelle[] = {
      {"New (Ctrl+N, OK)",
       [](EditorLauf&, TfrmHaupt& h, const QString&, const QString&) {
         // Armed before the trigger, since a modal dialog would block it; OK is clicked so this
         // route reaches the step that replaces the project.
         beimModalenDialog([](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("sbOK"))->click(); });
         h.aktion("aktNeu")->trigger();
       }},
      {"New blank template", [](EditorLauf&, TfrmHaupt& h, const QString&, const QString&) {
         h.aktion("menAlsLeereVorlage")->trigger();
       }},
      {"Open", [](EditorLauf& lauf, TfrmHaupt& h, const QString& anderes, const QString&) {
         lauf.dateien = {anderes};
         h.knopf("sbOeffnen")->click();
       }},
      {"recent project", [](EditorLauf&, TfrmHaupt& h, const QString&, const QString&) {
         // Slot 2 is the other project, loaded before tour.pgj.
         h.aktion("menProjektLaden2")->trigger();
       }},
      {"damaged file", [](EditorLauf& lauf, TfrmHaupt& h, const QString&, const QString& kaputt) {
         lauf.dateien = {kaputt};
         h.aktion("menOeffnen")->trigger();
       }},
  };
  for (const Fall& fall : faelle) {
    // A fresh run per case, so each starts from the same loaded and changed project.
    EditorLauf lauf;
    TfrmHaupt& h = lauf.haupt();
    h.show();
    const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
    const QString anderes = lauf.projektSchreiben(QStringLiteral("other.pgj"), start, lauf.ordner() + QStringLiteral("/x.pgx"));
    const QString projekt = lauf.projektSchreiben(QStringLiteral("tour.pgj"), start, lauf.ordner() + QStringLiteral("/o.pgx"));
    const QString kaputt = lauf.datei(QStringLiteral("kaputt.pgj"), "garbage");
    // Loading other, then tour, gives the recent list tour, other.
    QVERIFY(h.ProjektLaden(anderes));
    QVERIFY(h.ProjektLaden(projekt));
    // The author changes the output path.
    h.projekt().Projekt.Ausgabedatei = stdPfad(lauf.ordner() + QStringLiteral("/changed.pgx"));
    h.GeaendertMarkieren();
    // The "*" in the title marks unsaved changes.
    QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - *tour.pgj"));
    const OffenesProjekt vorher = h.projekt();
    const std::vector<std::string> letzte = h.letzteProjekte().eintraege();

    // One queued Cancel answers the save question in every case.
    lauf.antworten = {QMessageBox::Cancel};
    fall.tun(lauf, h, anderes, kaputt);
    // QTRY waits until any modal dialog, such as New's, has closed.
    QTRY_VERIFY2(QApplication::activeModalWidget() == nullptr, fall.name);
    QVERIFY2(lauf.meldungen.size() == 1, fall.name);
    // Every route asks with the same text and three buttons.
    QCOMPARE(lauf.meldungen[0].text, editorQText(95, 0));
    QCOMPARE(lauf.meldungen[0].knoepfe, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // After Cancel the project, title, recent list and commands must all be as they were before
    // the step.
    QVERIFY2(h.projekt().Projekt == vorher.Projekt && h.projekt().Kopfdaten == vorher.Kopfdaten, fall.name);
    QVERIFY2(h.windowTitle() == QStringLiteral("Pagora - *tour.pgj"), fall.name);
    QVERIFY2(h.letzteProjekte().eintraege() == letzte, fall.name);
    QVERIFY2(projektBefehleAn(h) && erstellenAn(h), fall.name);
  }

  // No goes on without saving: Open replaces the project.
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString anderes = lauf.projektSchreiben(QStringLiteral("other.pgj"), start, lauf.ordner() + QStringLiteral("/x.pgx"));
  h.aktion("menAlsLeereVorlage")->trigger();
  h.GeaendertMarkieren();
  // No skips saving; the queued path answers the Open dialog.
  lauf.antworten = {QMessageBox::No};
  lauf.dateien = {anderes};
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - other.pgj"));
  // Yes saves first (a blank project through the save dialog), then opens.
  h.aktion("menAlsLeereVorlage")->trigger();
  h.GeaendertMarkieren();
  lauf.antworten = {QMessageBox::Yes};
  // The Open dialog comes first and takes `anderes`; then the question, and Yes opens the save
  // dialog, which takes saved.pgj. Two messages in all, counting the one from the No step.
  lauf.dateien = {anderes, lauf.ordner() + QStringLiteral("/saved.pgj")};
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.meldungen.size(), 2);
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/saved.pgj")));
  QVERIFY(h.projekt().Projekt.Gespeichert);
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - other.pgj"));
}

// A dropped page asks about the types its site uses at once, before anything is built; the
// command line takes a page or a folder as a drop does.
void EditorHauptTest::abgelegteSeiteFragtNachTypen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start =
      lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<link href=\"a.css\"><img src=\"b.png\">"));
  lauf.datei(QStringLiteral("site/a.css"), "p{color:red}");
  lauf.datei(QStringLiteral("site/b.png"), "png");
  const std::string vorher = h.projekt().Projekt.Dateitypen;
  lauf.antworten = {QMessageBox::Yes};
  // The page is dropped directly through dateienAblegen; the types question comes at once.
  QVERIFY(h.dateienAblegen({QUrl::fromLocalFile(start)}));
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("This site also uses CSS and PNG files, which are not taken in. Take them in?"));
  // No build window is opened by the drop; the question comes before anything is built.
  QVERIFY(h.erstellenFenster() == nullptr);
  QCOMPARE(h.projekt().Projekt.Dateitypen, vorher + "/1CSS/1PNG");
  QCOMPARE(h.projekt().Projekt.Startdatei, stdPfad(start));

  // The command line: a page, then a folder holding index.htm; the question comes the same way.
  EditorLauf seite1;
  // No keeps the types as they were but still sets the page as start page.
  seite1.antworten = {QMessageBox::No};
  seite1.haupt().ProgrammStart(start);
  QCOMPARE(seite1.haupt().projekt().Projekt.Startdatei, stdPfad(start));
  QCOMPARE(seite1.meldungen.size(), 1);
  QCOMPARE(seite1.meldungen[0].knoepfe, QMessageBox::Yes | QMessageBox::No);
  QVERIFY(projektBefehleAn(seite1.haupt()));
  EditorLauf ordner;
  // This run reuses the first run's files: the site folder holds index.htm, which becomes the
  // start page.
  ordner.haupt().ProgrammStart(lauf.ordner() + QStringLiteral("/site"));
  QCOMPARE(ordner.haupt().projekt().Projekt.Startdatei, stdPfad(start));
  // A folder without a start page and a file of another kind stay ignored without a message.
  EditorLauf leer;
  leer.datei(QStringLiteral("leer/notes.txt"), "text");
  leer.haupt().ProgrammStart(leer.ordner() + QStringLiteral("/leer"));
  QVERIFY(leer.meldungen.isEmpty());
  QVERIFY(leer.haupt().projekt().Projekt.Startdatei.empty());
}

// A start page in a folder the author cannot write to gets its output proposed in the projects
// folder (the last folder used, else home); Save as starts there too. A writable folder keeps
// the output beside the page.
void EditorHauptTest::ausgabeVorschlagNurLesbarerOrdner() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("readonly/Handbuch.html"), seite("Manual", ""));
  const QString ordner = lauf.ordner() + QStringLiteral("/readonly");
  // Read and execute bits for everyone, no write bits: the folder is readable but not writable.
  const QFileDevice::Permissions lesen = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  QVERIFY(QFile::setPermissions(ordner, lesen));
  QVERIFY(h.dateienAblegen({QUrl::fromLocalFile(start)}));
  // No projects folder is known yet, so the output goes to home, named after the page without
  // extension.
  QCOMPARE(h.projekt().Projekt.Ausgabedatei, stdPfad(QDir::homePath() + QStringLiteral("/Handbuch")));
  h.aktion("menSpeichernUnter")->trigger();
  // Save as and Open start in the same proposed folder.
  QCOMPARE(lauf.dialoge.last().ordner, QDir::homePath());
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.dialoge.last().ordner, QDir::homePath());

  // Once a project was saved in a folder, that folder is the projects folder.
  QDir().mkpath(lauf.ordner() + QStringLiteral("/projekte"));
  lauf.dateien = {lauf.ordner() + QStringLiteral("/projekte/handbuch.pgj")};
  h.aktion("menSpeichernUnter")->trigger();
  QVERIFY(h.projekt().Projekt.Gespeichert);
  QVERIFY(h.dateienAblegen({QUrl::fromLocalFile(start)}));
  QCOMPARE(h.projekt().Projekt.Ausgabedatei, stdPfad(lauf.ordner() + QStringLiteral("/projekte/Handbuch")));
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.dialoge.last().ordner, lauf.ordner() + QStringLiteral("/projekte"));

  // Writable again: beside the page.
  QVERIFY(QFile::setPermissions(ordner, lesen | QFileDevice::WriteOwner));
  h.projekt().Projekt.Gespeichert = true;
  QVERIFY(h.dateienAblegen({QUrl::fromLocalFile(start)}));
  QCOMPARE(h.projekt().Projekt.Ausgabedatei, stdPfad(ordner + QStringLiteral("/Handbuch")));
  // No message came from any of these steps.
  QVERIFY(lauf.meldungen.isEmpty());
}

// F1 again replaces the help window the editor started: one help viewer runs at a time.
void EditorHauptTest::hilfeFensterNurEinmal() {
  // A harmless long-running program stands in as viewer, so the test can watch processes in /proc.
  const QString programm = QStringLiteral("/bin/sleep");
  qint64 pid = 0;
  // hilfeNeuStarten starts the program and stores its process id in pid.
  QVERIFY(hilfeNeuStarten(pid, programm, {QStringLiteral("30")}));
  const qint64 erster = pid;
  QVERIFY(erster > 0);
  QVERIFY(QFileInfo::exists(QStringLiteral("/proc/%1").arg(erster)));
  // The second start replaces the first: pid changes and the first process ends.
  QVERIFY(hilfeNeuStarten(pid, programm, {QStringLiteral("31")}));
  QVERIFY(pid != erster);
  const auto laeuft = [](qint64 p) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
    // A process counts as running only when its stat file opens and its state, the field after the
    // parenthesised name, is not zombie.
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
  };
  // QTRY allows the first process time to end after the replacement.
  QTRY_VERIFY(!laeuft(erster));
  QVERIFY(laeuft(pid));
  ::kill(static_cast<pid_t>(pid), SIGTERM);

}

// The file dialog's dates follow the editor's language, not the system's locale.
void EditorHauptTest::dateiDialogDatumInSprache() {
  EditorLauf lauf;
  const QString datei = lauf.datei(QStringLiteral("dlg/a.pgj"), "x");
  // A fixed modification time, so the dialog's date column has a known value to format.
  const QDateTime zeit(QDate(2026, 12, 14), QTime(22, 4));
  {
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
  }
  // Run for both languages on the same file.
  for (const int sprache : {kSprachIndexDeutsch, kSprachIndexEnglisch}) {
    lauf.haupt().SpracheWaehlen(sprache);
    QFileDialog fd;
    DateiDialog dialog;
    dialog.ordner = lauf.ordner() + QStringLiteral("/dlg");
    // dateiDialogEinrichten prepares the dialog as the editor does, including the locale of its
    // dates.
    dateiDialogEinrichten(fd, dialog);
    auto* proxy = fd.proxyModel();
    QVERIFY(proxy != nullptr);
    auto* dateien = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    QVERIFY(dateien != nullptr);
    // German must use the German locale; English falls back to the system locale.
    const QLocale erwartet = sprache == kSprachIndexDeutsch ? QLocale(QLocale::German, QLocale::Germany) : QLocale::system();
    // Column 3 of QFileSystemModel is the modification date; QTRY waits, since the model fills in
    // the background.
    QTRY_COMPARE(proxy->data(proxy->mapFromSource(dateien->index(datei, 3))).toString(),
                 erwartet.toString(zeit, QLocale::ShortFormat));
  }
  // Shows the German short format puts the day before the month, so the German comparison in the
  // loop differs from most other formats.
  QVERIFY(QLocale(QLocale::German, QLocale::Germany).toString(zeit, QLocale::ShortFormat).startsWith(QStringLiteral("14.12.")));
}

// Back and forward as buttons beside the preview and as Alt+Left / Alt+Right in the View menu,
// with the zoom.
void EditorHauptTest::vorschauKnoepfeUndAnsicht() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  QMenu* ansicht = h.findChild<QMenu*>(QStringLiteral("menAnsicht"));
  QVERIFY(ansicht != nullptr);
  QCOMPARE(QString(ansicht->title()).remove(u'&'), QStringLiteral("View"));
  QStringList punkte;
  // Each item is "name=shortcut", in menu order.
  for (QAction* a : ansicht->actions()) {
    if (!a->isSeparator()) punkte << a->objectName() + u'=' + a->shortcut().toString();
  }
  QCOMPARE(punkte, (QStringList{QStringLiteral("menZurueck=Alt+Left"), QStringLiteral("menVorwaerts=Alt+Right"),
                                QStringLiteral("aktZoomGroesser=Ctrl++"), QStringLiteral("aktZoomKleiner=Ctrl+-"),
                                QStringLiteral("aktZoomNormal=Ctrl+0")}));
  auto* zurueck = h.findChild<QToolButton*>(QStringLiteral("sbVorschauZurueck"));
  auto* vorwaerts = h.findChild<QToolButton*>(QStringLiteral("sbVorschauVorwaerts"));
  QVERIFY(zurueck != nullptr && vorwaerts != nullptr);
  // The preview buttons share the menu actions, so they share their enabled state: back is off
  // with no history.
  QCOMPARE(zurueck->defaultAction(), h.aktion("menZurueck"));
  QCOMPARE(vorwaerts->defaultAction(), h.aktion("menVorwaerts"));
  QVERIFY(!zurueck->isEnabled());
  h.aktion("aktZoomGroesser")->trigger();
  // Zoom in raises the factor by at least one step above 1; normal resets it to exactly 1.0.
  QVERIFY(h.HTML()->zoomFactor() > 1.05);
  h.aktion("aktZoomNormal")->trigger();
  QCOMPARE(h.HTML()->zoomFactor(), 1.0);
  // German must change the menu title and the action texts too.
  h.SpracheWaehlen(kSprachIndexDeutsch);
  QCOMPARE(QString(ansicht->title()).remove(u'&'), QStringLiteral("Ansicht"));
  QCOMPARE(QString(h.aktion("aktZoomGroesser")->text()).remove(u'&'), QStringLiteral("Vergrößern"));
}

// An output folder that does not exist is offered to be created before a build: No builds
// nothing, Yes creates it.
void EditorHauptTest::fehlenderAusgabeOrdner() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString ordner = lauf.ordner() + QStringLiteral("/neu/tief");
  QVERIFY(h.ProjektLaden(lauf.projektSchreiben(QStringLiteral("p.pgj"), start, ordner + QStringLiteral("/o.pgx"))));
  lauf.antworten = {QMessageBox::No};
  // ErstellenStarten returns the build window, or null when nothing is built. No: one question
  // with the path, no folder created, the main window stays enabled.
  QVERIFY(h.ErstellenStarten() == nullptr);
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, QStringLiteral("The folder '%1' does not exist.\nDo you want to create it ?").arg(ordner));
  QCOMPARE(lauf.meldungen[0].knoepfe, QMessageBox::Yes | QMessageBox::No);
  QVERIFY(!QFileInfo::exists(ordner));
  QVERIFY(h.isEnabled());
  lauf.antworten = {QMessageBox::Yes};
  // A QPointer, so a build window deleted on close reads as null rather than dangling.
  QPointer<TfrmErstellen> f = h.ErstellenStarten();
  QVERIFY(f != nullptr);
  // Yes creates the nested folders before the build runs.
  QVERIFY(QFileInfo(ordner).isDir());
  // The build may take time; up to 30 seconds are allowed.
  QTRY_VERIFY_WITH_TIMEOUT(f->fertig(), 30000);
  f->close();
  QVERIFY(QFileInfo::exists(ordner + QStringLiteral("/o.pgx")));
}

// A start page that is not a page is refused with the reason.
void EditorHauptTest::startseiteOhneSeitenEndung() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.aktion("menAlsLeereVorlage")->trigger();
  // The text file answers the start-page dialog.
  lauf.dateien.push_back(lauf.datei(QStringLiteral("site/notes.txt"), "text"));
  h.knopf("sbStartseite")->click();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text,
           QStringLiteral("'notes.txt' is not an HTML page.\nThe start page must end in .htm, .html, .shtm or .shtml."));
  QVERIFY(h.projekt().Projekt.Startdatei.empty());
}

// Save as of a project never saved starts beside its start page, else in the last folder used.
void EditorHauptTest::speichernUnterBeginntBeiDerStartseite() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.aktion("menAlsLeereVorlage")->trigger();
  // A blank project with no start page: the dialog starts in home, since no folder was used yet.
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.dialoge.size(), 1);
  QCOMPARE(lauf.dialoge[0].ordner, QDir::homePath());
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  // Once a start page is set, the dialog starts in its folder.
  h.projekt().Projekt.Startdatei = stdPfad(start);
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.dialoge[1].ordner, lauf.ordner() + QStringLiteral("/site"));
  // Loading from keep/ makes it the last folder used; after NeuesProjekt clears the start page,
  // Save as starts there.
  QVERIFY(h.ProjektLaden(lauf.projektSchreiben(QStringLiteral("keep/p.pgj"), start, lauf.ordner() + QStringLiteral("/o.pgx"))));
  h.NeuesProjekt();
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.dialoge[2].ordner, lauf.ordner() + QStringLiteral("/keep"));
}

// Captions are exactly the texts: Qt adds no application name to them.
void EditorHauptTest::captionsOhneAnwendungsnamen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  // The platform window's title must equal the widget title exactly, with nothing appended.
  QCOMPARE(h.windowHandle()->title(), QStringLiteral("Pagora - untitled"));
  for (QToolButton* k : h.findChildren<QToolButton*>()) {
    // Each tool button's tool tip repeats its caption exactly.
    if (k->objectName().startsWith(QLatin1String("sb"))) QCOMPARE(k->toolTip(), k->text());
  }
}

// Save as never replaces a file unasked, and never one the project is built from: a project
// saved as its site's index.htm once replaced the page.
void EditorHauptTest::speichernUnterUeberEinerDatei() {
  struct Case {
    const char* name;
    QString ziel;  // in the test's folder
    std::deque<QMessageBox::StandardButton> antworten;
    bool eingabe;   // refused as one of the project's inputs, no question
    bool ersetzt;   // the file holds the project afterwards
  };
  // Inputs are the start page (also by a "sub/.." path), a linked page, its picture and the logo:
  // a warning, no question, file untouched. Other files get a Yes/No question, and only Yes
  // replaces. The PDF is linked, but its type is not taken in, so it is not an input.
  const Case cases[] = {
      {"the start page", QStringLiteral("site/index.htm"), {}, true, false},
      {"the start page by another path", QStringLiteral("site/sub/../index.htm"), {}, true, false},
      {"a page of the site", QStringLiteral("site/page2.htm"), {}, true, false},
      {"a picture of the site", QStringLiteral("site/bild.gif"), {}, true, false},
      {"the logo", QStringLiteral("logo.gif"), {}, true, false},
      {"another file, kept", QStringLiteral("site/notes.txt"), {QMessageBox::No}, false, false},
      {"another file, replaced", QStringLiteral("site/notes.txt"), {QMessageBox::Yes}, false, true},
      {"a file of another type than the site takes in", QStringLiteral("site/manual.pdf"), {QMessageBox::No},
       false, false},
  };
  for (const Case& c : cases) {
    EditorLauf lauf;
    TfrmHaupt& h = lauf.haupt();
    const QString start = lauf.datei(QStringLiteral("site/index.htm"),
                                     seite("Start", linkAn(0, 0, "page2.htm", "next") + linkAn(0, 30, "manual.pdf", "pdf")));
    lauf.datei(QStringLiteral("site/page2.htm"), seite("Second", "<IMG SRC=\"bild.gif\">"));
    lauf.datei(QStringLiteral("site/bild.gif"), "GIF89a");
    lauf.datei(QStringLiteral("site/notes.txt"), "notes");
    lauf.datei(QStringLiteral("site/manual.pdf"), "%PDF");
    // site/sub is created so the "sub/.." path goes through a real folder.
    QDir(lauf.ordner()).mkpath(QStringLiteral("site/sub"));
    const QString logo = lauf.datei(QStringLiteral("logo.gif"), "GIF89a logo");
    QVERIFY(h.ProjektLaden(lauf.projektSchreiben(QStringLiteral("p.pgj"), start, lauf.ordner() + QStringLiteral("/o.pgx"))));
    // The logo is set after loading, so it counts as an input without a save.
    h.projekt().Projekt.LeistenBrandmarke = stdPfad(logo);
    const QString ziel = lauf.ordner() + QLatin1Char('/') + c.ziel;
    // Bytes of the target before Save as; empty when it does not exist.
    const QByteArray vorher = [&] {
      QFile f(ziel);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The title changes only when the project is saved under the new name.
    const QString titel = h.windowTitle();
    lauf.antworten = c.antworten;
    lauf.dateien = {ziel};
    h.aktion("menSpeichernUnter")->trigger();
    QFile f(ziel);
    QVERIFY2(f.open(QIODevice::ReadOnly), c.name);
    const QByteArray nachher = f.readAll();
    // Every case gives exactly one message, a warning or a question.
    QVERIFY2(lauf.meldungen.size() == 1, c.name);
    if (c.eingabe) {
      QVERIFY2(lauf.meldungen[0].symbol == QMessageBox::Warning, c.name);
      // The warning starts with the target quoted as given, so the "sub/.." case shows the path
      // the author typed.
      QVERIFY2(lauf.meldungen[0].text.startsWith(QLatin1Char('\'') + ziel + QLatin1Char('\'')),
               qPrintable(lauf.meldungen[0].text));
      QVERIFY2(lauf.meldungen[0].text.contains(QStringLiteral("is a file of this project")), c.name);
    } else {
      QVERIFY2(lauf.meldungen[0].symbol == QMessageBox::Question, c.name);
      QVERIFY2(lauf.meldungen[0].knoepfe == (QMessageBox::Yes | QMessageBox::No), c.name);
      QVERIFY2(lauf.meldungen[0].text.contains(QStringLiteral("already exists")), c.name);
    }
    // Contents and title both change exactly when the case expects a replacement.
    QVERIFY2((nachher == vorher) == !c.ersetzt, c.name);
    QVERIFY2((h.windowTitle() == titel) == !c.ersetzt, qPrintable(h.windowTitle()));
  }
}

int main(int argc, char** argv) {
  // Runs before QApplication exists, so anything it sets in the environment is already in place
  // when the application starts.
  testUmgebungVorbereiten();
  // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before QApplication
  // is constructed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  EditorHauptTest test;
  // qExec runs every private slot of the test object and returns the number of failures as the
  // exit code.
  return QTest::qExec(&test, argc, argv);
}

#include "editor_haupt_test.moc"

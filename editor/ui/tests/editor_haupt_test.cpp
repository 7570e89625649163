// Main window tests: command states, the build rule, the recent list, languages, help, closing
// and the command line, driving the real window on the offscreen platform.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>

#include "editor_test_hilfen.h"
#include "header.h"
#include "projekt.h"
#include "vorschau.h"
#include "verknuepfung.h"
#include "frm_erstellen.h"

using namespace pagora;
using namespace pagora::test;

namespace {

const char* const kProjektBefehle[] = {"menSpeichern", "menSpeichernUnter", "menFenster", "menLeisten",
                                       "menEinschraenkungen", "menSprache", "menPasswortschutz"};
const char* const kProjektKnoepfe[] = {"sbSpeichern", "sbOptionen", "sbStartseite"};

bool projektBefehleAn(TfrmHaupt& h) {
  bool an = true;
  for (const char* name : kProjektBefehle) an = an && h.aktion(name)->isEnabled();
  for (const char* name : kProjektKnoepfe) an = an && h.knopf(name)->isEnabled();
  return an;
}

bool projektBefehleAus(TfrmHaupt& h) {
  bool aus = true;
  for (const char* name : kProjektBefehle) aus = aus && !h.aktion(name)->isEnabled();
  for (const char* name : kProjektKnoepfe) aus = aus && !h.knopf(name)->isEnabled();
  return aus;
}

bool erstellenAn(TfrmHaupt& h) {
  const bool knopf = h.knopf("sbErstellen")->isEnabled();
  const bool menue = h.aktion("menErstellen")->isEnabled();
  return knopf && menue;
}

bool erstellenAus(TfrmHaupt& h) {
  return !h.knopf("sbErstellen")->isEnabled() && !h.aktion("menErstellen")->isEnabled();
}

// Every caption the window shows: tool buttons, menus, menu items (recent entries are paths).
QStringList captions(TfrmHaupt& h) {
  QStringList texte;
  for (QToolButton* k : h.findChildren<QToolButton*>()) {
    if (k->objectName().startsWith(QLatin1String("sb"))) texte << k->objectName() + u'=' + k->text();
  }
  for (QMenu* m : h.findChildren<QMenu*>()) {
    if (!m->title().isEmpty()) texte << m->objectName() + u'=' + m->title();
  }
  for (QAction* a : h.findChildren<QAction*>()) {
    if (a->isSeparator() || a->text().isEmpty() || a->menu() != nullptr) continue;
    if (a->objectName().startsWith(QLatin1String("menProjektLaden"))) continue;
    texte << a->objectName() + u'=' + a->text();
  }
  return texte;
}

}  // namespace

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
  void kommandozeile();
  void verschwundeneStartseite();
  void zuordnungPruefenDannSchreiben();
};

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

void EditorHauptTest::befehleLaden() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.show();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", "<P>Hello</P>"));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("p/tour.pgj"), start, lauf.ordner() + QStringLiteral("/out.pgx"));
  lauf.dateien.push_back(projekt);
  h.knopf("sbOeffnen")->click();
  QCOMPARE(lauf.dialoge.size(), 1);
  QCOMPARE(lauf.dialoge[0].filter, QStringLiteral("Pagora-Projects (*.pgj)"));
  QVERIFY(lauf.meldungen.isEmpty());
  QVERIFY(projektBefehleAn(h));
  QVERIFY(erstellenAn(h));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - tour.pgj"));
  QCOMPARE(h.letzteProjekte().eintraege().front(), stdPfad(projekt));
  QVERIFY(warteAufVorschau(h, start));
}

void EditorHauptTest::befehleFehlgeschlagenesLaden() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString gut = lauf.projektSchreiben(QStringLiteral("gut.pgj"), start, lauf.ordner() + QStringLiteral("/out.pgx"));
  const QString kaputt = lauf.datei(QStringLiteral("kaputt.pgj"), "*PGJ*03   12 00000000not a body");
  QVERIFY(h.ProjektLaden(gut));
  QVERIFY(erstellenAn(h));
  h.NeuesProjekt();
  QVERIFY(!h.ProjektLaden(kaputt));
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(kTextKeinProjekt, 0));
  QCOMPARE(lauf.meldungen[0].titel, QStringLiteral("Pagora"));
  // The project commands stay as they were; the build command is off; the project is reset.
  QVERIFY(projektBefehleAn(h));
  QVERIFY(erstellenAus(h));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - untitled"));
  QVERIFY(h.projekt().Projekt.Startdatei.empty());
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{1});

  // A failed load right at the start leaves the project commands off.
  EditorLauf frisch;
  QVERIFY(!frisch.haupt().ProjektLaden(kaputt));
  QVERIFY(projektBefehleAus(frisch.haupt()));
  QVERIFY(erstellenAus(frisch.haupt()));
}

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
    OffenesProjekt p;
    pagora::NeuesProjekt(p, stdPfad(lauf.programmOrdner()), 0);
    p.Projekt.Startdatei = c.start ? stdPfad(start) : std::string();
    p.Projekt.Ausgabedatei = c.ausgabe ? stdPfad(lauf.ordner() + QStringLiteral("/out.pgx")) : std::string();
    if (!c.logo) p.Projekt.LeistenBrandmarke.clear();
    for (const KopfFeld& f : kKopfFelder) {
      if (std::string_view(f.name) == "LeistenNav") feldSetzen(p.Kopfdaten, f, c.nav);
    }
    const std::string pfad = stdPfad(lauf.ordner() + QStringLiteral("/regel.pgj"));
    QVERIFY2(pagora::ProjektSpeichern(p, pfad).erfolg, c.name);
    h.NeuesProjekt();
    QVERIFY2(h.ProjektLaden(qPfad(pfad)), c.name);
    QVERIFY2(erstellenAn(h) == c.erwartet, c.name);
    QVERIFY2(erstellenAus(h) == !c.erwartet, c.name);
  }
}

void EditorHauptTest::letzteProjekteReihenfolgeUndCaptions() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  QVERIFY(!h.aktion("menProjektLaden1")->isVisible() && h.aktion("menProjektLaden1")->text().isEmpty());
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString kurz = lauf.projektSchreiben(QStringLiteral("Kurz.pgj"), start, QString());
  const QString tief = lauf.projektSchreiben(QStringLiteral("a/b/c/Tief.pgj"), start, QString());
  QVERIFY(h.ProjektLaden(kurz));
  QVERIFY(h.ProjektLaden(tief));
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{2});
  QCOMPARE(qPfad(h.letzteProjekte().eintraege()[0]), tief);
  QCOMPARE(qPfad(h.letzteProjekte().eintraege()[1]), kurz);
  // Up to the second "/", "..", then from the last "/": the real case stays.
  const QString ersterOrdner = tief.section(u'/', 0, 1) + u'/';
  QCOMPARE(h.aktion("menProjektLaden1")->text(), ersterOrdner + QStringLiteral("../Tief.pgj"));
  QVERIFY(h.aktion("menProjektLaden2")->text().endsWith(QStringLiteral("../Kurz.pgj")));
  QVERIFY(!h.aktion("menProjektLaden3")->isVisible() || h.aktion("menProjektLaden3")->text().isEmpty());
  QCOMPARE(letzteProjekteMenueText("/p/x.pgj"), std::string("/p/x.pgj"));
  QCOMPARE(letzteProjekteMenueText("/home/ann/site/web/start.pgj"), std::string("/home/../start.pgj"));

  // Paths that differ only in case are two projects.
  const QString gross = lauf.projektSchreiben(QStringLiteral("KURZ.pgj"), start, QString());
  QVERIFY(h.ProjektLaden(gross));
  QCOMPARE(h.letzteProjekte().eintraege().size(), std::size_t{3});
}

void EditorHauptTest::letzteProjekteDritterVonFuenf() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  QStringList projekte;
  for (int i = 1; i <= 5; ++i) {
    projekte << lauf.projektSchreiben(QStringLiteral("p%1.pgj").arg(i), start, QString());
    QVERIFY(h.ProjektLaden(projekte.last()));
  }
  // Most recent first: p5 p4 p3 p2 p1; the third entry is p3.
  QCOMPARE(h.aktion("menProjektLaden3")->text(), QString::fromStdString(letzteProjekteMenueText(stdPfad(projekte[2]))));
  h.aktion("menProjektLaden3")->trigger();
  QVERIFY(lauf.meldungen.isEmpty());
  std::vector<std::string> erwartet;
  for (int i : {2, 4, 3, 1, 0}) erwartet.push_back(stdPfad(projekte[i]));
  QCOMPARE(h.letzteProjekte().eintraege(), erwartet);
  for (int i = 1; i <= 5; ++i) {
    QVERIFY(h.aktion(QStringLiteral("menProjektLaden%1").arg(i).toLatin1().constData())->isVisible() ||
            !h.aktion(QStringLiteral("menProjektLaden%1").arg(i).toLatin1().constData())->text().isEmpty());
  }
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - p3.pgj"));
  // A sixth project pushes the oldest out.
  const QString sechs = lauf.projektSchreiben(QStringLiteral("p6.pgj"), start, QString());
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
  lauf.neuStarten();
  QCOMPARE(lauf.haupt().letzteProjekte().eintraege(), (std::vector<std::string>{stdPfad(b), stdPfad(a)}));
  {
    // Values "1", "2" and "4": three entries in that order.
    QSettings s(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    s.setValue(QStringLiteral("2"), QStringLiteral("  /x/two.pgj "));
    s.setValue(QStringLiteral("4"), QStringLiteral("/x/four.pgj"));
  }
  lauf.haupt().projekt().Projekt.Gespeichert = true;
  TfrmHaupt zweiter(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(zweiter.letzteProjekte().eintraege(),
           (std::vector<std::string>{stdPfad(b), "/x/two.pgj", "/x/four.pgj"}));
}

void EditorHauptTest::spracheWechseltJedeCaption() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QStringList englisch = captions(h);
  QVERIFY(englisch.size() > 30);
  QVERIFY(englisch.contains(QStringLiteral("sbErstellen=Create")));
  QVERIFY(englisch.contains(QStringLiteral("menSprache2_0=English")));
  QVERIFY(h.aktion("menSprache2_0")->isChecked());

  h.aktion("menSprache2_1")->trigger();
  QTRY_COMPARE(h.sprachIndex(), 1);
  const QStringList deutsch = captions(h);
  QCOMPARE(deutsch.size(), englisch.size());
  for (const QString& e : englisch) {
    QVERIFY2(!deutsch.contains(e), qPrintable(e));
  }
  QVERIFY(deutsch.contains(QStringLiteral("sbErstellen=Erstellen")));
  QVERIFY(deutsch.contains(QStringLiteral("menUeberPagora=Über Pagora")));
  QVERIFY(h.aktion("menSprache2_1")->isChecked());
  QVERIFY(!h.aktion("menSprache2_0")->isChecked());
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
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).setValue(QStringLiteral("Language"), QStringLiteral("deutsch "));
  TfrmHaupt deutsch(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(deutsch.sprachIndex(), 1);
  QCOMPARE(deutsch.knopf("sbOeffnen")->text(), QStringLiteral("Öffnen"));
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).setValue(QStringLiteral("Language"), QStringLiteral("Français"));
  TfrmHaupt anders(desktopDienste(), lauf.programmOrdner());
  QCOMPARE(anders.sprachIndex(), 0);
  // Nothing is written back until a language is picked.
  QCOMPARE(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).value(QStringLiteral("Language")).toString(),
           QStringLiteral("Français"));
}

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
    QWidget* ansicht = h.HTML()->focusProxy() != nullptr ? h.HTML()->focusProxy() : h.HTML();
    QTest::keyClick(ansicht, Qt::Key_F1);
    QTRY_COMPARE(lauf.gestartet.size(), 2);
    QCOMPARE(lauf.gestartet[1].last(), QStringLiteral("!1|2|3"));
    lauf.gestartet.removeLast();
    h.HilfeAnzeigen(23, QStringLiteral("laschefenster"));
    QCOMPARE(lauf.gestartet[1].last(), QStringLiteral("!1|2|23#laschefenster"));
    h.SpracheWaehlen(1);
    h.HilfeAnzeigen(h.hilfeSeite(kHilfeWizardEnglisch, kHilfeWizardDeutsch), QStringLiteral("#sprache"));
    QCOMPARE(lauf.gestartet[2].mid(1), (QStringList{lauf.programmOrdner() + QStringLiteral("/HILFE.PGX"),
                                                    QStringLiteral("!1|2|26#sprache")}));
    QVERIFY(lauf.meldungen.isEmpty());
  }
  {
    EditorLauf ohneViewer(false, true);
    ohneViewer.haupt().aktion("menHilfe2")->trigger();
    QVERIFY(ohneViewer.gestartet.isEmpty());
    QCOMPARE(ohneViewer.meldungen.size(), 1);
    QCOMPARE(ohneViewer.meldungen[0].text,
             QStringLiteral("File 'pagorun' could not be found.\n\nThis file is necessary to run the help file."));
    QCOMPARE(ohneViewer.meldungen[0].symbol, QMessageBox::Critical);
  }
  {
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
  h.aktion("menAlsLeereVorlage")->trigger();
  h.projekt().Projekt.Startdatei = stdPfad(start);
  h.GeaendertMarkieren();

  // Cancel keeps the window open.
  lauf.antworten = {QMessageBox::Cancel};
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
  lauf.dateien = {lauf.ordner() + QStringLiteral("/gesichert")};
  QVERIFY(h.close());
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/gesichert.pgj")));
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
  lauf.dateien = {lauf.ordner() + QStringLiteral("/ohne"), lauf.ordner() + QStringLiteral("/mit.txt")};
  h.aktion("menSpeichernUnter")->trigger();
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/ohne.pgj")));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - ohne.pgj"));
  h.aktion("menSpeichernUnter")->trigger();
  QVERIFY(QFileInfo::exists(lauf.ordner() + QStringLiteral("/mit.txt")));
  QCOMPARE(lauf.dialoge[1].vorgabe, lauf.ordner() + QStringLiteral("/ohne.pgj"));
  // Save writes to the project file without a dialog.
  h.knopf("sbSpeichern")->click();
  QCOMPARE(lauf.dialoge.size(), 2);
  // A save that fails says so and changes nothing.
  lauf.dateien = {lauf.ordner() + QStringLiteral("/kein/ordner/x.pgj")};
  h.aktion("menSpeichernUnter")->trigger();
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(kTextNichtGespeichert, 0));
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - mit.txt"));
}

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

void EditorHauptTest::kommandozeile() {
  EditorLauf lauf;
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("tour.pgj"), start, lauf.ordner() + QStringLiteral("/t.pgx"));
  lauf.haupt().ProgrammStart(projekt);
  QCOMPARE(lauf.haupt().windowTitle(), QStringLiteral("Pagora - tour.pgj"));
  QCOMPARE(qPfad(lauf.haupt().letzteProjekte().eintraege().front()), projekt);

  // A name of no file is ignored without a message; a damaged project gives message 33.
  EditorLauf zweiter;
  zweiter.haupt().ProgrammStart(zweiter.ordner() + QStringLiteral("/nothing.pgj"));
  QVERIFY(zweiter.meldungen.isEmpty());
  for (const std::string& inhalt : {std::string("*PGJ*03"), std::string("garbage"), std::string("*PGJ*03 99999 00000000x")}) {
    zweiter.haupt().ProgrammStart(zweiter.datei(QStringLiteral("kaputt.pgj"), inhalt));
  }
  QCOMPARE(zweiter.meldungen.size(), 3);
  for (const EditorMeldungsBox& m : zweiter.meldungen) QCOMPARE(m.text, editorQText(kTextKeinProjekt, 0));
  QVERIFY(projektBefehleAus(zweiter.haupt()));

  // A project whose paths are relative counts them from its own folder.
  EditorLauf beispiel;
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
  QFile::remove(start);
  QVERIFY(h.ProjektLaden(projekt));
  QVERIFY(erstellenAn(h));
  QTRY_VERIFY(!h.HTML()->page()->url().isLocalFile());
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
  lauf.haupt().ProgrammStart(QString());
  const QString daten = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString konfig = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  QFile eintrag(daten + QStringLiteral("/applications/pagora.desktop"));
  QVERIFY(eintrag.open(QIODevice::ReadOnly));
  const QByteArray inhalt = eintrag.readAll();
  QVERIFY2(inhalt.contains("\nExec=" + desktopBefehl(QCoreApplication::applicationFilePath()).toUtf8() + "\n"),
           inhalt.constData());
  QVERIFY(inhalt.contains("\nMimeType=application/x-pagora-project;\n"));
  QFile liste(konfig + QStringLiteral("/mimeapps.list"));
  QVERIFY(liste.open(QIODevice::ReadOnly));
  QVERIFY(liste.readAll().contains("\napplication/x-pagora-project=pagora.desktop;\n"));
  QVERIFY(!QFile::exists(daten + QStringLiteral("/applications/pagora-project.desktop")));
}

int main(int argc, char** argv) {
  testUmgebungVorbereiten();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  EditorHauptTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editor_haupt_test.moc"

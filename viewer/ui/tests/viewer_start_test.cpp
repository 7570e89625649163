// Window tests of the viewer's start: the first page, reports, executable outputs, window and language.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "frm_viewer.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Members 1 to 3: logo, start page and a second page. The link at 0,40 leads to member 3.
std::vector<TestMitglied> kleineSite() {
  return {
      {"LOGO.GIF", kleinesGif()},
      {"INDEX.HTM", seite("Start", "<P>Welcome " + linkAn(0, 40, "?3", "next") + "</P>")},
      {"NEXT.HTM", seite("Next", "<P>second page</P>")},
  };
}

}  // namespace

class ViewerStartTest : public QObject {
  Q_OBJECT

 private slots:
  void startseiteMitLogo();
  void startParameterWaehltSeite();
  void keinContainerGibtEineWarnung();
  void defekteStartseiteBeendetMitMeldung();
  void defektesMitgliedBeimKlickBeendet();
  void fensterStandardUndSondergroesse();
  void kopierenVerbotenSperrtDieAuswahl();
  void spracheAusKopfUndMenue();
  void ausfuehrbareAusgabeZeigtStartseite();
};

void ViewerStartTest::startseiteMitLogo() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, kleineSite());
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});

  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QVERIFY(t.fenster()->isVisible());
  // No splash screen remains after the start.
  QCOMPARE(t.sitzung().splash(), nullptr);
  QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Start"));
  // A fresh history: neither back nor forward can be used.
  QVERIFY(!t.fenster()->sbZurueck()->isEnabled());
  QVERIFY(!t.fenster()->sbVorwaerts()->isEnabled());
  // The logo is member 1, drawn at 40 x 40.
  const QMovie* logo = t.fenster()->htmlToolbarLogo()->movie();
  QVERIFY(logo != nullptr);
  QCOMPARE(logo->currentPixmap().size(), QSize(40, 40));
  QCOMPARE(t.fenster()->htmlToolbarLogo()->size(), QSize(40, 40));
}

void ViewerStartTest::startParameterWaehltSeite() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, kleineSite());
  TestSitzung t(ordner.programmDatei());
  // Relative numbering: 2 is the member after the start page.
  t.starten({QString::fromStdString(pgx.string()), QStringLiteral(" 2 ")});
  QVERIFY(t.meldungen().isEmpty());
  QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("3"));
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Next"));
}

void ViewerStartTest::keinContainerGibtEineWarnung() {
  TestOrdner ordner;
  const auto text = ordner.pfad("notes.txt");
  {
    QFile f(QString::fromStdString(text.string()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just text\n");
  }
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(text.string())});

  // Exactly one report, a warning without the error symbol, and a single ending with code 1. The
  // window is either absent or hidden.
  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.meldungen().size(), 1);
  const AngezeigteMeldung& m = t.meldungen().front();
  QVERIFY(!m.fehlerSymbol);
  QCOMPARE(m.titel, QStringLiteral("pagorun"));
  QCOMPARE(m.text, QStringLiteral("The file \"notes.txt\" is not a Pagora-file !!!"));
  QCOMPARE(t.enden(), QList<int>{1});
  QVERIFY(t.fenster() == nullptr || !t.fenster()->isVisible());

  // The program is ending: a further report shows nothing.
  t.sitzung().meldungen().DefektAnzeigen();
  QCOMPARE(t.meldungen().size(), 1);
}

void ViewerStartTest::defekteStartseiteBeendetMitMeldung() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, kleineSite());
  {
    // One byte inside the start page's archive.
    QFile f(QString::fromStdString(pgx.string()));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Byte 40 of member 2. XOR with a non-zero constant always changes the byte. The file is
    // closed at the end of the block, so the change is on disk before the start.
    const auto pos = static_cast<qint64>(mitgliedAnfang(pgx, 2) + 40);
    f.seek(pos);
    char c = 0;
    f.getChar(&c);
    f.seek(pos);
    f.putChar(static_cast<char>(c ^ 0x5A));
  }
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});

  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.meldungen().size(), 1);
  // Unlike the warning for a foreign file, this report carries the error symbol.
  QVERIFY(t.meldungen().front().fehlerSymbol);
  QCOMPARE(t.meldungen().front().text,
           QStringLiteral("The Pagora file is defective.\nPlease turn to the producer of the file."));
  QVERIFY(t.fenster() == nullptr || !t.fenster()->isVisible());
}

void ViewerStartTest::defektesMitgliedBeimKlickBeendet() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, kleineSite());
  {
    QFile f(QString::fromStdString(pgx.string()));
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Damages member 3 instead, flipping its lowest bit. The start page still loads; the damage is
    // met only when the link is followed.
    const auto pos = static_cast<qint64>(mitgliedAnfang(pgx, 3) + 35);
    f.seek(pos);
    char c = 0;
    f.getChar(&c);
    f.seek(pos);
    f.putChar(static_cast<char>(c ^ 0x01));
  }
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.fenster()->isVisible());

  QTest::qWait(2000);
  // 10,50 lies in the link drawn at 0,40, which leads to the damaged member.
  t.klicken(10, 50);
  // Waits up to 15 s for the session to end.
  QTRY_VERIFY_WITH_TIMEOUT(t.sitzung().endet(), 15000);
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.meldungen().front().titel, QStringLiteral("pagorun"));
  QCOMPARE(t.meldungen().front().text,
           QStringLiteral("The Pagora file is defective.\nPlease turn to the producer of the file."));
  QCOMPARE(t.enden(), QList<int>{1});
  QVERIFY(!t.fenster()->isVisible());
  // Requests that still arrive while the program ends show nothing further.
  QTest::qWait(300);
  QCOMPARE(t.meldungen().size(), 1);
}

void ViewerStartTest::kopierenVerbotenSperrtDieAuswahl() {
  for (const bool verboten : {false, true}) {
    // Lets pending events run before the next session is built.
    QTest::qWait(0);
    TestOrdner ordner;
    const auto pgx = ordner.pfad("site.pgx");
    TKopfdaten kopf = testKopf();
    feldSetzen(kopf, "EinschraenkungenKopieren", verboten ? "1" : "0");
    containerSchreiben(pgx, kleineSite(), kopf);
    TestSitzung t(ordner.programmDatei());
    t.starten({QString::fromStdString(pgx.string())});
    QVERIFY(t.meldungen().isEmpty());
    // The page as the view holds it carries the style that turns selection off.
    QString html;
    // toHtml answers asynchronously; html stays empty until the callback has run.
    t.fenster()->seite()->toHtml([&](const QString& h) { html = h; });
    QTRY_VERIFY(!html.isEmpty());
    QCOMPARE(html.contains(QStringLiteral("user-select:none")), verboten);
  }
}

void ViewerStartTest::fensterStandardUndSondergroesse() {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> felder;
    QSize groesse;
    bool fest;
    bool menue;
    bool nav;
  };
  // Each case lists the header fields it overrides and the size, fixed state and bars it expects.
  const std::vector<Case> cases = {
      {"standard", {}, QSize(640, 480), false, true, true},
      // The size a new project's author saw greyed out beside "standard window".
      {"standard, a new project's size", {{"FensterBreite", "795"}, {"FensterHoehe", "570"}}, QSize(795, 570),
       false, true, true},
      {"special size, fixed", {{"FensterArt", "2"}, {"FensterBreite", "700"}, {"FensterHoehe", "500"}, {"FensterFixiert", "0"}},
       QSize(700, 500), true, true, true},
      {"no bars", {{"LeistenMenue", "1"}, {"LeistenNav", "1"}, {"LeistenStat", "1"}}, QSize(640, 480), false, false, false},
  };
  for (const Case& c : cases) {
    QTest::qWait(0);
    TestOrdner ordner;
    const auto pgx = ordner.pfad("site.pgx");
    TKopfdaten kopf = testKopf();
    // Only the case's fields override the shared test header.
    for (const auto& [feld, wert] : c.felder) feldSetzen(kopf, feld, wert);
    containerSchreiben(pgx, kleineSite(), kopf);
    TestSitzung t(ordner.programmDatei());
    t.starten({QString::fromStdString(pgx.string())});
    QVERIFY2(t.meldungen().isEmpty(), c.name);
    TfrmViewer* f = t.fenster();
    QCOMPARE(f->size(), c.groesse);
    // A fixed window has equal minimum and maximum sizes.
    QCOMPARE(f->minimumSize() == f->maximumSize(), c.fest);
    QCOMPARE(!f->menuBar()->isHidden(), c.menue);
    QCOMPARE(f->ToolBar()->isVisible(), c.nav);
    // No logo is loaded when the navigation bar is hidden.
    QCOMPARE(f->htmlToolbarLogo()->movie() != nullptr, c.nav);
  }
}

void ViewerStartTest::spracheAusKopfUndMenue() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  feldSetzen(kopf, "SpracheAuswahl", "3");
  std::vector<TestMitglied> site = kleineSite();
  // site[1] is the start page. It now holds two language links, entry 1 at 0,0 and entry 9 at
  // 0,40.
  site[1].inhalt = seite("Start", linkAn(0, 0, "*language:1", "Deutsch") +
                                      linkAn(0, 40, "*language:9", "none"));
  containerSchreiben(pgx, site, kopf);
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());

  TfrmViewer* f = t.fenster();
  QCOMPARE(f->sbZurueck()->text(), QStringLiteral("Indietro"));
  const QList<QAction*> eintraege = f->menSprache()->actions();
  // The language menu has eight entries. Entry 3, chosen by SpracheAuswahl, is checked.
  QCOMPARE(eintraege.size(), 8);
  QVERIFY(eintraege[3]->isChecked());
  QCOMPARE(eintraege[3]->text(), QStringLiteral("&Italiano"));

  t.klicken(10, 50);  // *language:9: no such entry, nothing changes
  QTest::qWait(300);
  QCOMPARE(f->sbZurueck()->text(), QStringLiteral("Indietro"));

  // Entry 1 turns the labels German and moves the check. Title and member stay as they were.
  t.klicken(10, 10);
  QTRY_COMPARE(f->sbZurueck()->text(), QStringLiteral("Zur\u00fcck"));
  QVERIFY(eintraege[1]->isChecked());
  QVERIFY(!eintraege[3]->isChecked());
  QCOMPARE(f->windowTitle(), QStringLiteral("Start"));
  QCOMPARE(f->seite()->url().query(), QStringLiteral("2"));
}

void ViewerStartTest::ausfuehrbareAusgabeZeigtStartseite() {
  TestOrdner ordner;
  const auto ausgabe = ordner.pfad("MyShow");
  // Writes the container as an executable output of the viewer program.
  containerSchreiben(ausgabe, kleineSite(), testKopf(), PAGORUN_PROGRAMM);

  QProcess prozess;
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  // With this variable set, the output writes the title of the page it shows to standard output.
  umgebung.insert(QStringLiteral("PAGORUN_TITEL_AUSGEBEN"), QStringLiteral("1"));
  prozess.setProcessEnvironment(umgebung);
  prozess.start(QString::fromStdString(ausgabe.string()), {});
  QVERIFY(prozess.waitForStarted());
  // Allows up to 60 s for the run to end.
  QVERIFY(prozess.waitForFinished(60000));
  QCOMPARE(prozess.exitStatus(), QProcess::NormalExit);
  QCOMPARE(prozess.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(prozess.readAllStandardOutput()).trimmed(), QStringLiteral("Start"));

  // The same output with the start parameter 2 shows the member after the start page.
  prozess.start(QString::fromStdString(ausgabe.string()), {QStringLiteral("2")});
  QVERIFY(prozess.waitForFinished(60000));
  QCOMPARE(prozess.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(prozess.readAllStandardOutput()).trimmed(), QStringLiteral("Next"));
}

PAGORA_VIEWER_TEST_MAIN(ViewerStartTest)

#include "viewer_start_test.moc"

// Window tests of the viewer's links: members, anchors, history, commands, frames, the web.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include "frm_viewer.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Whether `text` occurs in the page shown, frames included.
bool seiteZeigt(QWebEnginePage* page, const QString& text) {
  // treffer starts at -1 so the wait below can tell "no answer yet" apart from "zero matches",
  // since findText delivers its count later through the callback.
  int treffer = -1;
  page->findText(text, {}, [&](const QWebEngineFindTextResult& r) { treffer = r.numberOfMatches(); });
  // Waits up to 10 s for that callback, and a run that gets no answer counts as the text not being
  // shown.
  if (!QTest::qWaitFor([&] { return treffer >= 0; }, 10000)) return false;
  // An empty search ends the search above, so the next call and later clicks do not meet a
  // highlight from this one.
  page->findText(QString());
  // Only a positive count is a hit: 0 means the page answered and the text is absent.
  return treffer > 0;
}

// Starts `site` as site.pgx in a fresh folder with `parameter`; fails the test on a report.
struct Lauf {
  // Declared before t, so the session is destroyed before the folder holding the container and the
  // program file.
  TestOrdner ordner;
  // Held by pointer so the session is created only after the container below has been written.
  std::unique_ptr<TestSitzung> t;

  explicit Lauf(const std::vector<TestMitglied>& site, const QString& parameter = {},
                const TKopfdaten& kopf = testKopf()) {
    // The container is written before the session exists, because the session is started on it.
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, kopf);
    t = std::make_unique<TestSitzung>(ordner.programmDatei());
    QStringList argumente{QString::fromStdString(pgx.string())};
    // With an empty parameter the program gets only the container path, just like a start without
    // a parameter.
    if (!parameter.isEmpty()) argumente << parameter;
    t->starten(argumente);
  }
};

// Puts 3000 px blocks above and below the named anchor, so a jump to the anchor must scroll (the
// test checks y > 2000).
std::string langeSeite(const std::string& title, const std::string& anker) {
  return seite(title, "<P>" + title + " top</P><DIV STYLE=\"height:3000px\"></DIV><A NAME=\"" +
                          anker + "\">" + title + " anchor</A><DIV STYLE=\"height:3000px\"></DIV>");
}

}  // namespace

class ViewerLinksTest : public QObject {
  Q_OBJECT

 private slots:
  void mitgliedMitAnkerUndVerlauf();
  void mitgliedOhneSeitenTypWirdNichtGezeigt();
  void linkMitNeuemFensterZeigtImHauptfenster();
  void exitBefehlBeendet();
  void rahmenAusStartParameter();
  void webLinkGehtZumDesktopUndNichtsAusDemNetz();
  void seiteNebenDemContainer();
  void statusTextUnterDerMaus();
};

void ViewerLinksTest::mitgliedMitAnkerUndVerlauf() {
  // The empty first entry takes member number 1, so INDEX.HTM is member 2 (query "2") and LANG.HTM
  // member 3, which the link "?3#unten" names together with its anchor.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3#unten", "down"))},
             {"LANG.HTM", langeSeite("Long", "unten")}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  QWebEnginePage* page = t.fenster()->seite();

  // (10, 10) lies inside the link that linkAn places at (0, 0).
  t.klicken(10, 10);
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QCOMPARE(page->url().fragment(), QStringLiteral("unten"));
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Long"));
  QTRY_VERIFY(page->scrollPosition().y() > 2000);
  // After one navigation Back is on and Forward off; both are polled because history updates
  // arrive after the load.
  QTRY_VERIFY(t.fenster()->sbZurueck()->isEnabled());
  QVERIFY(!t.fenster()->sbVorwaerts()->isEnabled());
  QVERIFY(!t.fenster()->ladenAktiv());

  // Going back to member 2 turns Forward on and Back off, since the start page is the first
  // history entry.
  t.fenster()->sbZurueckClick();
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  QTRY_VERIFY(t.fenster()->sbVorwaerts()->isEnabled());
  QVERIFY(!t.fenster()->sbZurueck()->isEnabled());
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Start"));

  t.fenster()->sbVorwaertsClick();
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QTRY_VERIFY(!t.fenster()->sbVorwaerts()->isEnabled());

  // Home always shows the start page in the whole view.
  t.fenster()->sbStartseiteClick();
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  // Home drops the anchor: the fragment of the start page is empty.
  QCOMPARE(page->url().fragment(), QString());
  QVERIFY(t.meldungen().isEmpty());
}

void ViewerLinksTest::linkMitNeuemFensterZeigtImHauptfenster() {
  // A link that asks for a new window (or names no frame) opens in the whole view.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", "<A HREF=\"?3\" TARGET=\"_blank\" STYLE=\"position:absolute;"
                                          "display:block;left:0;top:0;width:120px;height:24px\">new</A>")},
             {"ZIEL.HTM", seite("Target", "<P>target page</P>")}});
  TestSitzung& t = *lauf.t;
  t.klicken(10, 10);
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Target"));
  QVERIFY(t.meldungen().isEmpty());
}

// DATA.ZIP and TUNE.WAV are members 3 and 4; a link to them raises herunterladenAngefordert with
// the number and the name, instead of loading a page.
void ViewerLinksTest::mitgliedOhneSeitenTypWirdNichtGezeigt() {
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "archive") + linkAn(0, 40, "?4", "sound"))},
             {"DATA.ZIP", "PK not really"},
             {"TUNE.WAV", "RIFF not really"}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  QSignalSpy downloads(t.fenster(), &TfrmViewer::herunterladenAngefordert);

  t.klicken(10, 10);
  QTRY_COMPARE(downloads.size(), 1);
  QCOMPARE(downloads[0][0].toInt(), 3);
  // The name arrives in lower case: "DATA.ZIP" becomes "data.zip".
  QCOMPARE(downloads[0][1].toString(), QStringLiteral("data.zip"));
  t.klicken(10, 50);
  QTRY_COMPARE(downloads.size(), 2);
  QCOMPARE(downloads[1][0].toInt(), 4);

  // The 300 ms give a wrongly followed link time to show; the page must still be member 2, with no
  // history and no load running.
  QTest::qWait(300);
  QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Start"));
  QVERIFY(!t.fenster()->sbZurueck()->isEnabled());
  QVERIFY(!t.fenster()->ladenAktiv());
}

void ViewerLinksTest::exitBefehlBeendet() {
  // The link target is a command in blanks, not a URL; it ends the session with exit code 0 and
  // hides the window.
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Start", linkAn(0, 0, "* EXIT ", "leave"))}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  t.klicken(10, 10);
  QTRY_VERIFY(t.sitzung().endet());
  QCOMPARE(t.enden(), QList<int>{0});
  QVERIFY(!t.fenster()->isVisible());
  QVERIFY(t.meldungen().isEmpty());
}

void ViewerLinksTest::rahmenAusStartParameter() {
  const std::string rahmenSeite =
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD><FRAMESET COLS=\"50%,50%\">"
      "<FRAME SRC=\"?4\" NAME=\"links\"><FRAME SRC=\"?5\" NAME=\"rechts\"></FRAMESET></HTML>";
  // Members in order: 1 empty, 2 INDEX, 3 FRAMES, 4 A, 5 B, 6 C, 7 D; the frameset loads 4 (alpha)
  // and 5 (bravo).
  const std::vector<TestMitglied> site = {
      {"", ""},
      {"INDEX.HTM", seite("Start", "start page")},
      {"FRAMES.HTM", rahmenSeite},
      {"A.HTM", seite("A", linkAn(0, 0, "?7", "alpha"))},
      {"B.HTM", seite("B", "bravo")},
      {"C.HTM", seite("C", "charlie")},
      {"D.HTM", seite("D", "delta#x")},
  };
  {
    // Without a parameter the frameset keeps its own frames.
    Lauf lauf(site, QStringLiteral("2"));
    QVERIFY(lauf.t->meldungen().isEmpty());
    QWebEnginePage* page = lauf.t->fenster()->seite();
    // Parameter "2" names the site's second page, which is member 3 because the empty member 1 is
    // not counted.
    QCOMPARE(page->url().query(), QStringLiteral("3"));
    // Polled, because frames finish loading after the frameset's own URL is set.
    QTRY_VERIFY(seiteZeigt(page, QStringLiteral("alpha")));
    QVERIFY(seiteZeigt(page, QStringLiteral("bravo")));
    QVERIFY(!lauf.t->fenster()->sbZurueck()->isEnabled());

    // A link in the left frame loads into that frame; the frameset stays.
    lauf.t->klicken(10, 10);
    QTRY_VERIFY(seiteZeigt(page, QStringLiteral("delta")));
    QVERIFY(!seiteZeigt(page, QStringLiteral("alpha")));
    QVERIFY(seiteZeigt(page, QStringLiteral("bravo")));
    // The top URL stays at the frameset, yet the frame navigation adds a history entry, so Back
    // becomes enabled.
    QCOMPARE(page->url().query(), QStringLiteral("3"));
    QTRY_VERIFY(page->history()->canGoBack());
    QTRY_VERIFY(lauf.t->fenster()->sbZurueck()->isEnabled());
  }
  // Page 2 of the site (member 3) with the frames 4 and 5#x (members 5 and 6#x).
  Lauf lauf(site, QStringLiteral("!2|4|5#x"));
  QVERIFY(lauf.t->meldungen().isEmpty());
  QWebEnginePage* page = lauf.t->fenster()->seite();
  QCOMPARE(page->url().query(), QStringLiteral("3"));
  // The caption comes from the frameset's TITLE, not from a frame.
  QCOMPARE(lauf.t->fenster()->windowTitle(), QStringLiteral("Frames"));
  QTRY_VERIFY(seiteZeigt(page, QStringLiteral("bravo")));
  QVERIFY(seiteZeigt(page, QStringLiteral("charlie")));
  // The frames given in the parameter replace both of the frameset's own, so neither alpha nor
  // delta appears.
  QVERIFY(!seiteZeigt(page, QStringLiteral("alpha")));
  QVERIFY(!seiteZeigt(page, QStringLiteral("delta")));

  // Only the first page is rewritten: the frameset loaded again has its own frames.
  lauf.t->fenster()->seite()->load(page->url());
  QVERIFY(lauf.t->warteAufSeite(QStringLiteral("3")));
  QTRY_VERIFY(seiteZeigt(page, QStringLiteral("alpha")));
}

void ViewerLinksTest::webLinkGehtZumDesktopUndNichtsAusDemNetz() {
  // A local listener on a free port: any request from the page would show up as a connection, so
  // the test can prove that nothing was fetched from the net.
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const std::string adresse = "http://127.0.0.1:" + std::to_string(server.serverPort());
  Lauf lauf({{"", ""},
             {"INDEX.HTM",
              seite("Start", linkAn(0, 0, adresse + "/page.htm#a", "web") +
                                 "<IMG SRC=\"" + adresse + "/pic.gif\">" +
                                 "<LINK REL=\"stylesheet\" HREF=\"" + adresse + "/s.css\">" +
                                 "<IFRAME SRC=\"" + adresse + "/frame.htm\"></IFRAME>")}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());

  t.klicken(10, 10);
  // The click goes to the shell exactly once, with the anchor kept in the URL.
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  QCOMPARE(t.shellAufrufe().front(), QUrl(QString::fromStdString(adresse + "/page.htm#a")));
  QTest::qWait(500);
  QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  // Neither the image, the stylesheet, the iframe nor the link produced a connection; the extra
  // 200 ms also catch a late one.
  QVERIFY(!server.hasPendingConnections());
  QVERIFY(!server.waitForNewConnection(200));

  // With external links off the same click does nothing.
  TKopfdaten kopf = testKopf();
  // Setting this header field to "1" turns external links off for the second run.
  feldSetzen(kopf, "EinschraenkungenExterneLinks", "1");
  Lauf gesperrt({{"", ""}, {"INDEX.HTM", seite("Start", linkAn(0, 0, adresse + "/page.htm", "web"))}},
                {}, kopf);
  gesperrt.t->klicken(10, 10);
  QTest::qWait(500);
  QVERIFY(gesperrt.t->shellAufrufe().isEmpty());
  QCOMPARE(gesperrt.t->fenster()->seite()->url().query(), QStringLiteral("2"));
}

void ViewerLinksTest::seiteNebenDemContainer() {
  TestOrdner ordner;
  // A QVERIFY that fails in here leaves only the lambda, and the test then fails on the missing
  // pages.
  const auto schreiben = [&](const std::string& name, const std::string& inhalt) {
    QFile f(QString::fromStdString(ordner.pfad(name).string()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt.data(), static_cast<qint64>(inhalt.size()));
  };
  schreiben("disk.htm", seite("Disk", "a page beside the container"));
  schreiben("other.htm", seite("Other", "another page beside it"));
  const std::string absolut = "file://" + ordner.pfad("other.htm").string();
  const auto pgx = ordner.pfad("site.pgx");
  // Links at y = 0, 40 and 80; the clicks at y = 10, 50 and 90 each hit one of them.
  containerSchreiben(pgx, {{"", ""},
                           {"INDEX.HTM", seite("Start", linkAn(0, 0, "missing.htm", "missing") +
                                                            linkAn(0, 40, "disk.htm", "disk") +
                                                            linkAn(0, 80, absolut, "absolute"))}});
  // Built without Lauf so that the pages beside the container are in the same folder before the
  // start.
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());
  QWebEnginePage* page = t.fenster()->seite();

  t.klicken(10, 10);  // no such file: nothing happens
  QTest::qWait(500);
  QCOMPARE(page->url().query(), QStringLiteral("2"));

  t.klicken(10, 50);
  // The relative link is resolved against the container's folder, so the path ends in /disk.htm.
  QTRY_VERIFY(page->url().path().endsWith(QStringLiteral("/disk.htm")));
  QTRY_VERIFY(seiteZeigt(page, QStringLiteral("beside the container")));
  // A page the view followed by itself leaves the caption as it was.
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Start"));

  t.fenster()->sbZurueckClick();
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  t.klicken(10, 90);
  QTRY_VERIFY(page->url().path().endsWith(QStringLiteral("/other.htm")));
  // Even an absolute file URL is shown under the pgx scheme, and nothing is handed to the shell.
  QCOMPARE(page->url().scheme(), QStringLiteral("pgx"));
  QTRY_VERIFY(seiteZeigt(page, QStringLiteral("another page")));
  QVERIFY(t.shellAufrufe().isEmpty());
  QVERIFY(t.meldungen().isEmpty());
}

void ViewerLinksTest::statusTextUnterDerMaus() {
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "next") + linkAn(0, 40, "*print", "print") +
                                              linkAn(0, 80, "mailto:ann@example.org", "mail"))},
             {"NEXT.HTM", seite("Next", "")}});
  TestSitzung& t = *lauf.t;
  // zeigen only hovers: the status text follows the pointer over the three links and is empty over
  // blank space at (300, 300).
  t.zeigen(10, 10);
  // A member link shows a fixed text, a command link a word for its command, and any other URL
  // shows itself.
  QTRY_COMPARE(t.fenster()->statusText()->text(), QStringLiteral("internal link"));
  t.zeigen(10, 50);
  QTRY_COMPARE(t.fenster()->statusText()->text(), QStringLiteral("Print"));
  t.zeigen(10, 90);
  QTRY_COMPARE(t.fenster()->statusText()->text(), QStringLiteral("mailto:ann@example.org"));
  t.zeigen(300, 300);
  QTRY_COMPARE(t.fenster()->statusText()->text(), QString());
}

PAGORA_VIEWER_TEST_MAIN(ViewerLinksTest)

#include "viewer_links_test.moc"

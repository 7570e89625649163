// Window tests of pages' own scripts: they run only when the author let them, and even then
// reach neither the network, the desktop nor files outside the container; members shown in
// frames and objects are themselves.
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include "frm_viewer.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Starts an asynchronous findText and takes the match count from its callback. treffer begins at
// -1, so a result of 0 still counts as an answer. The search waits up to 10 s for that answer and
// returns false if it never comes. The empty search afterwards clears the highlight, so the next
// search starts clean.
bool seiteZeigt(QWebEnginePage* page, const QString& text) {
  int treffer = -1;
  page->findText(text, {}, [&](const QWebEngineFindTextResult& r) { treffer = r.numberOfMatches(); });
  if (!QTest::qWaitFor([&] { return treffer >= 0; }, 10000)) return false;
  page->findText(QString());
  return treffer > 0;
}

// The shared test header, with the pages' own scripts allowed or not.
TKopfdaten kopfMitSkripten(bool an) {
  TKopfdaten kopf = testKopf();
  seitenSkripteSetzen(kopf, an);
  return kopf;
}

// ordner is declared before t, so the folder is built before the session and destroyed after it.
// The session therefore never outlives the container file it reads.
struct Lauf {
  TestOrdner ordner;
  std::unique_ptr<TestSitzung> t;

  // Writes site.pgx into the folder from the given members and header, then starts the program
  // with that path as its only argument.
  explicit Lauf(const std::vector<TestMitglied>& site, const TKopfdaten& kopf) {
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, kopf);
    t = std::make_unique<TestSitzung>(ordner.programmDatei());
    t->starten({QString::fromStdString(pgx.string())});
  }
};

// A 100 x 100 picture filled entirely with red. Any pixel inside a frame or object that shows it
// reads as (255, 0, 0).
const std::string kRotesSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
    "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>";

}  // namespace

class ViewerSkripteTest : public QObject {
  Q_OBJECT

 private slots:
  void skriptLaeuftNurMitDerOption();
  void skriptErreichtWederNetzNochDesktopNochDateien();
  void skriptKopiertNichtWennKopierenAus();
  void mitgliedImRahmenUndObjektIstEsSelbst();
};

// The script tries localStorage and rewrites the paragraph. "storage kept" therefore appears only
// when the script ran and storage worked as well.
void ViewerSkripteTest::skriptLaeuftNurMitDerOption() {
  const std::string index = seite(
      "Start",
      "<P ID=\"t\">written by the page</P><SCRIPT>"
      "var s; try { localStorage.setItem('k', 'kept'); s = 'storage ' + localStorage.getItem('k'); }"
      " catch (e) { s = 'no storage'; }"
      "document.getElementById('t').textContent = 'changed by the script, ' + s;</SCRIPT>");
  // One run with scripts forbidden, one with them allowed; the expected texts swap between the
  // two.
  for (const bool an : {false, true}) {
    // Lets pending events run before the next session is built.
    QTest::qWait(0);
    // INDEX.HTM is the second entry, which is why the page awaited is "2".
    Lauf lauf({{"", ""}, {"INDEX.HTM", index}}, kopfMitSkripten(an));
    TestSitzung& t = *lauf.t;
    QVERIFY(t.warteAufSeite(QStringLiteral("2")));
    QVERIFY(t.meldungen().isEmpty());
    QWebEnginePage* page = t.fenster()->seite();
    QCOMPARE(seiteZeigt(page, QStringLiteral("changed by the script, storage kept")), an);
    QCOMPARE(seiteZeigt(page, QStringLiteral("written by the page")), !an);
  }
}

void ViewerSkripteTest::skriptErreichtWederNetzNochDesktopNochDateien() {
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const std::string adresse = "http://127.0.0.1:" + std::to_string(server.serverPort());
  // The script tries every route out: 1000 windows, fetch, XHR, an image, a file read, print,
  // close and a form submit. Then, every 10 ms after a 50 ms pause, it makes 40 location changes.
  // These cycle through a web address, a file, javascript:, data:, another member "?3" and the
  // commands *exit and *print.
  const std::string index = seite(
      "Start",
      linkAn(0, 0, adresse + "/clicked.htm", "web") +
          "<FORM ID=\"f\" METHOD=\"get\" ACTION=\"" + adresse + "/form\"><INPUT NAME=\"q\" VALUE=\"1\"></FORM>"
          "<P ID=\"t\">waiting</P><SCRIPT>"
          "var a = '" + adresse + "';"
          "for (var i = 0; i < 1000; i++) { window.open(a + '/w' + i); }"
          "fetch(a + '/fetch').catch(function () {});"
          "var x = new XMLHttpRequest(); try { x.open('GET', a + '/xhr'); x.send(); } catch (e) {}"
          "new Image().src = a + '/img';"
          "fetch('file:///etc/hostname').then(function (r) { return r.text(); })"
          ".then(function (s) { document.getElementById('t').textContent = 'read a file'; })"
          ".catch(function () { document.getElementById('t').textContent = 'no file read'; });"
          "window.print(); window.close();"
          "document.getElementById('f').submit();"
          "var n = 0; var ziele = [a + '/loc', 'file:///etc/hostname', 'javascript:void(0)',"
          " 'data:text/html,x', '?3', '*exit', '*print'];"
          "var weiter = function () { if (n < 40) { try { location = ziele[n % ziele.length]; } catch (e) {}"
          " n++; setTimeout(weiter, 10); } };"
          "setTimeout(weiter, 50);"
          "</SCRIPT>");
  Lauf lauf({{"", ""}, {"INDEX.HTM", index}, {"DATA.ZIP", "PK not really"}}, kopfMitSkripten(true));
  TestSitzung& t = *lauf.t;
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  QWebEnginePage* page = t.fenster()->seite();
  // The file read must end in its catch branch; "read a file" would mean it succeeded.
  QTRY_VERIFY_WITH_TIMEOUT(seiteZeigt(page, QStringLiteral("no file read")), 10000);
  // Leaves time for all 40 location steps (about 50 + 40 * 10 ms) to finish.
  QTest::qWait(1500);
  QVERIFY(t.shellAufrufe().isEmpty());
  QVERIFY(t.downloads().isEmpty());
  QVERIFY(t.enden().isEmpty());
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.fenster()->isVisible());
  // Still on member 2, so none of the location targets, "?3" included, took the page away.
  QCOMPARE(page->url().query(), QStringLiteral("2"));
  // No request reached the server, neither one already queued nor one within another 200 ms.
  QVERIFY(!server.hasPendingConnections());
  QVERIFY(!server.waitForNewConnection(200));
  // Only the viewer's own window is visible, so window.open opened nothing.
  int sichtbar = 0;
  for (const QWidget* w : QApplication::topLevelWidgets()) sichtbar += w->isVisible() ? 1 : 0;
  QCOMPARE(sichtbar, 1);

  // The reader's own click still goes to the desktop.
  t.klicken(10, 10);
  // The link drawn at 0,0 is under the click at 10,10; waits until its address is handed to the
  // shell.
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  QCOMPARE(t.shellAufrufe().front(), QUrl(QString::fromStdString(adresse + "/clicked.htm")));
  // The address went to the shell, not to the page, so the server still sees no connection.
  QVERIFY(!server.waitForNewConnection(200));
}

// On each click the script selects the paragraph and copies it twice, once by execCommand and once
// by the clipboard interface.
void ViewerSkripteTest::skriptKopiertNichtWennKopierenAus() {
  const std::string index = seite(
      "Start",
      "<STYLE>*{user-select:text !important;-webkit-user-select:text !important}</STYLE>"
      "<P ID=\"t\" STYLE=\"margin:0;height:200px\">secret text of the page</P><SCRIPT>"
      "document.addEventListener('click', function () {"
      " var r = document.createRange(); r.selectNodeContents(document.getElementById('t'));"
      " getSelection().removeAllRanges(); getSelection().addRange(r); document.execCommand('copy');"
      " if (navigator.clipboard) navigator.clipboard.writeText('secret by the clipboard interface');"
      "});</SCRIPT>");
  for (const bool gesperrt : {false, true}) {
    TKopfdaten kopf = kopfMitSkripten(true);
    feldSetzen(kopf, "EinschraenkungenKopieren", gesperrt ? "1" : "0");
    Lauf lauf({{"", ""}, {"INDEX.HTM", index}}, kopf);
    TestSitzung& t = *lauf.t;
    QVERIFY(t.warteAufSeite(QStringLiteral("2")));
    QTRY_VERIFY(seiteZeigt(t.fenster()->seite(), QStringLiteral("secret text")));
    // A known value, so that any copy shows as a change.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    t.fenster()->activateWindow();
    // 20,20 lies inside the paragraph, which has no margin and is 200 px high.
    t.klicken(20, 20);
    QTest::qWait(1500);
    const QString inhalt = QApplication::clipboard()->text();
    // Locked: neither copy route may bring the secret text. Open: at least one route must.
    if (gesperrt) {
      QVERIFY2(!inhalt.contains(QStringLiteral("secret")), qPrintable(inhalt));
    } else {
      QVERIFY2(inhalt.contains(QStringLiteral("secret")), qPrintable(inhalt));
    }
  }
}

// Both the iframe and the object at the top show member 3 (BILD.SVG). The lower iframe shows
// member 4 (NOTIZ.TXT).
void ViewerSkripteTest::mitgliedImRahmenUndObjektIstEsSelbst() {
  const std::string index = seite(
      "Start",
      "<IFRAME SRC=\"?3\" STYLE=\"position:absolute;left:0;top:0;width:100px;height:100px;border:0\" "
      "SCROLLING=\"no\"></IFRAME>"
      "<OBJECT DATA=\"?3\" TYPE=\"image/svg+xml\" "
      "STYLE=\"position:absolute;left:200px;top:0;width:100px;height:100px\"></OBJECT>"
      "<IFRAME SRC=\"?4\" STYLE=\"position:absolute;left:0;top:150px;width:300px;height:60px\"></IFRAME>");
  // The members must show the same way whether scripts are allowed or not.
  for (const bool an : {false, true}) {
    Lauf lauf({{"", ""}, {"INDEX.HTM", index}, {"BILD.SVG", kRotesSvg}, {"NOTIZ.TXT", "a plain text member"}},
              kopfMitSkripten(an));
    TestSitzung& t = *lauf.t;
    QVERIFY(t.warteAufSeite(QStringLiteral("2")));
    QVERIFY(t.meldungen().isEmpty());
    // Grabs the HTML view as an image and reads one pixel.
    const auto farbe = [&](QPoint p) { return t.fenster()->HTML()->grab().toImage().pixelColor(p); };
    // 50,50 lies in the iframe at 0,0 and 250,50 in the object at left 200. Red at both points
    // means the SVG was drawn in each.
    QTRY_COMPARE_WITH_TIMEOUT(farbe(QPoint(50, 50)), QColor(255, 0, 0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(farbe(QPoint(250, 50)), QColor(255, 0, 0), 10000);
    // The text member shows its own text in the frame.
    QTRY_VERIFY(seiteZeigt(t.fenster()->seite(), QStringLiteral("a plain text member")));
  }
}

PAGORA_VIEWER_TEST_MAIN(ViewerSkripteTest)
#include "viewer_skripte_test.moc"

// Preview tests: the link rules and the form rule in the real web view.
#include <QApplication>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "editor_test_hilfen.h"
#include "pdf_schriften.h"
#include "vorschau.h"
#include "vorschau_regeln.h"

using namespace pagora;
using namespace pagora::test;

// Qt Test runs each private slot as its own test function, in the order they are declared.
class EditorVorschauTest : public QObject {
  Q_OBJECT

 private slots:
  void linkRegeln();
  void linkRegelnOhneAnsicht();
  void formulare();
  void verlaufUndPopup();
  void schriftenWieImBrowser();
  void verlaufInRahmenUndHoechstensZehn();
  void skripteNachWahlUndMitgliederInRahmen();
};

namespace {

// findText answers asynchronously, so `treffer` starts at -1 to tell "no answer yet" apart from
// zero matches. The empty search afterwards clears the highlight. Returns false if no answer
// arrives within ten seconds.
bool vorschauZeigt(QWebEnginePage* page, const QString& text) {
  int treffer = -1;
  page->findText(text, {}, [&](const QWebEngineFindTextResult& r) { treffer = r.numberOfMatches(); });
  if (!QTest::qWaitFor([&] { return treffer >= 0; }, 10000)) return false;
  page->findText(QString());
  return treffer > 0;
}

}  // namespace

// The preview asks once whether the site's scripts may run, runs them when the project lets
// them, shows an SVG in a frame and an object as itself, and the choice survives save and load.
void EditorVorschauTest::skripteNachWahlUndMitgliederInRahmen() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.resize(800, 600);
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  lauf.datei(QStringLiteral("site/bild.svg"),
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
             "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/></svg>");
  const QString start = lauf.datei(
      QStringLiteral("site/index.htm"),
      seite("Scripts",
            "<IFRAME SRC=\"bild.svg\" SCROLLING=\"no\" "
            "STYLE=\"position:absolute;left:0;top:0;width:100px;height:100px;border:0\"></IFRAME>"
            "<OBJECT DATA=\"bild.svg\" TYPE=\"image/svg+xml\" "
            "STYLE=\"position:absolute;left:200px;top:0;width:100px;height:100px\"></OBJECT>"
            "<P ID=\"t\" STYLE=\"position:absolute;top:150px\">written by the page</P>"
            "<SCRIPT>document.getElementById('t').textContent = 'changed by the script';</SCRIPT>"));
  // The blank template resets the project before a start page is chosen through the file dialog
  // queue.
  h.aktion("menAlsLeereVorlage")->trigger();
  // The type question (SVG) first, then the scripts: both answered No.
  lauf.dateien = {start};
  // Two answers for the two questions, used in the order the boxes appear.
  lauf.antworten = {QMessageBox::No, QMessageBox::No};
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, start));
  int gefragt = 0;
  for (const EditorMeldungsBox& box : lauf.meldungen) {
    // Counts the boxes whose text is the editor's text 196. Exactly one must have appeared, so a
    // second question would fail the test.
    if (box.text == h.text(196)) ++gefragt;
  }
  QCOMPARE(gefragt, 1);
  QVERIFY(!seitenSkripteErlaubt(h.projekt().Kopfdaten));
  QWebEnginePage* page = h.HTML()->page();
  QVERIFY(vorschauZeigt(page, QStringLiteral("written by the page")));
  // Grabs the view and reads a single pixel. Point (50, 50) lies inside the frame (0 to 100) and
  // (250, 50) inside the object (200 to 300); both must show the SVG's red fill.
  const auto farbe = [&](QPoint p) { return h.HTML()->grab().toImage().pixelColor(p); };
  QTRY_COMPARE_WITH_TIMEOUT(farbe(QPoint(50, 50)), QColor(255, 0, 0), 10000);
  QTRY_COMPARE_WITH_TIMEOUT(farbe(QPoint(250, 50)), QColor(255, 0, 0), 10000);

  // Yes: the option is on and the preview runs the script.
  lauf.dateien = {start};
  // The second round answers No to the type question again and Yes to the second question.
  lauf.antworten = {QMessageBox::No, QMessageBox::Yes};
  h.knopf("sbStartseite")->click();
  // QTRY polls because the option may change after click() has already returned.
  QTRY_VERIFY(seitenSkripteErlaubt(h.projekt().Kopfdaten));
  QTRY_VERIFY_WITH_TIMEOUT(vorschauZeigt(page, QStringLiteral("changed by the script")), 15000);

  // Saved and opened again, the project keeps the choice; a new project has it off again.
  const QString pgj = lauf.ordner() + QStringLiteral("/scripts.pgj");
  QVERIFY(h.ProjektSpeichern(pgj));
  // A new project must drop the choice, so the load that follows proves the value came from the
  // file.
  h.NeuesProjekt();
  QVERIFY(!seitenSkripteErlaubt(h.projekt().Kopfdaten));
  QVERIFY(h.ProjektLaden(pgj));
  QVERIFY(seitenSkripteErlaubt(h.projekt().Kopfdaten));
  QTRY_VERIFY_WITH_TIMEOUT(vorschauZeigt(page, QStringLiteral("changed by the script")), 15000);
}

// The preview draws each family as a plain web view on this machine does: the generic ones,
// and names that fontconfig maps to other fonts.
void EditorVorschauTest::schriftenWieImBrowser() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.aktion("menAlsLeereVorlage")->trigger();
  // A separate page on the default profile serves as the reference view, with no editor rules
  // applied.
  QWebEnginePage schlicht(QWebEngineProfile::defaultProfile());
  int n = 0;
  // The empty entry produces no STYLE at all, so the default family is compared too.
  for (const char* familie : {"", "serif", "sans-serif", "monospace", "Arial", "Helvetica", "'Times New Roman'",
                              "'Courier New'", "Verdana, sans-serif"}) {
    const std::string stil = *familie ? std::string(" STYLE=\"font-family:") + familie + "\"" : std::string();
    const std::string html = "<HTML><HEAD><TITLE>F</TITLE></HEAD><BODY><P" + stil + ">Quick brown fox</P></BODY></HTML>";
    // Each family gets its own file (f0.htm, f1.htm, ...), so every click loads a new page.
    const QString start = lauf.datei(QStringLiteral("site/f%1.htm").arg(n++), html);
    lauf.dateien = {start};
    h.knopf("sbStartseite")->click();
    QVERIFY(warteAufVorschau(h, start));
    bool geladen = false;
    // The connection is made before setHtml so the signal cannot be missed. It is removed after
    // each pass so the lambda never writes to the `geladen` of a finished pass.
    auto verbindung = connect(&schlicht, &QWebEnginePage::loadFinished, [&] { geladen = true; });
    schlicht.setHtml(QString::fromStdString(html));
    QVERIFY(QTest::qWaitFor([&] { return geladen; }, 15000));
    disconnect(verbindung);
    const QSet<QString> erwartet = pdfSchriften(&schlicht);
    const QSet<QString> gezeigt = pdfSchriften(h.HTML()->page());
    // The reference must report at least one font, or an empty preview set would match it.
    QVERIFY2(!erwartet.isEmpty(), familie);
    QVERIFY2(gezeigt == erwartet, qPrintable(QString::fromLatin1(familie) + QStringLiteral(": ") +
                                             QStringList(gezeigt.values()).join(' ') + QStringLiteral(" instead of ") +
                                             QStringList(erwartet.values()).join(' ')));
  }
}

void EditorVorschauTest::linkRegeln() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.resize(800, 600);
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  // The file is named Page2.htm, while the link at the end of the list says page2.htm.
  const QString zwei = lauf.datei(QStringLiteral("site/Page2.htm"), seite("Second", "<P>second</P>"));
  const QString zip = lauf.datei(QStringLiteral("site/files/pack.zip"), "PK");
  // Files a site may carry that the desktop would run: the viewer shows them in their folder.
  lauf.datei(QStringLiteral("site/files/tool.sh"), "#!/bin/sh\necho hi\n");
  lauf.datei(QStringLiteral("site/files/run.desktop"), "[Desktop Entry]\nType=Application\nExec=xterm\n");
  const QString ordner = QFileInfo(zip).absolutePath();
  // The links sit in a column at x 10, every 40 pixels, plus two at x 200. The 3000-pixel block
  // makes the page taller than the view.
  const std::string koerper =
      linkAn(10, 10, "mailto:ann@example.org", "mail") + linkAn(10, 50, "#top", "top") +
      linkAn(10, 90, "missing.htm", "missing") + linkAn(10, 130, "files/pack.zip", "zip") +
      linkAn(10, 170, "http://example.org/x.html", "web") + linkAn(200, 10, "files/tool.sh", "script") +
      linkAn(200, 50, "files/run.desktop", "launcher") + linkAn(10, 210, "page2.htm", "case") +
      "<DIV STYLE=\"height:3000px\"></DIV>";
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Links", koerper));
  lauf.dateien = {start};
  h.aktion("menAlsLeereVorlage")->trigger();
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, start));
  QWebEnginePage* page = h.HTML()->page();

  struct Case {
    const char* name;
    int x;
    int y;
    QUrl shell;  // what the desktop is asked to open, or nothing
  };
  // A case with an empty `shell` expects the desktop to be asked for nothing. The #top case runs
  // before the later cases, and its fragment stays on the URL.
  const Case cases[] = {
      {"mail link goes to the shell", 10, 10, QUrl(QStringLiteral("mailto:ann@example.org"))},
      {"a script is shown in its folder", 200, 10, QUrl::fromLocalFile(ordner)},
      {"a launcher is shown in its folder", 200, 50, QUrl::fromLocalFile(ordner)},
      {"#top is followed by the view", 10, 50, QUrl()},
      {"a missing local page does nothing", 10, 90, QUrl()},
      {"a local zip is opened by the shell", 10, 130, QUrl::fromLocalFile(zip)},
      {"a web page ending in .html goes to the shell", 10, 170,
       QUrl(QStringLiteral("http://example.org/x.html"))},
  };
  for (const Case& c : cases) {
    lauf.geoeffnet.clear();
    // Clicks 10 pixels right and 5 down inside the 120 x 24 block; for example, the mail link at
    // (10, 10) is clicked at (20, 15).
    vorschauKlicken(h, c.x + 10, c.y + 5);
    if (!c.shell.isEmpty()) {
      QTRY_COMPARE_WITH_TIMEOUT(lauf.geoeffnet.size(), 1, 5000);
      QVERIFY2(lauf.geoeffnet[0] == c.shell, c.name);
    } else {
      // An absence cannot be polled for, so the test waits a fixed time and then checks that
      // nothing arrived.
      QTest::qWait(300);
      QVERIFY2(lauf.geoeffnet.isEmpty(), c.name);
    }
    // No case may move the preview away from the start page, apart from its fragment.
    QVERIFY2(page->url().adjusted(QUrl::RemoveFragment) == QUrl::fromLocalFile(start), c.name);
  }
  // The #top case left its fragment, and the later clicks did not remove it.
  QCOMPARE(page->url().fragment(), QStringLiteral("top"));

  // A page named in another case is found as the build finds it.
  lauf.geoeffnet.clear();
  // (20, 215) lies inside the lower-case link at (10, 210). The view must reach Page2.htm without
  // asking the desktop.
  vorschauKlicken(h, 20, 215);
  QVERIFY(warteAufVorschau(h, zwei));
  QVERIFY(lauf.geoeffnet.isEmpty());
}

void EditorVorschauTest::linkRegelnOhneAnsicht() {
  struct Case {
    const char* link;
    VorschauAktion erwartet;
  };
  // This stands in for "the file exists": only a.htm and b.GIF exist. By the table, a missing
  // d.zip or notes still goes to the shell, a missing .htm does nothing, and a file URL does
  // nothing even for an existing path.
  const auto gibt = [](const std::string& pfad) { return pfad == "/s/a.htm" || pfad == "/s/b.GIF"; };
  const Case cases[] = {
      {"#top", VorschauAktion::ViewFolgt},
      {"/s/a.htm", VorschauAktion::ViewFolgt},
      {"/s/a.htm#part", VorschauAktion::ViewFolgt},
      {"/s/b.GIF", VorschauAktion::ViewFolgt},
      {"/s/c.htm", VorschauAktion::Nichts},
      {"/s/d.zip", VorschauAktion::ShellOeffnen},
      {"/s/notes", VorschauAktion::ShellOeffnen},
      {"mailto:ann@example.org", VorschauAktion::ShellOeffnen},
      {"https://example.org/", VorschauAktion::ShellOeffnen},
      {"https://example.org/a.htm", VorschauAktion::ShellOeffnen},
      {"HTTP://EXAMPLE.ORG/B.GIF", VorschauAktion::ShellOeffnen},
      {"/s/a:b.htm", VorschauAktion::Nichts},
      {"/s/b.png", VorschauAktion::Nichts},
      {"/s/d.svg#x", VorschauAktion::Nichts},
      {"file:///s/a.htm", VorschauAktion::Nichts},
  };
  for (const Case& c : cases) {
    QVERIFY2(vorschauLinkAktion(c.link, gibt) == c.erwartet, c.link);
  }
  // By these cases, the method is trimmed and compared without case, http and https pass in any
  // case, and post or ftp never go to the shell.
  QVERIFY(formularAnShell(" GET ", "http://example.org/find?q=1"));
  QVERIFY(formularAnShell("get", "HTTPS://example.org/"));
  QVERIFY(!formularAnShell("post", "http://example.org/find"));
  QVERIFY(!formularAnShell("get", "ftp://example.org/"));
}

void EditorVorschauTest::formulare() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.resize(800, 600);
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  // Shared style for both submit buttons; each appends its own top value and the closing quote.
  const std::string knopf = "STYLE=\"position:absolute;left:10px;width:120px;height:24px;top:";
  const std::string koerper =
      "<FORM METHOD=\"get\" ACTION=\"http://example.org/find\"><INPUT TYPE=hidden NAME=q VALUE=\"two words\">"
      "<INPUT TYPE=hidden NAME=n VALUE=1><INPUT TYPE=submit VALUE=get " + knopf + "10px\"></FORM>"
      "<FORM METHOD=\"post\" ACTION=\"http://example.org/post\"><INPUT TYPE=hidden NAME=q VALUE=x>"
      "<INPUT TYPE=submit VALUE=post " + knopf + "50px\"></FORM>";
  const QString start = lauf.datei(QStringLiteral("site/form.htm"), seite("Forms", koerper));
  lauf.dateien = {start};
  h.aktion("menAlsLeereVorlage")->trigger();
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, start));

  // The post button starts at top 50. After half a second the desktop must still have been asked
  // for nothing.
  vorschauKlicken(h, 20, 55);
  QTest::qWait(500);
  QVERIFY(lauf.geoeffnet.isEmpty());
  vorschauKlicken(h, 20, 15);
  QTRY_COMPARE_WITH_TIMEOUT(lauf.geoeffnet.size(), 1, 5000);
  // The get form's fields arrive in document order, with the space encoded as "+".
  QCOMPARE(lauf.geoeffnet[0].toString(), QStringLiteral("http://example.org/find?q=two+words&n=1"));
}

void EditorVorschauTest::verlaufUndPopup() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.resize(800, 600);
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  const QString zwei = lauf.datei(QStringLiteral("site/two.htm"), seite("Two", "<P>two</P>"));
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("One", linkAn(10, 10, "two.htm", "two")));
  lauf.dateien = {start};
  h.aktion("menAlsLeereVorlage")->trigger();
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, start));
  // Back is off after the very first load.
  QVERIFY(!h.aktion("menZurueck")->isEnabled());
  vorschauKlicken(h, 20, 15);
  QVERIFY(warteAufVorschau(h, zwei));
  QTRY_VERIFY(h.aktion("menZurueck")->isEnabled());
  QVERIFY(!h.aktion("menVorwaerts")->isEnabled());
  h.aktion("menZurueck")->trigger();
  QVERIFY(warteAufVorschau(h, start));
  QTRY_VERIFY(h.aktion("menVorwaerts")->isEnabled());
  // Alt+Right and Alt+Left from the preview, and the buttons beside it, step the same way.
  h.HTML()->setFocus();
  // Key events go to the focus proxy when the view has one, otherwise to the view itself.
  QWidget* ansicht = h.HTML()->focusProxy() != nullptr ? h.HTML()->focusProxy() : h.HTML();
  QTest::keyClick(ansicht, Qt::Key_Right, Qt::AltModifier);
  QVERIFY(warteAufVorschau(h, zwei));
  QTRY_VERIFY(h.aktion("menZurueck")->isEnabled());
  QTest::keyClick(ansicht, Qt::Key_Left, Qt::AltModifier);
  QVERIFY(warteAufVorschau(h, start));
  QTRY_VERIFY(h.aktion("menVorwaerts")->isEnabled());
  h.findChild<QToolButton*>(QStringLiteral("sbVorschauVorwaerts"))->click();
  QVERIFY(warteAufVorschau(h, zwei));
  QTRY_VERIFY(h.aktion("menZurueck")->isEnabled());
  h.findChild<QToolButton*>(QStringLiteral("sbVorschauZurueck"))->click();
  QVERIFY(warteAufVorschau(h, start));
  QTRY_VERIFY(h.aktion("menVorwaerts")->isEnabled());
  // Showing the start page again starts a new history.
  vorschauKlicken(h, 20, 15);
  QVERIFY(warteAufVorschau(h, zwei));
  QTRY_VERIFY(h.aktion("menZurueck")->isEnabled());
  // Reloading the start page must reset the history, so both Back and Forward are expected to be
  // off.
  h.VorschauAktualisieren();
  QVERIFY(warteAufVorschau(h, start));
  QTRY_VERIFY(!h.aktion("menZurueck")->isEnabled() && !h.aktion("menVorwaerts")->isEnabled());
  // The short wait gives late history signals time to arrive before the view itself is checked.
  QTest::qWait(200);
  QVERIFY(!h.HTML()->kannZurueck());
  // A blank template clears the history and empties the preview.
  h.aktion("menAlsLeereVorlage")->trigger();
  QTRY_VERIFY(!h.aktion("menZurueck")->isEnabled() && !h.aktion("menVorwaerts")->isEnabled());
  // After the blank template the page no longer shows a local file.
  QTRY_VERIFY(!h.HTML()->page()->url().isLocalFile());
}

// A step inside a frame enables Back through the history's own signals; the history keeps at
// most ten entries, so nine steps lead back.
void EditorVorschauTest::verlaufInRahmenUndHoechstensZehn() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  h.resize(800, 600);
  h.show();
  QVERIFY(QTest::qWaitForWindowExposed(&h));
  lauf.datei(QStringLiteral("frames/right.htm"), seite("Right", "<P>right</P>"));
  const QString zwei = lauf.datei(QStringLiteral("frames/right2.htm"), seite("Right 2", "<P>second</P>"));
  lauf.datei(QStringLiteral("frames/left.htm"),
             seite("Left", "<A HREF=\"right2.htm\" TARGET=\"rechts\" STYLE=\"position:absolute;display:block;"
                           "left:10px;top:10px;width:120px;height:24px\">next</A>"));
  // The left frame is 200 pixels wide, so the link at (10, 10) in left.htm is inside it. Its
  // target loads right2.htm into the frame named "rechts", while the top URL stays index.htm.
  const QString rahmen = lauf.datei(
      QStringLiteral("frames/index.htm"),
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD><FRAMESET COLS=\"200,*\" BORDER=0 FRAMEBORDER=0>"
      "<FRAME SRC=\"left.htm\" MARGINWIDTH=0 MARGINHEIGHT=0><FRAME SRC=\"right.htm\" NAME=\"rechts\"></FRAMESET></HTML>");
  h.aktion("menAlsLeereVorlage")->trigger();
  lauf.dateien = {rahmen};
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, rahmen));
  // Waits before checking that Back is off, so a late signal from the frames' load would be seen.
  QTest::qWait(300);
  QVERIFY(!h.aktion("menZurueck")->isEnabled());
  vorschauKlicken(h, 20, 15);
  // Only the frame changed, so Back can only have become enabled through the history's signals.
  QTRY_VERIFY_WITH_TIMEOUT(h.aktion("menZurueck")->isEnabled(), 15000);
  Q_UNUSED(zwei);

  // Twelve pages, each linking to the next: eleven steps forward, then nine back.
  QStringList seiten;
  // The paths are built the same way datei builds them, so they match what the preview reports.
  for (int i = 0; i < 12; ++i) seiten << lauf.ordner() + QStringLiteral("/kette/p%1.htm").arg(i);
  for (int i = 0; i < 12; ++i) {
    // The last page has no link, so the chain ends at p11.
    const std::string weiter = i + 1 < 12 ? linkAn(10, 10, "p" + std::to_string(i + 1) + ".htm", "next") : "";
    lauf.datei(QStringLiteral("kette/p%1.htm").arg(i), seite("Page " + std::to_string(i), weiter));
  }
  lauf.dateien = {seiten[0]};
  h.knopf("sbStartseite")->click();
  QVERIFY(warteAufVorschau(h, seiten[0]));
  for (int i = 1; i < 12; ++i) {
    vorschauKlicken(h, 20, 15);
    QVERIFY2(warteAufVorschau(h, seiten[i]), qPrintable(seiten[i]));
  }
  int schritte = 0;
  // The bound of 12 ends the loop even if Back never turns off. After k steps the view must show
  // p(11 - k).
  while (schritte < 12) {
    QTest::qWait(100);
    if (!h.aktion("menZurueck")->isEnabled()) break;
    h.aktion("menZurueck")->trigger();
    ++schritte;
    QVERIFY(warteAufVorschau(h, seiten[11 - schritte]));
  }
  // With ten entries, p2 through p11 are kept, so nine steps from p11 reach p2 and Back turns off.
  QCOMPARE(schritte, kVerlaufEintraege - 1);
  QVERIFY(!h.HTML()->kannZurueck());
  QTRY_VERIFY(h.aktion("menVorwaerts")->isEnabled());
}

int main(int argc, char** argv) {
  testUmgebungVorbereiten();
  // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before QApplication
  // is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  EditorVorschauTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editor_vorschau_test.moc"

// Window tests of what a reader expects of a desktop reader: fonts as in a browser, captions
// that fit, real icons, links shown as written, history keys and buttons, zoom, a harmless F5,
// the splash before the web engine, focus after a wrong password.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QDropEvent>
#include <QSet>
#include <QMap>
#include <QSettings>
#include <QWebEngineScript>
#include <QVariant>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>

#include "frm_laden.h"
#include "frm_passwort.h"
#include "frm_viewer.h"
#include "leser_gewohnheiten.h"
#include "pdf_schriften.h"
#include "test_container.h"
#include "viewer_sitzung.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Bundles a scratch folder with a session started on a container written into it. Members are
// destroyed in reverse order, so the session `t` goes away before the folder `ordner` that holds
// its container.
struct Lauf {
  TestOrdner ordner;
  std::unique_ptr<TestSitzung> t;

  // `kopf` defaults to `testKopf()`, and an empty `anpassen` leaves the session options as they
  // are.
  explicit Lauf(const std::vector<TestMitglied>& site, const TKopfdaten& kopf = testKopf(),
                const std::function<void(SitzungsOptionen&)>& anpassen = {}) {
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, kopf);
    // The session is made only after `containerSchreiben` has written the file, so that `starten`
    // finds the container at `pgx`.
    t = std::make_unique<TestSitzung>(ordner.programmDatei(), anpassen);
    t->starten({QString::fromStdString(pgx.string())});
  }
};


// Whether `text` occurs in the page shown, frames included. A search asked while a frame is
// still loading may never answer, so the wait is short and callers retry.
bool seiteZeigt(QWebEnginePage* page, const QString& text) {
  // The count starts at -1 so the wait can tell "no answer yet" apart from an answer of zero
  // matches.
  int treffer = -1;
  page->findText(text, {}, [&](const QWebEngineFindTextResult& r) { treffer = r.numberOfMatches(); });
  if (!QTest::qWaitFor([&] { return treffer >= 0; }, 2000)) return false;
  // Searching for an empty string clears the highlight left by the search above.
  page->findText(QString());
  return treffer > 0;
}

// The generic families, and names that fontconfig maps to other fonts.
const std::string kFamilien[] = {"", "serif", "sans-serif", "monospace", "Arial", "Helvetica",
                                 "'Times New Roman'", "'Courier New'", "Verdana, sans-serif"};

// Builds a one-paragraph page in the given family, and its text names the family too. An empty
// family adds no STYLE attribute, so the engine's default font applies. For example, "Arial" gives
// `<P STYLE="font-family:Arial">Quick brown fox Arial</P>`.
std::string familienSeite(const std::string& familie) {
  const std::string stil = familie.empty() ? std::string() : " STYLE=\"font-family:" + familie + "\"";
  return "<HTML><HEAD><TITLE>F</TITLE></HEAD><BODY><P" + stil + ">Quick brown fox " + familie +
         "</P></BODY></HTML>";
}

}  // namespace

// Each private slot is one window test. Every test starts its own session on a container written
// for it.
class ViewerGewohnheitenTest : public QObject {
  Q_OBJECT

 private slots:
  void schriftenWieImBrowser();
  void knopfTextePassenInJederSprache();
  void knopfBilderAusDemThema();
  void zoomLeiter();
  void tastenUndMausFuerDenVerlauf();
  void zoomUndF5();
  void statusZeigtLinksWieGeschrieben();
  void dateiLinkImRahmenUndTitelNachZurueck();
  void splashVorDerWebEngine();
  void fokusNachFalschemEndPasswort();
  void dunkleSeitenOhneBilderZuAendern();
  void dunkleSeitenBehaltenCodefarbenUndAnkerziel();
  void ankerSpruengeImVerlauf();
  void oeffnenZuletztUndAblegen();
  void leseStandAngebotenUndGezeigt();
  void leseStandBringtDieRollpositionZurueck();
};

// For each family, the set that `pdfSchriften` returns for the viewer's page must equal the set
// for the same page in a plain page on the default profile.
void ViewerGewohnheitenTest::schriftenWieImBrowser() {
  // The empty member comes first, so the family pages are named from F1.HTM on, after
  // `site.size()`. The first family "" gives F1.HTM and "serif" gives F2.HTM.
  std::vector<TestMitglied> site{{"", ""}};
  for (const std::string& f : kFamilien) site.push_back({"F" + std::to_string(site.size()) + ".HTM", familienSeite(f)});
  Lauf lauf(site);
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // The plain page with no viewer around it is the reference for what a browser would use.
  QWebEnginePage schlicht(QWebEngineProfile::defaultProfile());
  // `n` is the query number of the current family's page. The run opens on member 2, the first
  // family's page, so only pages 3 and later are opened with a link.
  int n = 2;
  for (const std::string& familie : kFamilien) {
    const QString name = QString::fromStdString(familie.empty() ? "default" : familie);
    if (n > 2) {
      t.fenster()->linkOeffnen("?" + std::to_string(n));
      QVERIFY(t.warteAufSeite(QString::number(n)));
    }
    bool geladen = false;
    // The connection is dropped after each load. Otherwise an earlier lambda would go on writing
    // to the `geladen` of an iteration that has ended.
    auto verbindung = connect(&schlicht, &QWebEnginePage::loadFinished, [&] { geladen = true; });
    schlicht.setHtml(QString::fromStdString(familienSeite(familie)));
    QVERIFY(QTest::qWaitFor([&] { return geladen; }, 15000));
    disconnect(verbindung);
    const QSet<QString> erwartet = pdfSchriften(&schlicht);
    const QSet<QString> gezeigt = pdfSchriften(t.fenster()->seite());
    // An empty reference set would make the equality below prove nothing.
    QVERIFY2(!erwartet.isEmpty(), qPrintable(name));
    QVERIFY2(gezeigt == erwartet, qPrintable(name + QStringLiteral(": ") + QStringList(gezeigt.values()).join(' ') +
                                             QStringLiteral(" instead of ") + QStringList(erwartet.values()).join(' ')));
    ++n;
  }
}

// Switches through every language and checks that each toolbar caption fits its button.
void ViewerGewohnheitenTest::knopfTextePassenInJederSprache() {
  Lauf lauf(std::vector<TestMitglied>{{"", ""}, {"INDEX.HTM", seite("Start", "x")}});
  TfrmViewer* f = lauf.t->fenster();
  // Walks the language menu by action index, calling `menSpracheClick` for each one.
  for (int sprache = 0; sprache < f->menSprache()->actions().size(); ++sprache) {
    f->menSpracheClick(sprache);
    QApplication::processEvents();
    for (QToolButton* knopf : {f->sbZurueck(), f->sbVorwaerts(), f->sbStartseite(), f->sbSuchen(), f->sbDrucken()}) {
      const QString text = knopf->text();
      // Each button must be at least its size hint and at least 75 pixels wide, and the caption's
      // advance must be narrower than the button.
      QVERIFY2(knopf->width() >= knopf->sizeHint().width(), qPrintable(text));
      QVERIFY2(knopf->fontMetrics().horizontalAdvance(text) < knopf->width(), qPrintable(text));
      QVERIFY(knopf->width() >= 75);
    }
  }
  // Language index 3 is checked against its known start-page caption.
  f->menSpracheClick(3);
  QCOMPARE(f->sbStartseite()->text(), QStringLiteral("Pagina Iniziale"));
  // The standard window keeps its 640 x 480 in every language.
  QCOMPARE(f->size(), QSize(640, 480));
  // The minimum size hint must not force the window wider than 640.
  QVERIFY(f->minimumSizeHint().width() <= 640);
}

// Checks that every toolbar button has an icon that renders at 24 × 24.
void ViewerGewohnheitenTest::knopfBilderAusDemThema() {
  Lauf lauf(std::vector<TestMitglied>{{"", ""}, {"INDEX.HTM", seite("Start", "x")}});
  TfrmViewer* f = lauf.t->fenster();
  for (QToolButton* knopf : {f->sbZurueck(), f->sbVorwaerts(), f->sbStartseite(), f->sbSuchen(), f->sbDrucken()}) {
    QVERIFY(!knopf->icon().isNull());
    QVERIFY(!knopf->icon().pixmap(24, 24).isNull());
  }
  // Without a theme that has them, the bundled pictures stand in.
  for (const char* name : {"go-previous", "go-next", "go-home", "edit-find", "document-print"}) {
    // Each fallback picture must exist in the resources under `:/pagorun/icons/`, and `knopfBild`
    // must give a usable pixmap for the name.
    QVERIFY2(QFile::exists(QStringLiteral(":/pagorun/icons/%1.svg").arg(QLatin1String(name))), name);
    QVERIFY2(!knopfBild(QLatin1String(name)).pixmap(24, 24).isNull(), name);
  }
}

void ViewerGewohnheitenTest::zoomLeiter() {
  QCOMPARE(zoomSchritt(1.0, 1), 1.1);
  QCOMPARE(zoomSchritt(1.0, -1), 0.9);
  QCOMPARE(zoomSchritt(1.05, 1), 1.1);
  QCOMPARE(zoomSchritt(5.0, 1), 5.0);
  QCOMPARE(zoomSchritt(0.25, -1), 0.25);
}

// Back and Forward through Alt+Left and Alt+Right, and through the mouse's side buttons.
void ViewerGewohnheitenTest::tastenUndMausFuerDenVerlauf() {
  Lauf lauf(std::vector<TestMitglied>{{"", ""},
             {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "next"))},
             {"NEXT.HTM", seite("Next", "next page")}});
  TestSitzung& t = *lauf.t;
  TfrmViewer* f = t.fenster();
  f->activateWindow();
  // The click at (10, 10) hits the link that `linkAn` placed at (0, 0), which opens member 3.
  t.klicken(10, 10);
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QTRY_VERIFY(f->sbZurueck()->isEnabled());

  // Keys go to the view's focus proxy when it has one, because that widget receives the view's
  // input.
  QTest::keyClick(f->HTML()->focusProxy() ? f->HTML()->focusProxy() : f->HTML(), Qt::Key_Left, Qt::AltModifier);
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  // Going back must also restore the caption of the earlier page.
  QTRY_COMPARE(f->windowTitle(), QStringLiteral("Start"));
  QTRY_VERIFY(f->sbVorwaerts()->isEnabled());
  QTest::keyClick(f->HTML()->focusProxy() ? f->HTML()->focusProxy() : f->HTML(), Qt::Key_Right, Qt::AltModifier);
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QTRY_VERIFY(f->sbZurueck()->isEnabled());

  // The mouse's side buttons, pressed over the page.
  QWidget* flaeche = f->HTML()->focusProxy() ? f->HTML()->focusProxy() : f->HTML();
  QTest::mousePress(flaeche, Qt::BackButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseRelease(flaeche, Qt::BackButton, Qt::NoModifier, QPoint(50, 50));
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  QTRY_VERIFY(f->sbVorwaerts()->isEnabled());
  QTest::mousePress(flaeche, Qt::ForwardButton, Qt::NoModifier, QPoint(50, 50));
  QTest::mouseRelease(flaeche, Qt::ForwardButton, Qt::NoModifier, QPoint(50, 50));
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  // At the end of the history the keys do nothing.
  QTRY_VERIFY(!f->sbVorwaerts()->isEnabled());
  QTest::keyClick(flaeche, Qt::Key_Right, Qt::AltModifier);
  // Nothing signals that nothing happened, so the test waits a fixed 300 ms before checking that
  // the page is still query 3.
  QTest::qWait(300);
  QCOMPARE(f->seite()->url().query(), QStringLiteral("3"));
  QVERIFY(t.meldungen().isEmpty());
}

// Ctrl with plus, minus and 0, and Ctrl with the wheel, step the zoom along the ladder. F5 and
// Ctrl+R are then pressed.
void ViewerGewohnheitenTest::zoomUndF5() {
  Lauf lauf(std::vector<TestMitglied>{{"", ""}, {"INDEX.HTM", seite("Start", "zoom me")}});
  TestSitzung& t = *lauf.t;
  TfrmViewer* f = t.fenster();
  f->activateWindow();
  QWidget* flaeche = f->HTML()->focusProxy() ? f->HTML()->focusProxy() : f->HTML();
  QTest::keyClick(flaeche, Qt::Key_Plus, Qt::ControlModifier);
  QTRY_COMPARE(f->HTML()->zoomFactor(), 1.1);
  // Two steps down from 1.1 go 1.1 → 1.0 → 0.9.
  QTest::keyClick(flaeche, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(flaeche, Qt::Key_Minus, Qt::ControlModifier);
  QTRY_COMPARE(f->HTML()->zoomFactor(), 0.9);
  QTest::keyClick(flaeche, Qt::Key_0, Qt::ControlModifier);
  QTRY_COMPARE(f->HTML()->zoomFactor(), 1.0);
  // An angle delta of 120 is one wheel notch up. With Ctrl held it raises the zoom one rung, from
  // 1.0 to 1.1.
  QWheelEvent rad(QPointF(50, 50), flaeche->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                  Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(flaeche, &rad);
  QTRY_COMPARE(f->HTML()->zoomFactor(), 1.1);

  // F5 neither reloads nor asks the container again.
  int ladungen = 0;
  // Every `loadStarted` is counted. After the keys and a 500 ms wait the count must still be zero,
  // and the page must still show its text.
  connect(f->seite(), &QWebEnginePage::loadStarted, [&] { ++ladungen; });
  QTest::keyClick(flaeche, Qt::Key_F5);
  QTest::keyClick(flaeche, Qt::Key_R, Qt::ControlModifier);
  QTest::qWait(500);
  QCOMPARE(ladungen, 0);
  QVERIFY(seiteZeigt(f->seite(), QStringLiteral("zoom me")));
  QVERIFY(t.meldungen().isEmpty());
}

// Hovering a link must show its href exactly as written, with case kept and relative paths not
// resolved. Moving away must clear the status text.
void ViewerGewohnheitenTest::statusZeigtLinksWieGeschrieben() {
  Lauf lauf(std::vector<TestMitglied>{{"", ""},
             {"INDEX.HTM",
              seite("Start", linkAn(0, 0, "HTTP://Pagora.Example/Docs/A.HTM", "web") +
                                 linkAn(0, 30, "sub/page2.htm?x=1", "query") +
                                 linkAn(0, 60, "../shared/x.htm", "up"))}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // `y` is where to hover, inside the link placed 10 pixels above it, and `text` is the status
  // expected there.
  struct Case {
    int y;
    QString text;
  };
  for (const Case& c : {Case{10, QStringLiteral("HTTP://Pagora.Example/Docs/A.HTM")},
                        Case{40, QStringLiteral("sub/page2.htm?x=1")},
                        Case{70, QStringLiteral("../shared/x.htm")}}) {
    t.zeigen(10, c.y);
    QTRY_COMPARE(t.fenster()->statusText()->text(), c.text);
    // (300, 200) lies below all three links, so the status text must go empty before the next
    // case.
    t.zeigen(300, 200);
    QTRY_COMPARE(t.fenster()->statusText()->text(), QString());
  }
}

// A file link inside a frame loads into that frame, and Back and Forward to a disk page show that
// page's title.
void ViewerGewohnheitenTest::dateiLinkImRahmenUndTitelNachZurueck() {
  TestOrdner ordner;
  const auto platte = ordner.pfad("disk.htm");
  {
    QFile d(QString::fromStdString(platte.string()));
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.write(seite("Disk page", "from the disk").c_str());
  }
  const std::string dateiUrl = QUrl::fromLocalFile(QString::fromStdString(platte.string())).toString().toStdString();
  const auto pgx = ordner.pfad("site.pgx");
  // Members are numbered from 1 in order. The frameset at 2 shows 3 (the file link) on the left
  // and 4 on the right. Member 5 links to "disk.htm" by a relative name, which the test expects to
  // reach the page written beside the container.
  containerSchreiben(pgx, {{"", ""},
                           {"INDEX.HTM", "<HTML><HEAD><TITLE>Set</TITLE></HEAD><FRAMESET COLS=\"50%,50%\">"
                                         "<FRAME SRC=\"?3\"><FRAME SRC=\"?4\"></FRAMESET></HTML>"},
                           {"LINKS.HTM", seite("Links", linkAn(0, 0, dateiUrl, "file"))},
                           {"RECHTS.HTM", seite("Right", "right side")},
                           {"ZWEI.HTM", seite("Two", linkAn(0, 0, "disk.htm", "disk"))}});
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(seiteZeigt(t.fenster()->seite(), QStringLiteral("right side")));
  // A file link in the left frame loads the disk page there.
  t.klicken(10, 10);
  QTRY_VERIFY_WITH_TIMEOUT(seiteZeigt(t.fenster()->seite(), QStringLiteral("from the disk")), 20000);
  // The right frame must be untouched by the load in the left frame.
  QVERIFY(seiteZeigt(t.fenster()->seite(), QStringLiteral("right side")));

  // Back and Forward to a disk page give the caption of the page shown.
  t.fenster()->linkOeffnen("?5");
  QVERIFY(t.warteAufSeite(QStringLiteral("5")));
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Two"));
  t.klicken(10, 10);
  QTRY_VERIFY_WITH_TIMEOUT(seiteZeigt(t.fenster()->seite(), QStringLiteral("from the disk")), 20000);
  QTRY_VERIFY(t.fenster()->sbZurueck()->isEnabled());
  t.fenster()->sbZurueckClick();
  QVERIFY(t.warteAufSeite(QStringLiteral("5")));
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Two"));
  QTRY_VERIFY(t.fenster()->sbVorwaerts()->isEnabled());
  t.fenster()->sbVorwaertsClick();
  QTRY_VERIFY_WITH_TIMEOUT(seiteZeigt(t.fenster()->seite(), QStringLiteral("from the disk")), 20000);
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Disk page"));
  QVERIFY(t.meldungen().isEmpty());
}

// The splash must exist, be visible and have an exposed native window as soon as the session
// object is built, before `starten`.
void ViewerGewohnheitenTest::splashVorDerWebEngine() {
  TestOrdner ordner;
  TestSitzung t(ordner.programmDatei());
  // On screen as soon as the run exists, before anything is opened or loaded.
  QVERIFY(t.sitzung().splash() != nullptr);
  QVERIFY(t.sitzung().splash()->isVisible());
  QVERIFY(t.sitzung().splash()->windowHandle() != nullptr);
  QVERIFY(t.sitzung().splash()->windowHandle()->isExposed());
  // With its picture: a window of no size is never mapped by the desktop.
  QVERIFY(!t.sitzung().splash()->imgSplash()->pixmap().isNull());
  // 235 × 142 is the size the splash is expected to have once its picture is set.
  QCOMPARE(t.sitzung().splash()->size(), QSize(235, 142));
}

// A wrong end password shows a warning, and keyboard focus must then return to the password field.
void ViewerGewohnheitenTest::fokusNachFalschemEndPasswort() {
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  // The end-password check is switched on with "Schluss" as the password.
  feldSetzen(kopf, "PasswortEndeAktiv", "1");
  feldSetzen(kopf, "PasswortEnde", "Schluss");
  containerSchreiben(pgx, {{"", ""}, {"INDEX.HTM", seite("Start", "x")}}, kopf);
  // The wrong-password box is a real modal box here, closed by a timer.
  TestSitzung t(ordner.programmDatei(), [](SitzungsOptionen& o) {
    o.meldungsAnzeige = [](const AngezeigteMeldung& m) {
      QMessageBox box(QMessageBox::Warning, m.titel, m.text, QMessageBox::Ok, m.besitzer);
      QTimer::singleShot(100, &box, [&box] { box.accept(); });
      box.exec();
    };
  });
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.fenster()->isVisible());
  bool imFeld = false;
  bool gesehen = false;
  // `close()` below is expected to bring up the password form as a modal window. The timer,
  // started beforehand, polls every 20 ms for it as the active modal widget and drives it.
  auto* timer = new QTimer;
  timer->setInterval(20);
  // `timer` is captured by value so the lambda can stop it. Everything else is captured by
  // reference and checked after `close()` returns.
  connect(timer, &QTimer::timeout, [&, timer] {
    auto* f = qobject_cast<TfrmPasswort*>(QApplication::activeModalWidget());
    // `gesehen` makes the lambda act only once, even if a tick arrives before `stop()` takes
    // effect.
    if (f == nullptr || !f->isVisible() || gesehen) return;
    gesehen = true;
    timer->stop();
    f->edPasswort()->setText(QStringLiteral("falsch"));
    // Return with the wrong text triggers the warning box, which its own timer accepts after 100
    // ms. Then up to 2 s are allowed for the focus to come back to the field.
    QTest::keyClick(f->edPasswort(), Qt::Key_Return);
    imFeld = QTest::qWaitFor([&] { return QApplication::focusWidget() == f->edPasswort(); }, 2000);
    // Typing goes on in the field.
    f->edPasswort()->clear();
    // The right password is typed into whatever has focus, so it only reaches the form if the
    // focus really is in the field.
    if (QWidget* ziel = QApplication::focusWidget()) {
      QTest::keyClicks(ziel, QStringLiteral("Schluss"));
      QTest::keyClick(ziel, Qt::Key_Return);
    }
    // If the form is still open, it is cancelled so that `close()` can return.
    if (f->isVisible()) f->sbAbbruchClick();
  });
  timer->start();
  t.fenster()->close();
  delete timer;
  QVERIFY(gesehen);
  QVERIFY(imFeld);
  // The right password must let the session end.
  QVERIFY(t.sitzung().endet());
}

// Dark pages must darken the page background while leaving pictures unchanged, and the choice must
// be stored in the settings.
void ViewerGewohnheitenTest::dunkleSeitenOhneBilderZuAendern() {
  QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
  // The stored choice is removed so the run starts from the default of light pages.
  einstellungen.remove(QStringLiteral("Viewer/DarkPages"));
  // A white page with a red picture and red text.
  QImage rot(60, 60, QImage::Format_RGB32);
  rot.fill(QColor(220, 0, 0));
  QByteArray png;
  QBuffer puffer(&png);
  puffer.open(QIODevice::WriteOnly);
  rot.save(&puffer, "PNG");
  // Member order gives the PNG query 3. It is positioned at (100, 100), so (130, 130) lies inside
  // it and (300, 300) lies on the white background.
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", "<HTML><HEAD><TITLE>Light</TITLE><STYLE>body{margin:0;background:#fff}"
                           "img{position:absolute;left:100px;top:100px}</STYLE></HEAD>"
                           "<BODY BGCOLOR=white><FONT COLOR=red>text</FONT><IMG SRC=\"?3\" WIDTH=60 HEIGHT=60></BODY></HTML>"},
             {"RED.PNG", png.toStdString()}});
  TfrmViewer* f = lauf.t->fenster();
  QVERIFY(f != nullptr);
  QVERIFY(!f->dunkleSeiten());  // the offscreen desktop is light
  const auto farbe = [&](QPoint p) { return f->HTML()->grab().toImage().pixelColor(p); };
  // The wait lets the picture load and paint before dark pages are switched on.
  QTRY_VERIFY_WITH_TIMEOUT(farbe(QPoint(130, 130)).red() > 200, 10000);
  QVERIFY(farbe(QPoint(300, 300)).lightness() > 200);

  f->menDunkelClick(true);
  QTRY_VERIFY_WITH_TIMEOUT(farbe(QPoint(300, 300)).lightness() < 60, 10000);
  // The picture must keep exactly its colour (220, 0, 0) in dark mode.
  QTRY_VERIFY_WITH_TIMEOUT(farbe(QPoint(130, 130)) == QColor(220, 0, 0), 10000);
  QVERIFY(QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora"))
              .value(QStringLiteral("Viewer/DarkPages")).toBool());
  // Back to light pages; the choice is remembered for the next start.
  f->menDunkelClick(false);
  QTRY_VERIFY_WITH_TIMEOUT(farbe(QPoint(300, 300)).lightness() > 200, 10000);
  // Reading with a default of `true` proves that `false` was really written.
  QVERIFY(!QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora"))
               .value(QStringLiteral("Viewer/DarkPages"), true).toBool());
  einstellungen.remove(QStringLiteral("Viewer/DarkPages"));
}

// In dark mode, syntax-highlighted code must keep its colours in light form and the anchor target
// its yellow, all distinct from the page background.
void ViewerGewohnheitenTest::dunkleSeitenBehaltenCodefarbenUndAnkerziel() {
  QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
  einstellungen.remove(QStringLiteral("Viewer/DarkPages"));
  // A code block as the Python docs colour it (their style sheet a member of its own), and the
  // highlight of the anchor's target. The keyword paints a bar in its own text colour.
  const std::string css =
      "body{margin:0;background:#fff;color:#222}\n"
      ".highlight{background:#eeffcc}\n.highlight pre{margin:0;padding:5px}\n"
      ".highlight .k{color:#007020;font-weight:bold}\n"
      "dt:target, span.highlighted{background-color:#fbe54e}\n";
  const std::string body =
      "<DIV CLASS=highlight STYLE=\"position:absolute;left:0;top:0;width:300px;height:100px\"><PRE>"
      "<SPAN CLASS=k><SPAN STYLE=\"display:inline-block;width:60px;height:0;border-top:20px solid\"></SPAN>"
      "</SPAN></PRE></DIV>"
      "<DL STYLE=\"position:absolute;left:0;top:150px;margin:0\"><DT ID=ziel STYLE=\"width:300px;height:40px\">"
      "target</DT></DL>";
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", "<HTML><HEAD><TITLE>Docs</TITLE><LINK REL=stylesheet HREF=\"?3\"></HEAD><BODY>" + body +
                               "</BODY></HTML>"},
             {"PYGMENTS.CSS", css}});
  TfrmViewer* f = lauf.t->fenster();
  QVERIFY(f != nullptr);
  const auto farbe = [&](QPoint p) { return f->HTML()->grab().toImage().pixelColor(p); };
  // The keyword bar is 60 × 20 inside a 5 px padding, so (30, 15) hits it. (250, 80) is in the
  // code block beside the text, (250, 170) is in the target DT at 150–190, and (500, 300) is bare
  // page.
  const QPoint schluesselwort(30, 15), codeGrund(250, 80), ziel(250, 170), seitenGrund(500, 300);
  // Opening "?2#ziel" makes the DT the `:target`, so the `dt:target` rule gives it its yellow.
  f->linkOeffnen("?2#ziel");
  QTRY_VERIFY_WITH_TIMEOUT(farbe(ziel) == QColor(0xfb, 0xe5, 0x4e), 10000);
  QCOMPARE(farbe(codeGrund), QColor(0xee, 0xff, 0xcc));
  QCOMPARE(farbe(schluesselwort), QColor(0x00, 0x70, 0x20));

  f->menDunkelClick(true);
  QTRY_VERIFY_WITH_TIMEOUT(farbe(seitenGrund).lightness() < 60, 10000);
  // Switching the mode must keep the same page, query 2, on screen.
  QVERIFY(lauf.t->warteAufSeite(QStringLiteral("2")));
  QTRY_VERIFY_WITH_TIMEOUT(farbe(codeGrund).lightness() < 60, 10000);
  // The keyword stays green, now light on the dark block.
  const QColor k = farbe(schluesselwort);
  // The keyword must be light and clearly green, with green at least 40 above both red and blue.
  QVERIFY2(k.lightness() > 140 && k.green() > k.red() + 40 && k.green() > k.blue() + 40, qPrintable(k.name()));
  // The block keeps its tint apart from the page; the target its yellow.
  const QColor c = farbe(codeGrund);
  const QColor g = farbe(seitenGrund);
  // The block must differ from the page background and keep a green tint, with green more than 8
  // above blue.
  QVERIFY2(c != g && c.green() > c.blue() + 8, qPrintable(c.name() + QLatin1Char(' ') + g.name()));
  QTRY_VERIFY_WITH_TIMEOUT(farbe(ziel).lightness() < 90, 10000);
  const QColor z = farbe(ziel);
  // The darkened target must stay yellowish, with red and green both above blue.
  QVERIFY2(z.red() > z.blue() + 25 && z.green() > z.blue() + 15, qPrintable(z.name()));
  f->menDunkelClick(false);
  einstellungen.remove(QStringLiteral("Viewer/DarkPages"));
}

// Each link sits 3000 px above its anchor, so a jump moves the scroll position far down. Back must
// return it near the top.
void ViewerGewohnheitenTest::ankerSpruengeImVerlauf() {
  // A jump within the page, written as "#a" and as the member's own "?2#b": each is a step that
  // Back undoes, to where the reader was.
  const std::string lang = "<DIV STYLE=\"height:3000px\"></DIV>";
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", seite("Anchors", linkAn(0, 0, "#a", "to a") + lang + "<A NAME=a>a</A>" +
                                                linkAn(0, 30, "?2#b", "to b") + lang + "<A NAME=b>b</A>" + lang)}});
  TfrmViewer* f = lauf.t->fenster();
  QVERIFY(f != nullptr);
  QVERIFY(!f->sbZurueck()->isEnabled());
  lauf.t->klicken(10, 10);
  QTRY_COMPARE(f->seite()->url().fragment(), QStringLiteral("a"));
  QTRY_VERIFY(f->sbZurueck()->isEnabled());
  // Anchor "a" lies below 3000 px of space, so its jump scrolls past 1000.
  QTRY_VERIFY(f->seite()->scrollPosition().y() > 1000);
  f->sbZurueckClick();
  QTRY_VERIFY(f->seite()->url().fragment().isEmpty());
  QTRY_VERIFY(f->seite()->scrollPosition().y() < 100);
  QVERIFY(f->sbVorwaerts()->isEnabled());
  // Back left the page at the top, where the second link, placed at y 30, is hit by (10, 40).
  lauf.t->klicken(10, 40);
  QTRY_COMPARE(f->seite()->url().fragment(), QStringLiteral("b"));
  // Anchor "b" lies below two 3000 px blocks, so its jump scrolls past 3000.
  QTRY_VERIFY(f->seite()->scrollPosition().y() > 3000);
  QVERIFY(f->sbZurueck()->isEnabled());
  f->sbZurueckClick();
  QTRY_VERIFY(f->seite()->scrollPosition().y() < 100);
  QCOMPARE(f->windowTitle(), QStringLiteral("Anchors"));
}

// The recent list shows containers opened earlier, with their folders. Triggering an entry or Open
// goes through `containerOeffnen`, and drops accept only containers.
void ViewerGewohnheitenTest::oeffnenZuletztUndAblegen() {
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).remove(QStringLiteral("Viewer/RecentContainers"));
  TestOrdner ordner;
  const auto erster = ordner.pfad("first.pgx");
  const auto zweiter = ordner.pfad("second.pgx");
  containerSchreiben(erster, {{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("First", "")}});
  containerSchreiben(zweiter, {{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Second", "")}});
  QStringList geoeffnet;
  // The hooks record each path that would be opened, and make the file dialog return the first
  // container.
  const auto anpassen = [&](SitzungsOptionen& o) {
    o.containerOeffnen = [&](const QString& pfad) { geoeffnet << pfad; };
    o.dateiWaehlen = [&](QWidget*) { return QString::fromStdString(erster.string()); };
  };
  { TestSitzung t(ordner.programmDatei(), anpassen); t.starten({QString::fromStdString(erster.string())}); }
  TestSitzung t(ordner.programmDatei(), anpassen);
  t.starten({QString::fromStdString(zweiter.string())});
  TfrmViewer* f = t.fenster();
  QVERIFY(f != nullptr && f->menOeffnen() != nullptr);
  // The recent list holds the one opened before, not the one on screen.
  QCOMPARE(f->menLetzte()->actions().size(), 1);
  // With its folder beside the name, shortened in the middle where it is long.
  const QString eintrag = f->menLetzte()->actions().constFirst()->text();
  // An entry is the file name, a tab, then the folder.
  QVERIFY2(eintrag.startsWith(QStringLiteral("first.pgx\t")), qPrintable(eintrag));
  const QString ordnerText = eintrag.section(QLatin1Char('\t'), 1);
  const QString ordnerPfad = QFileInfo(QString::fromStdString(erster.string())).absolutePath();
  QVERIFY(ordnerText.size() <= 48);
  // The folder text is at most 48 characters. It is either the whole path, or it is cut with an
  // ellipsis (U+2026) where the part after the ellipsis is the path's true ending.
  QVERIFY2(ordnerText == ordnerPfad || (ordnerText.contains(QChar(0x2026)) &&
                                         ordnerPfad.endsWith(ordnerText.section(QChar(0x2026), 1))),
           qPrintable(ordnerText));
  QCOMPARE(f->menOeffnen()->text(), QStringLiteral("&Open..."));
  f->menLetzte()->actions().constFirst()->trigger();
  f->menOeffnen()->trigger();
  // Both the recent entry and Open (through `dateiWaehlen`) must ask for the first container,
  // giving two identical entries.
  QCOMPARE(geoeffnet, QStringList(2, QString::fromStdString(erster.string())));

  // A dropped container opens; another file is refused.
  const auto ablegen = [&](const QString& pfad) {
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(pfad)});
    QDragEnterEvent hinein(QPoint(50, 50), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &hinein);
    if (!hinein.isAccepted()) return false;
    QDropEvent ab(QPointF(50, 50), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &ab);
    return true;
  };
  geoeffnet.clear();
  QVERIFY(ablegen(QString::fromStdString(zweiter.string())));
  // The text file need not exist, since it must be refused by its name alone.
  QVERIFY(!ablegen(ordner.dir.filePath(QStringLiteral("notes.txt"))));
  QCOMPARE(geoeffnet, QStringList{QString::fromStdString(zweiter.string())});
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).remove(QStringLiteral("Viewer/RecentContainers"));
}

// Reopening a container offers to continue. Accepting restores the page, the zoom and the window
// size.
void ViewerGewohnheitenTest::leseStandAngebotenUndGezeigt() {
  TestOrdner ordner;
  const QString pgx = QString::fromStdString(ordner.pfad("book.pgx").string());
  containerSchreiben(ordner.pfad("book.pgx"), {{"LOGO.GIF", kleinesGif()},
                                               {"INDEX.HTM", seite("Start", "<P>start</P>")},
                                               {"P3.HTM", seite("Three", "<P>three</P>")}});
  QMap<QString, QVariant> gemerkt;
  {
    TestSitzung t(ordner.programmDatei());
    t.starten({pgx});
    QVERIFY(t.fenster() != nullptr);
    t.fenster()->linkOeffnen("?3");
    QVERIFY(t.warteAufSeite(QStringLiteral("3")));
    // Zoom and size are set away from their defaults so that restoring them can be seen.
    t.fenster()->HTML()->setZoomFactor(1.5);
    t.fenster()->resize(700, 500);
    // `beenden(0)` ends the run, and the positions it stored are then copied out of the settings
    // group.
    t.sitzung().meldungen().beenden(0);
    QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    einstellungen.beginGroup(QStringLiteral("Viewer/ReadingPositions"));
    for (const QString& k : einstellungen.allKeys()) gemerkt.insert(k, einstellungen.value(k));
  }
  QVERIFY(!gemerkt.isEmpty());
  QStringList angeboten;
  // The hook records each question and continues at once, as if the reader had agreed.
  TestSitzung t(ordner.programmDatei(), [&](SitzungsOptionen& o) {
    o.fortsetzenAnbieten = [&](QWidget*, const QString& frage, std::function<void()> weiter) {
      angeboten << frage;
      weiter();
    };
  });
  {
    // The run above was another process's: its positions are put back after this run's start
    // emptied them.
    QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    for (auto it = gemerkt.cbegin(); it != gemerkt.cend(); ++it) {
      einstellungen.setValue(QStringLiteral("Viewer/ReadingPositions/") + it.key(), it.value());
    }
  }
  t.starten({pgx});
  // Exactly one offer is expected, with this wording.
  QCOMPARE(angeboten, QStringList{QStringLiteral("Continue where you left off?")});
  QVERIFY(t.warteAufSeite(QStringLiteral("3")));
  QTRY_COMPARE(t.fenster()->windowTitle(), QStringLiteral("Three"));
  QCOMPARE(t.fenster()->HTML()->zoomFactor(), 1.5);
  QCOMPARE(t.fenster()->size(), QSize(700, 500));
}

// Each case stores a zoomed scroll position, reopens the container, and checks that the same pixel
// offset comes back.
void ViewerGewohnheitenTest::leseStandBringtDieRollpositionZurueck() {
  // The reader jumped to an anchor and read on below it, at 150 %; a second case stays on the
  // start page, which is shown again without a question.
  const std::string lang = "<DIV STYLE=\"height:3000px\"></DIV>";
  const std::string buch = seite("Three", lang + "<A NAME=mitte>middle</A>" + lang + lang + lang);
  struct Fall {
    const char* name;
    std::string seite;      // where the reader went
    int rollenPx;           // and scrolled to, in CSS pixels
    QString query;          // the page shown after reopening
    // The number of times continuing must be offered on reopening.
    int angeboten;
  };
  // The first case scrolls to 7000 CSS px on page 3 after its anchor and expects one offer. The
  // second stays on the start page, query 2, at 5000 px and expects none.
  const Fall faelle[] = {
      {"another page, below its anchor", "?3#mitte", 7000, QStringLiteral("3"), 1},
      {"the start page", "", 5000, QStringLiteral("2"), 0},
  };
  for (const Fall& fall : faelle) {
    qInfo("case: %s", fall.name);
    TestOrdner ordner;
    const QString pgx = QString::fromStdString(ordner.pfad("book.pgx").string());
    containerSchreiben(ordner.pfad("book.pgx"),
                       {{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Start", lang + lang + lang)}, {"P3.HTM", buch}});
    QMap<QString, QVariant> gemerkt;
    {
      TestSitzung t(ordner.programmDatei());
      t.starten({pgx});
      QVERIFY(t.fenster() != nullptr);
      t.fenster()->HTML()->setZoomFactor(1.5);
      if (!fall.seite.empty()) {
        t.fenster()->linkOeffnen(fall.seite);
        QVERIFY(t.warteAufSeite(QStringLiteral("3")));
        // The anchor jump is awaited first, so it cannot move the page after the scroll below.
        QTRY_VERIFY(t.fenster()->seite()->scrollPosition().y() > 1000);
      }
      // The script runs in the application's own world, apart from the page's scripts.
      t.fenster()->seite()->runJavaScript(QStringLiteral("window.scrollTo(0, %1)").arg(fall.rollenPx),
                                          QWebEngineScript::ApplicationWorld);
      // The test expects the scroll position to scale with the zoom: 7000 CSS px × 1.5 gives
      // 10500, and 5000 gives 7500, within 3.
      QTRY_VERIFY(std::abs(t.fenster()->seite()->scrollPosition().y() - 1.5 * fall.rollenPx) < 3);
      t.sitzung().meldungen().beenden(0);
      QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
      einstellungen.beginGroup(QStringLiteral("Viewer/ReadingPositions"));
      for (const QString& k : einstellungen.allKeys()) gemerkt.insert(k, einstellungen.value(k));
    }
    int angeboten = 0;
    TestSitzung t(ordner.programmDatei(), [&](SitzungsOptionen& o) {
      o.fortsetzenAnbieten = [&](QWidget*, const QString&, std::function<void()> weiter) {
        ++angeboten;
        weiter();
      };
    });
    {
      QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
      for (auto it = gemerkt.cbegin(); it != gemerkt.cend(); ++it) {
        einstellungen.setValue(QStringLiteral("Viewer/ReadingPositions/") + it.key(), it.value());
      }
    }
    t.starten({pgx});
    QCOMPARE(angeboten, fall.angeboten);
    QVERIFY(t.warteAufSeite(fall.query));
    QCOMPARE(t.fenster()->HTML()->zoomFactor(), 1.5);
    // Where the reader was, not the anchor's place nor the top.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(t.fenster()->seite()->scrollPosition().y() - 1.5 * fall.rollenPx) < 3, 10000);
    // After a further 300 ms the position must still hold, so a late jump to the anchor or the top
    // would fail the test.
    QTest::qWait(300);
    QVERIFY(std::abs(t.fenster()->seite()->scrollPosition().y() - 1.5 * fall.rollenPx) < 3);
  }
}

PAGORA_VIEWER_TEST_MAIN(ViewerGewohnheitenTest)
#include "viewer_gewohnheiten_test.moc"

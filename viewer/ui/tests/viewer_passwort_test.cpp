// Window tests of the access passwords, the close query, the exit-button window and the key lock.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <functional>
#include <memory>

#include "frm_beenden.h"
#include "frm_laden.h"
#include "frm_passwort.h"
#include "frm_viewer.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

std::vector<TestMitglied> kleineSite() {
  // The logo takes member number 1, so INDEX.HTM is member 2 and shows as query "2".
  return {
      {"LOGO.GIF", kleinesGif()},
      {"INDEX.HTM", seite("Start", "<P>Welcome</P>")},
  };
}

// A container in `ordner` with the header fields `felder` set over the test header.
QString container(const TestOrdner& ordner,
                  const std::vector<std::pair<std::string, std::string>>& felder) {
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  // Each pair overrides one field of the test header; for a repeated field the later pair wins.
  for (const auto& [feld, wert] : felder) feldSetzen(kopf, feld, wert);
  containerSchreiben(pgx, kleineSite(), kopf);
  return QString::fromStdString(pgx.string());
}

// Runs `schritt` on the password window once it is up as the modal window; the step closes it
// (a right password or Cancel), else Cancel does. Counts the windows it met in `gesehen`.
// Returns the polling timer, which goes once it has met a window.
QPointer<QTimer> beimPasswortFenster(std::function<void(TfrmPasswort&)> schritt,
                         std::shared_ptr<int> gesehen = std::make_shared<int>(0)) {
  // Created without a parent; once it has met a window it deletes itself, and the returned
  // QPointer goes null, which lets a caller delete a timer that never fired.
  auto* timer = new QTimer;
  // The password window runs modally inside the call under test (start, close, click), which
  // blocks; this 20 ms poll fires from inside that modal loop.
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, schritt = std::move(schritt), gesehen] {
    auto* fenster = qobject_cast<TfrmPasswort*>(QApplication::activeModalWidget());
    // No modal widget, or one that is not the password window (such as a message box), leaves the
    // poll running.
    if (fenster == nullptr || !fenster->isVisible()) {
      return;
    }
    // Stopped before the step runs, so a modal box the step opens (the wrong-password report)
    // cannot start this handler a second time.
    timer->stop();
    timer->deleteLater();
    // Counted through the shared int, because the caller reads it after the timer is gone.
    ++*gesehen;
    schritt(*fenster);
    // A step that failed half-way must not leave the test waiting on the window.
    if (fenster->isVisible()) {
      fenster->sbAbbruchClick();
    }
  });
  timer->start();
  return timer;
}

// Types `text` into the window's field (replacing what it held) and presses Enter.
void eingeben(TfrmPasswort& fenster, const QString& text) {
  // setText replaces the whole field; Return then takes the same path as the OK button.
  fenster.edPasswort()->setText(text);
  QTest::keyClick(fenster.edPasswort(), Qt::Key_Return);
}

}  // namespace

class ViewerPasswortTest : public QObject {
  Q_OBJECT

 private slots:
  void richtigesStartPasswortZeigtStartseite();
  void falschesStartPasswortBleibt();
  void abbruchBeimStartEndetOhneSeite();
  void endPasswortBeimSchliessen();
  void ohneEndPasswortSchliesstSofortUndRaeumtAuf();
  void beendenFensterNurMitPassendemKopf();
  void beendenFensterKnopfFragtNachEndPasswort();
  void tastenSperreNachMeldungGeloestUndOhneOptionNie();
};

void ViewerPasswortTest::richtigesStartPasswortZeigtStartseite() {
  TestOrdner ordner;
  // The stored password begins with a blank, and the key-lock option is on, so the keyboard log
  // below has entries.
  const QString pgx = container(ordner, {{"PasswortStartAktiv", "1"},
                                         {"PasswortStart", " Sesam 7"},
                                         {"EinschraenkungenTastenkombinationen", "1"}});
  TestSitzung t(ordner.programmDatei());
  bool splashVersteckt = false;
  bool seiteLeer = false;
  bool schliessenVerweigert = false;
  // Checks run here because this is the only time the window is up; a failing QCOMPARE leaves only
  // the lambda, beimPasswortFenster then cancels, and the checks after start fail.
  beimPasswortFenster([&](TfrmPasswort& f) {
    splashVersteckt = t.sitzung().splash()->isHidden();
    // The main window is neither shown nor loading anything while the password is asked for.
    seiteLeer = t.fenster()->seite()->url().isEmpty() && !t.fenster()->isVisible();
    QCOMPARE(f.windowTitle(), QStringLiteral(" "));
    // The window type is Tool, and none of the four title-bar buttons is set.
    QCOMPARE(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
             Qt::WindowFlags());
    QCOMPARE(f.lblTitel()->text(), QStringLiteral("In order to view this file you need a password:"));
    QCOMPARE(f.lblTitel2()->text(), f.lblTitel()->text());
    QCOMPARE(f.sbOK()->text(), QStringLiteral("OK"));
    QCOMPARE(f.sbAbbruch()->text(), QStringLiteral("Cancel"));
    QCOMPARE(f.edPasswort()->maxLength(), 20);
    QCOMPARE(f.edPasswort()->echoMode(), QLineEdit::Password);
    // Neither closing nor Escape outside the field dismisses it.
    f.close();
    QTest::keyClick(f.sbOK(), Qt::Key_Escape);
    // Both close() and Escape on the OK button leave the window open, and darfSchliessen stays
    // false.
    schliessenVerweigert = f.isVisible() && !f.darfSchliessen();
    // Only the letters a to z may differ in case.
    eingeben(f, QStringLiteral("sESAM 7"));
  });
  // Returns only after the password window has been dealt with.
  t.starten({pgx});

  QVERIFY(splashVersteckt);
  QVERIFY(seiteLeer);
  QVERIFY(schliessenVerweigert);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QVERIFY(t.fenster()->isVisible());
  QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  // No modal window is left once the start is done.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  // Engaged by the window configuration, lent to the password window and given back, taken
  // again once the main window is on screen.
  QCOMPARE(t.tastatur(), (QStringList{"greifen frmViewer", "greifen frmPasswort",
                                      "greifen frmViewer", "greifen frmViewer"}));
}

void ViewerPasswortTest::falschesStartPasswortBleibt() {
  struct Case {
    const char* name;
    QString falsch;
  };
  // The stored value is "Müller" in UTF-8: a trailing blank, "Ü" for "ü" and an empty field must
  // each be refused.
  const Case cases[] = {
      {"added trailing blank", QStringLiteral("M\u00fcller ")},
      {"accented letter in other case", QStringLiteral("M\u00dcLLER")},
      {"nothing typed", QString()},
  };
  for (const Case& c : cases) {
    // Runs pending events, such as the previous case's deleteLater, before the next session
    // starts.
    QTest::qWait(0);
    TestOrdner ordner;
    const QString pgx = container(
        ordner, {{"PasswortStartAktiv", "1"}, {"PasswortStart", "M\xC3\xBCller"}});
    TestSitzung t(ordner.programmDatei());
    bool geblieben = false;
    bool besitzerRichtig = false;
    beimPasswortFenster([&](TfrmPasswort& f) {
      eingeben(f, c.falsch);
      // A wrong entry leaves the window open with the typed text still in the field.
      geblieben = f.isVisible() && f.edPasswort()->text() == c.falsch;
      // The report is raised with the password window as its owner.
      besitzerRichtig = !t.meldungen().isEmpty() && t.meldungen().back().besitzer == &f;
      // Any number of tries; the right one with other case of a to z passes.
      f.edPasswort()->setText(QStringLiteral("m\u00fcLLER"));
      // Clicking OK takes the same check as Enter.
      QTest::mouseClick(f.sbOK(), Qt::LeftButton);
    });
    t.starten({pgx});

    QVERIFY2(geblieben, c.name);
    QVERIFY2(besitzerRichtig, c.name);
    // One wrong try gives exactly one report: no error symbol, caption "pagorun".
    QCOMPARE(t.meldungen().size(), 1);
    const AngezeigteMeldung& m = t.meldungen().front();
    QVERIFY(!m.fehlerSymbol);
    QCOMPARE(m.titel, QStringLiteral("pagorun"));
    QCOMPARE(m.text, QStringLiteral("Wrong password !!!"));
    QVERIFY2(!t.sitzung().endet(), c.name);
    QVERIFY(t.fenster()->isVisible());
    QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  }
}

void ViewerPasswortTest::abbruchBeimStartEndetOhneSeite() {
  struct Case {
    const char* name;
    bool escape;  // Escape in the field, else the Cancel button
  };
  // The window is cancelled once through the Cancel button and once through Escape in the field.
  for (const Case& c : {Case{"Cancel button", false}, Case{"Escape", true}}) {
    QTest::qWait(0);
    TestOrdner ordner;
    const QString pgx = container(ordner, {{"PasswortStartAktiv", "1"},
                                           {"PasswortStart", "x"},
                                           {"EinschraenkungenTastenkombinationen", "1"}});
    TestSitzung t(ordner.programmDatei());
    beimPasswortFenster([&](TfrmPasswort& f) {
      if (c.escape) {
        QTest::keyClick(f.edPasswort(), Qt::Key_Escape);
      } else {
        QTest::mouseClick(f.sbAbbruch(), Qt::LeftButton);
      }
    });
    t.starten({pgx});

    // Cancelling ends the program with exit code 0 and no report.
    QVERIFY2(t.sitzung().endet(), c.name);
    QCOMPARE(t.sitzung().exitCode(), 0);
    QCOMPARE(t.enden(), QList<int>{0});
    QVERIFY(t.meldungen().isEmpty());
    // No page was ever asked for, and the window never appeared.
    QVERIFY(t.fenster()->seite()->url().isEmpty());
    QVERIFY(!t.fenster()->isVisible());
    QVERIFY(!t.sitzung().tastenSperre().aktiv());
    // The key lock is released exactly once, and as the last keyboard step.
    QCOMPARE(t.tastatur().constLast(), QStringLiteral("loesen"));
    QCOMPARE(t.tastatur().count(QStringLiteral("loesen")), 1);
  }
}

void ViewerPasswortTest::endPasswortBeimSchliessen() {
  TestOrdner ordner;
  const QString pgx = container(ordner, {{"PasswortEndeAktiv", "1"},
                                         {"PasswortEnde", "Schluss"},
                                         {"EinschraenkungenTastenkombinationen", "1"}});
  TestSitzung t(ordner.programmDatei());
  t.starten({pgx});
  QVERIFY(t.fenster()->isVisible());
  TfrmViewer* hauptfenster = t.fenster();

  auto gesehen = std::make_shared<int>(0);
  QString prompt;
  // The first close cancels at the prompt.
  beimPasswortFenster(
      [&](TfrmPasswort& f) {
        prompt = f.lblTitel()->text();
        QTest::mouseClick(f.sbAbbruch(), Qt::LeftButton);
      },
      gesehen);
  // close() returns false: with Cancel the close is refused and the window stays.
  QVERIFY(!hauptfenster->close());
  QCOMPARE(*gesehen, 1);
  QCOMPARE(prompt, QStringLiteral("In order to close the program you need a password:"));
  QVERIFY(hauptfenster->isVisible());
  QVERIFY(!t.sitzung().endet());
  // The key lock stays on while the program keeps running.
  QVERIFY(t.sitzung().tastenSperre().aktiv());

  // Closing again asks again: a wrong password keeps asking, the right one ends the program.
  beimPasswortFenster(
      [&](TfrmPasswort& f) {
        // One letter short is refused; the window stays, and an upper-case spelling of the right
        // word then passes.
        eingeben(f, QStringLiteral("Schlus"));
        QVERIFY(f.isVisible());
        eingeben(f, QStringLiteral("SCHLUSS"));
      },
      gesehen);
  hauptfenster->close();
  QCOMPARE(*gesehen, 2);
  // Only the one wrong try produced a report across both prompts.
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.meldungen().front().text, QStringLiteral("Wrong password !!!"));
  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.enden(), QList<int>{0});
  QVERIFY(!hauptfenster->isVisible());
  QCOMPARE(t.tastatur().constLast(), QStringLiteral("loesen"));
}

void ViewerPasswortTest::ohneEndPasswortSchliesstSofortUndRaeumtAuf() {
  TestOrdner ordner;
  // Only the key-lock option is set: there is no end password.
  const QString pgx = container(ordner, {{"EinschraenkungenTastenkombinationen", "1"}});
  TestSitzung t(ordner.programmDatei());
  t.starten({pgx});
  QVERIFY(t.fenster()->isVisible());

  // A temporary copy of an opened download and a playing sound, as their parts leave them.
  const QString kopie = ordner.dir.filePath(QStringLiteral("manual.pdf"));
  {
    QFile f(kopie);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF");
  }
  // Registered so the end of the session removes the file.
  t.sitzung().offeneKopien().hinzufuegen(kopie);
  int klangGestoppt = 0;
  bool sperreVorherLos = false;
  bool kopieNochDa = false;
  // The hook records the state at the moment the sound stops: whether the lock is already off and
  // whether the copy is still there.
  t.sitzung().klangStoppenSetzen([&] {
    ++klangGestoppt;
    sperreVorherLos = !t.sitzung().tastenSperre().aktiv();
    kopieNochDa = QFile::exists(kopie);
  });

  auto gesehen = std::make_shared<int>(0);
  // It would cancel any password window; the test requires that none appears.
  QPointer<QTimer> wache = beimPasswortFenster([](TfrmPasswort& f) { f.sbAbbruchClick(); }, gesehen);
  QVERIFY(t.fenster()->close());
  // 100 ms lets the timer poll about five times.
  QTest::qWait(100);
  QCOMPARE(*gesehen, 0);
  // The timer never met a window, so it is still alive; deleting it stops the poll before later
  // tests.
  delete wache;
  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.enden(), QList<int>{0});
  QVERIFY(!t.fenster()->isVisible());
  // The clean-up in its order: key lock, sound, temporary copies.
  QCOMPARE(klangGestoppt, 1);
  // The lock was off before the sound stopped, and the copy was removed only after it.
  QVERIFY(sperreVorherLos);
  QVERIFY(kopieNochDa);
  QVERIFY(!QFile::exists(kopie));
  QVERIFY(t.sitzung().offeneKopien().pfade().isEmpty());
  QCOMPARE(t.tastatur().constLast(), QStringLiteral("loesen"));
}

void ViewerPasswortTest::beendenFensterNurMitPassendemKopf() {
  struct Case {
    const char* name;
    const char* art;
    const char* rahmen;
    const char* beenden;
    // Whether an exit window is expected; only maximized, borderless and with the exit window
    // enabled gives one.
    bool da;
  };
  const Case cases[] = {
      {"maximized, no border, exit window", "1", "1", "0", true},
      {"maximized, no border, no exit window", "1", "1", "1", false},
      {"maximized with border", "1", "0", "0", false},
      {"standard window", "0", "1", "0", false},
      {"special size", "2", "1", "0", false},
  };
  for (const Case& c : cases) {
    QTest::qWait(0);
    TestOrdner ordner;
    const QString pgx = container(ordner, {{"FensterArt", c.art},
                                           {"FensterRahmen", c.rahmen},
                                           {"FensterBeenden", c.beenden}});
    TestSitzung t(ordner.programmDatei());
    t.starten({pgx});
    QVERIFY2(t.meldungen().isEmpty(), c.name);
    TfrmBeenden* b = t.fenster()->frmBeenden();
    QCOMPARE(b != nullptr, c.da);
    if (b == nullptr) continue;

    QVERIFY(b->isVisible());
    QCOMPARE(b->parentWidget(), t.fenster());
    QVERIFY(b->windowFlags().testFlag(Qt::Tool));
    QVERIFY(!b->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Fixed at 104×33, with the button filling the whole window.
    QCOMPARE(b->size(), QSize(104, 33));
    QCOMPARE(b->windowTitle(), QStringLiteral("Exit"));
    QCOMPARE(b->btnClose()->text(), QStringLiteral("Exit"));
    QCOMPARE(b->btnClose()->geometry(), b->rect());
    const Position p = t.fenster()->beendenFensterPos();
    QCOMPARE(b->frameGeometry().topLeft(), QPoint(p.linksPx, p.obenPx));
    // The main window has no navigation-bar-free layout here: below the bar, 30 from the right.
    const FensterKonfiguration& k = t.fenster()->konfiguration();
    // Example: with breitePx 1024 and obenPx 0 the window sits at x = 1024 − 104 − 30 = 890 and y
    // = 0 + 5 + 47 = 52.
    QCOMPARE(p, (Position{k.breitePx - b->width() - 30, k.obenPx + 5 + 47}));

    // Dragged partly off the right and bottom edges, it stays flush with them.
    const QRect schirm = b->screen()->geometry();
    // Placed partly past the screen edge, it is pushed back so its frame ends exactly at the
    // screen's right and bottom edges.
    b->move(schirm.width() - 20, schirm.height() - 10);
    QTRY_COMPARE(b->frameGeometry().right(), schirm.right());
    QCOMPARE(b->frameGeometry().bottom(), schirm.bottom());
    QCOMPARE(b->size(), QSize(104, 33));
    // Negative coordinates are clamped to the screen's top-left corner.
    b->move(-40, -5);
    QTRY_COMPARE(b->frameGeometry().topLeft(), QPoint(0, 0));
  }
}

void ViewerPasswortTest::beendenFensterKnopfFragtNachEndPasswort() {
  TestOrdner ordner;
  const QString pgx = container(ordner, {{"FensterArt", "1"},
                                         {"FensterRahmen", "1"},
                                         {"FensterBeenden", "0"},
                                         {"PasswortEndeAktiv", "1"},
                                         {"PasswortEnde", "aus"}});
  TestSitzung t(ordner.programmDatei());
  t.starten({pgx});
  TfrmBeenden* b = t.fenster()->frmBeenden();
  QVERIFY(b != nullptr);

  auto gesehen = std::make_shared<int>(0);
  // Escape in the field cancels: the main window stays and the program keeps running.
  beimPasswortFenster([](TfrmPasswort& f) { QTest::keyClick(f.edPasswort(), Qt::Key_Escape); },
                      gesehen);
  // The click returns only after the password window has been dealt with.
  QTest::mouseClick(b->btnClose(), Qt::LeftButton);
  QCOMPARE(*gesehen, 1);
  QVERIFY(t.fenster()->isVisible());
  QVERIFY(!t.sitzung().endet());

  // "AUS" passes for the stored "aus", since the letters a to z may differ in case.
  beimPasswortFenster([](TfrmPasswort& f) { eingeben(f, QStringLiteral("AUS")); }, gesehen);
  QTest::mouseClick(b->btnClose(), Qt::LeftButton);
  QCOMPARE(*gesehen, 2);
  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.enden(), QList<int>{0});
  QVERIFY(!t.fenster()->isVisible());
}

void ViewerPasswortTest::tastenSperreNachMeldungGeloestUndOhneOptionNie() {
  {
    TestOrdner ordner;
    const QString pgx = container(ordner, {{"EinschraenkungenTastenkombinationen", "1"}});
    TestSitzung t(ordner.programmDatei());
    t.starten({pgx});
    QVERIFY(t.sitzung().tastenSperre().aktiv());
    // A report ends the program: the lock goes after its box.
    t.sitzung().meldungen().DefektAnzeigen();
    QCOMPARE(t.meldungen().size(), 1);
    QVERIFY(t.sitzung().endet());
    QVERIFY(!t.sitzung().tastenSperre().aktiv());
    QCOMPARE(t.tastatur().constLast(), QStringLiteral("loesen"));
  }
  {
    TestOrdner ordner;
    const QString pgx = container(ordner, {{"EinschraenkungenTastenkombinationen", "0"}});
    TestSitzung t(ordner.programmDatei());
    t.starten({pgx});
    // Without an end password the close ends the program at once.
    t.fenster()->close();
    QVERIFY(t.sitzung().endet());
    // Released by the configuration, never taken.
    QVERIFY(!t.tastatur().isEmpty());
    // Every keyboard step was a release; the lock was never engaged.
    for (const QString& schritt : t.tastatur()) {
      QCOMPARE(schritt, QStringLiteral("loesen"));
    }
  }
}

PAGORA_VIEWER_TEST_MAIN(ViewerPasswortTest)

#include "viewer_passwort_test.moc"

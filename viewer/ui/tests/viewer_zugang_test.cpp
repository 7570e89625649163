// Window tests of what a screen reader and a keyboard-only reader get from the viewer: names and
// roles of every control, Alt letters of every menu in every language, the password field, the
// search's announcement, the window kept on its screen.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <set>

#include "frm_download.h"
#include "frm_passwort.h"
#include "frm_viewer.h"
#include "meldungen.h"
#include "sprache.h"
#include "tasten_sperre.h"
#include "test_container.h"
#include "zugang.h"
#include "zugang_pruefen.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Starts from testKopf() and sets the header field VolltextsucheAktivieren to "0"; Lauf uses this
// header unless a test passes its own, and fensterBleibtAufDemSchirm builds its header on it.
TKopfdaten suchKopf() {
  TKopfdaten kopf = testKopf();
  feldSetzen(kopf, "VolltextsucheAktivieren", "0");
  return kopf;
}

// "Herr" appears once in INDEX.HTM and once in OTHER.HTM, which is why suchergebnisWirdAngesagt
// expects "Hits: 2"; the logo page has no text to match.
std::vector<TestMitglied> site() {
  return {{"LOGO.GIF", kleinesGif()},
          {"INDEX.HTM", seite("Start", "<H1>Welcome</H1><P>Herr M&uuml;ller</P>")},
          {"OTHER.HTM", seite("Other", "<P>Herr Meier</P>")}};
}

// One viewer run: writes site() into site.pgx in a fresh folder, then starts the program on that
// file; ordner is declared before t, so the session is destroyed before its folder.
struct Lauf {
  TestOrdner ordner;
  std::unique_ptr<TestSitzung> t;

  // The default header is built anew on each construction, so one test's changes to a header never
  // reach another.
  explicit Lauf(const TKopfdaten& kopf = suchKopf()) {
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site(), kopf);
    t = std::make_unique<TestSitzung>(ordner.programmDatei());
    t->starten({QString::fromStdString(pgx.string())});
  }
  // May return null; every test checks the window before using it.
  TfrmViewer* f() { return t->fenster(); }
};

// The Alt letter of a caption ("Sa&ve" gives 'v'), lower case; 0 when it has none.
QChar kuerzel(const QString& text) {
  // The loop stops one short of the end because a trailing '&' has no letter after it; "A&&B&c"
  // skips the doubled pair and yields 'c', "&&Save" yields none.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (text[i + 1] == QLatin1Char('&')) {
        ++i;
        continue;
      }
      return text[i + 1].toLower();
    }
  }
  return QChar();
}

// Faults of one menu's Alt letters: an entry without one, or two entries with the same.
QStringList kuerzelMaengel(const QList<QAction*>& eintraege) {
  QStringList maengel;
  // Letters are stored lower case, so "&Save" and "&save" count as the same letter.
  std::set<char16_t> vergeben;
  for (QAction* a : eintraege) {
    // Separators and empty captions cannot be chosen by letter and are not checked.
    if (a->isSeparator() || a->text().isEmpty()) continue;
    const QChar k = kuerzel(a->text());
    if (k.isNull()) {
      maengel << QStringLiteral("no Alt letter: ") + a->text();
    } else if (!vergeben.insert(k.unicode()).second) {
      maengel << QStringLiteral("Alt letter taken twice: ") + a->text();
    }
  }
  return maengel;
}

}  // namespace

class ViewerZugangTest : public QObject {
  Q_OBJECT

 private slots:
  void jedesBedienelementHatRolleUndNamen();
  void jedesMenueHatKuerzelInJederSprache();
  void menueleisteUnterJedemStilErreichbar();
  void passwortFeldVerraetKeineZeichen();
  void suchergebnisWirdAngesagt();
  void ausrufBoxHatBeschreibung();
  void fensterBleibtAufDemSchirm();
};

void ViewerZugangTest::jedesBedienelementHatRolleUndNamen() {
  Lauf lauf;
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // The search panel is opened first so its controls are on screen when the window is checked.
  f->menVolltextsucheClick();
  QVERIFY(f->pnlSuchen()->isVisible());
  const QStringList haupt = zugangsMaengel(f);
  QVERIFY2(haupt.isEmpty(), qPrintable(haupt.join(QLatin1Char('\n'))));
  // The labels name their fields; the close button says what it does, not "X".
  const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
  QCOMPARE(name(f->edSuchen()), QStringLiteral("Search for:"));
  QCOMPARE(name(f->lbSuchergebnis()), QStringLiteral("Search results:"));
  QCOMPARE(name(f->sbSuchenClose()), QStringLiteral("Close"));
  // The visible caption stays "X" while the accessible name above says "Close".
  QCOMPARE(f->sbSuchenClose()->text(), QStringLiteral("X"));
  QCOMPARE(name(f->ToolBar()), QStringLiteral("Navigation bar"));
  QCOMPARE(name(f->htmlToolbarLogo()), QStringLiteral("Logo"));

  Sprache sprache;
  // The download dialog is its own top-level window, so it is checked on its own.
  TfrmDownload download(sprache, QStringLiteral("report.pdf"));
  download.show();
  const QStringList dl = zugangsMaengel(&download);
  QVERIFY2(dl.isEmpty(), qPrintable(dl.join(QLatin1Char('\n'))));
}

void ViewerZugangTest::jedesMenueHatKuerzelInJederSprache() {
  Lauf lauf;
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  const int sprachen = static_cast<int>(f->menSprache()->actions().size());
  // The Language menu must list exactly eight entries; this count also drives the loop below.
  QCOMPARE(sprachen, 8);
  for (int sprache = 0; sprache < sprachen; ++sprache) {
    // Each language is selected before its menus are checked; a failure message starts with the
    // language's index.
    f->menSpracheClick(sprache);
    QStringList maengel = kuerzelMaengel(f->menuBar()->actions());
    for (QAction* titel : f->menuBar()->actions()) {
      if (titel->menu() != nullptr) maengel << kuerzelMaengel(titel->menu()->actions());
    }
    // The context menu is checked too, not only the menu bar and its menus.
    maengel << kuerzelMaengel(f->PopupMenu()->actions());
    QVERIFY2(maengel.isEmpty(),
             qPrintable(QString::number(sprache) + QLatin1Char('\n') + maengel.join(QLatin1Char('\n'))));
  }
}

void ViewerZugangTest::menueleisteUnterJedemStilErreichbar() {
  Lauf lauf;
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // Key events only reach the menu bar once the window is shown on screen.
  QVERIFY(QTest::qWaitForWindowExposed(f));
  for (const QString& stilName : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
    std::unique_ptr<QStyle> stil(QStyleFactory::create(stilName));
    QVERIFY(stil != nullptr);
    // Only the menu bar gets the test style; the widget does not take ownership, so stil keeps it
    // alive for this pass.
    f->menuBar()->setStyle(stil.get());
    f->activateWindow();
    f->setFocus();
    // Alt and the Language menu's letter open it.
    QMenu* sprachMenue = f->menSprache();
    const QChar k = kuerzel(sprachMenue->title());
    QVERIFY(!k.isNull());
    QTest::keyClick(f, static_cast<char>(k.toLatin1()), Qt::AltModifier);
    // The menu opens through the event loop, so the check retries until it is visible.
    QTRY_VERIFY2(sprachMenue->isVisible(), qPrintable(stilName));
    sprachMenue->hide();
    QTRY_VERIFY(!sprachMenue->isVisible());
    // F10 opens the first menu.
    QTest::keyClick(f, Qt::Key_F10);
    QTRY_VERIFY2(f->menuBar()->activeAction() != nullptr, qPrintable(stilName));
    // Escape goes to the open popup if there is one, otherwise to the window.
    QTest::keyClick(QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : f,
                    Qt::Key_Escape);
    f->menuBar()->setActiveAction(nullptr);
    // The style is removed before stil is destroyed at the end of the pass, and the active action
    // is cleared so the next style starts with a closed bar.
    f->menuBar()->setStyle(nullptr);
  }
}

void ViewerZugangTest::passwortFeldVerraetKeineZeichen() {
  Sprache sprache;
  // Messages are dropped; this test only needs a Meldungen to build the window.
  Meldungen meldungen(QStringLiteral("/x/pagorun"), sprache, [](const AngezeigteMeldung&) {});
  TastenSperre sperre;
  TfrmPasswort fenster(sprache, meldungen, sperre);
  // The window is set up with "Sesam"; the "geheim" typed below differs from it, which the Return
  // check at the end relies on.
  fenster.PasswortInit("Sesam", PasswortArt::Start);
  fenster.show();
  QVERIFY(QTest::qWaitForWindowExposed(&fenster));
  fenster.edPasswort()->setFocus();
  QTest::keyClicks(fenster.edPasswort(), QStringLiteral("geheim"));
  QCOMPARE(fenster.edPasswort()->text(), QStringLiteral("geheim"));

  QAccessibleInterface* feld = QAccessible::queryAccessibleInterface(fenster.edPasswort());
  QVERIFY(feld != nullptr);
  QCOMPARE(feld->role(), QAccessible::EditableText);
  QVERIFY(feld->state().passwordEdit);
  QVERIFY(feld->state().editable);
  // No text interface: neither a query nor a "text inserted" event can carry a character.
  QVERIFY(feld->textInterface() == nullptr);
  // The value stays empty even though the field holds "geheim".
  QVERIFY(feld->text(QAccessible::Value).isEmpty());
  const QString prompt = QStringLiteral("In order to view this file you need a password:");
  QCOMPARE(feld->text(QAccessible::Name), prompt);
  // The window is named by its prompt (its caption stays a blank); the shadow is not read twice.
  QCOMPARE(fenster.windowTitle(), QStringLiteral(" "));
  QCOMPARE(QAccessible::queryAccessibleInterface(&fenster)->text(QAccessible::Name), prompt);
  // The second title label is marked invisible to assistive tools, so the prompt is not read
  // twice.
  QVERIFY(QAccessible::queryAccessibleInterface(fenster.lblTitel2())->state().invisible);
  const QStringList maengel = zugangsMaengel(&fenster);
  QVERIFY2(maengel.isEmpty(), qPrintable(maengel.join(QLatin1Char('\n'))));

  // A focused button shows its frame.
  QVERIFY(fenster.sbOK()->isFlat());
  fenster.sbOK()->setFocus(Qt::TabFocusReason);
  QVERIFY(!fenster.sbOK()->isFlat());
  fenster.sbAbbruch()->setFocus(Qt::TabFocusReason);
  QVERIFY(fenster.sbOK()->isFlat());
  QVERIFY(!fenster.sbAbbruch()->isFlat());

  // After a wrong password the text is selected, so that typing replaces it.
  fenster.edPasswort()->setFocus();
  // Return submits the wrong password; the retry waits for the text to become selected.
  QTest::keyClick(fenster.edPasswort(), Qt::Key_Return);
  QTRY_COMPARE(fenster.edPasswort()->selectedText(), QStringLiteral("geheim"));
  QTest::keyClicks(fenster.edPasswort(), QStringLiteral("Sesam"));
  // Because the old text was selected, typing replaces it: the result is "Sesam", not
  // "geheimSesam".
  QCOMPARE(fenster.edPasswort()->text(), QStringLiteral("Sesam"));
}

void ViewerZugangTest::suchergebnisWirdAngesagt() {
  Lauf lauf;
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // Waits at most 20000 ms for the search to finish and returns false on timeout.
  const auto warteBisFertig = [f] { return QTest::qWaitFor([f] { return !f->sucheLaeuft(); }, 20000); };
  f->volltextSuchen(QStringLiteral("nowhere-to-be-found"));
  QVERIFY(warteBisFertig());
  QAccessibleInterface* ansage = QAccessible::queryAccessibleInterface(f->lblKeineTreffer());
  QCOMPARE(ansage->role(), QAccessible::AlertMessage);
  QCOMPARE(ansage->text(QAccessible::Name), QStringLiteral("No page contains the search text."));
  QVERIFY(f->lblKeineTreffer()->isVisible());
  // The second search goes through the edit field and the start button, as a user would.
  f->edSuchen()->setText(QStringLiteral("Herr"));
  f->sbSucheStartenClick();
  QVERIFY(warteBisFertig());
  // The no-hits alert is hidden once a search finds pages.
  QVERIFY(f->lblKeineTreffer()->isHidden());
  QAccessibleInterface* zahl = QAccessible::queryAccessibleInterface(f->lblTrefferZahl());
  QCOMPARE(zahl->role(), QAccessible::AlertMessage);
  QCOMPARE(zahl->text(QAccessible::Name), QStringLiteral("Hits: 2"));
}

void ViewerZugangTest::ausrufBoxHatBeschreibung() {
  QString name;
  QString beschreibung;
  // The timer fires from the event loop that runs while the box is shown; it reads the box's name
  // and description and closes it with accept(), so the comparisons after the call see the
  // captured values.
  QTimer::singleShot(0, [&] {
    QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
    beschreibung = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
    box->accept();
  });
  meldungsboxZeigen(AngezeigteMeldung{false, QStringLiteral("!!!"), QStringLiteral("The document was searched."), nullptr});
  QCOMPARE(beschreibung, QStringLiteral("The document was searched."));
  // The caption "!!!" is not used as the name; both name and description carry the message text.
  QCOMPARE(name, QStringLiteral("The document was searched."));
}

void ViewerZugangTest::fensterBleibtAufDemSchirm() {
  // A header whose window is larger than the screen and placed off it.
  TKopfdaten kopf = suchKopf();
  // The window asked for is 3000 x 2000, larger than most screens, so the viewer must shrink and
  // place it within the free area.
  feldSetzen(kopf, "FensterArt", "2");
  feldSetzen(kopf, "FensterFixiert", "1");
  feldSetzen(kopf, "FensterBreite", "3000");
  feldSetzen(kopf, "FensterHoehe", "2000");
  Lauf lauf(kopf);
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  QVERIFY(f->isVisible());
  // availableGeometry() leaves out the parts of the screen held by panels and task bars.
  const QRect frei = f->screen()->availableGeometry();
  // The window's whole rectangle must lie inside the free area; the message shows position, size
  // and the free area's size.
  QVERIFY2(frei.contains(QRect(f->pos(), f->size())),
           qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                          .arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())
                          .arg(frei.width()).arg(frei.height())));
}

PAGORA_VIEWER_TEST_MAIN(ViewerZugangTest)
#include "viewer_zugang_test.moc"

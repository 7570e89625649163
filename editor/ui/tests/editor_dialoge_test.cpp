// Small dialog tests: the extension dialog's filter, the new-project dialog, the file list.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "editor_test_hilfen.h"
#include "frm_datei_liste.h"
#include "frm_dateityp.h"
#include "frm_neues_projekt.h"

using namespace pagora;
using namespace pagora::test;

// Each slot runs as its own test under QTest::qExec; the ones built on EditorLauf work through a
// fresh main window and record its messages and launched programs instead of showing them.
class EditorDialogeTest : public QObject {
  Q_OBJECT

 private slots:
  void endungTippen();
  void endungEinfuegen();
  void endungBereinigen();
  void neuesProjektAbbruchUndLeereVorlage();
  void neuesProjektHilfe();
  void dateiListe();
  void endungDialogFesteGroesse();
};

// Typing is cleaned as it goes: in "z.i p" the dot and space are dropped and the letters raised,
// giving "ZIP", and OK stays disabled until the field holds something.
void EditorDialogeTest::endungTippen() {
  TfrmDateityp d(0);
  d.show();
  QCOMPARE(d.windowTitle(), QStringLiteral("Add file-extension"));
  QVERIFY(!d.sbOK()->isEnabled());
  QTest::keyClicks(d.edDateityp(), QStringLiteral("z.i p"));
  QCOMPARE(d.dateityp(), QStringLiteral("ZIP"));
  QVERIFY(d.sbOK()->isEnabled());
  // A sixth character cannot be typed.
  QTest::keyClicks(d.edDateityp(), QStringLiteral("abc"));
  // Five characters is the limit: after "ZIP" only "A" and "B" of "abc" fit.
  QCOMPARE(d.dateityp(), QStringLiteral("ZIPAB"));
  QTest::keyClick(d.edDateityp(), Qt::Key_Return);
  QCOMPARE(d.result(), int(QDialog::Accepted));
}

// Paste runs through the same cleaning as typing, so a clipboard of only forbidden characters
// leaves the field empty.
void EditorDialogeTest::endungEinfuegen() {
  TfrmDateityp d(1);
  d.show();
  QCOMPARE(d.windowTitle(), QStringLiteral("Dateiendung hinzufügen"));
  QApplication::clipboard()->setText(QStringLiteral("\\/:*?\"<>|. "));
  d.edDateityp()->paste();
  QCOMPARE(d.dateityp(), QString());
  QVERIFY(!d.sbOK()->isEnabled());
  // Enter with nothing to take does nothing.
  QTest::keyClick(d.edDateityp(), Qt::Key_Return);
  QVERIFY(d.isVisible());
  QCOMPARE(d.result(), 0);
  // The dot in "m.p3" is dropped and the letter raised, giving "MP3", which enables OK.
  QApplication::clipboard()->setText(QStringLiteral("m.p3"));
  d.edDateityp()->paste();
  QCOMPARE(d.dateityp(), QStringLiteral("MP3"));
  d.sbOK()->click();
  QCOMPARE(d.result(), int(QDialog::Accepted));
}

// Checks the cleaning function directly, without a dialog, one input and expected result per case.
void EditorDialogeTest::endungBereinigen() {
  struct Case {
    const char* name;
    QString eingabe;
    QString erwartet;
  };
  const Case cases[] = {
      {"letters become capitals", QStringLiteral("wav"), QStringLiteral("WAV")},
      {"every forbidden character goes", QStringLiteral("a\\b/c:d*e?f\"g<h>i|j.k l"), QStringLiteral("ABCDEFGHIJKL")},
      {"only forbidden characters", QStringLiteral(". ."), QString()},
      {"digits stay", QStringLiteral("mp3"), QStringLiteral("MP3")},
  };
  for (const Case& c : cases) {
    // The case name is printed when a comparison fails, so a failure points at its row.
    QVERIFY2(endungBereinigt(c.eingabe) == c.erwartet, c.name);
  }
}

// Marking the project changed makes the OK path meet the unsaved-changes question.
void EditorDialogeTest::neuesProjektAbbruchUndLeereVorlage() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  const QString start = lauf.datei(QStringLiteral("site/index.htm"), seite("Start", ""));
  const QString projekt = lauf.projektSchreiben(QStringLiteral("p.pgj"), start, lauf.ordner() + QStringLiteral("/o.pgx"));
  QVERIFY(h.ProjektLaden(projekt));
  h.GeaendertMarkieren();

  // Cancel leaves the project untouched.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TfrmNeuesProjekt*>(QApplication::activeModalWidget());
    if (d != nullptr) d->findChild<QPushButton*>(QStringLiteral("sbAbbruch"))->click();
  });
  h.knopf("sbNeu")->click();
  QCOMPARE(h.projekt().Projekt.Startdatei, stdPfad(start));
  QVERIFY(!h.projekt().Projekt.Gespeichert);

  // OK with "as blank template" asks about the unsaved changes, and No resets the project.
  QString titel;
  bool wizardVorgewaehlt = false;
  // Captured by reference so the title and the preselected choice can be checked after the modal
  // call returns.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TfrmNeuesProjekt*>(QApplication::activeModalWidget());
    if (d == nullptr) return;
    titel = d->windowTitle();
    wizardVorgewaehlt = d->rbNeuesProjektWizard()->isChecked();
    d->rbNeuesProjektLeereVorlage()->setChecked(true);
    d->findChild<QPushButton*>(QStringLiteral("sbOK"))->click();
  });
  h.knopf("sbNeu")->click();
  QCOMPARE(titel, QStringLiteral("New..."));
  QVERIFY(wizardVorgewaehlt);
  QVERIFY(h.projekt().Projekt.Startdatei.empty());
  QVERIFY(h.projekt().Projekt.Gespeichert);
  QCOMPARE(h.windowTitle(), QStringLiteral("Pagora - untitled"));
  QVERIFY(h.knopf("sbSpeichern")->isEnabled());
  QVERIFY(!h.knopf("sbErstellen")->isEnabled());
  // Exactly one message: Cancel in the first round asked nothing.
  QCOMPARE(lauf.meldungen.size(), 1);
  QCOMPARE(lauf.meldungen[0].text, editorQText(95, 0));
}

void EditorDialogeTest::neuesProjektHilfe() {
  EditorLauf lauf;
  TfrmHaupt& h = lauf.haupt();
  // Language 1 is set on the main window; the dialog built over it takes its German caption from
  // there.
  h.SpracheWaehlen(1);
  TfrmNeuesProjekt d(h);
  d.show();
  QCOMPARE(d.windowTitle(), QStringLiteral("Neu..."));
  // F1 records a program launch; the first element is dropped by mid(1), leaving the help file in
  // the program folder and its topic argument.
  QTest::keyClick(&d, Qt::Key_F1);
  QCOMPARE(lauf.gestartet.size(), 1);
  QCOMPARE(lauf.gestartet[0].mid(1), (QStringList{lauf.programmOrdner() + QStringLiteral("/HILFE.PGX"),
                                                  QStringLiteral("!1|2|24#neu")}));
}

// The extension dialog has one fixed size in both languages, wide enough for either caption.
void EditorDialogeTest::endungDialogFesteGroesse() {
  // Neither dialog is shown, so the sizes compared are the ones fixed at construction.
  TfrmDateityp englisch(0);
  TfrmDateityp deutsch(1);
  QCOMPARE(englisch.minimumSize(), englisch.maximumSize());
  QCOMPARE(englisch.size(), deutsch.size());
  QFont fett = deutsch.font();
  fett.setBold(true);
  // The caption is measured in bold so the window stays wider than the title text.
  QVERIFY(deutsch.width() > QFontMetrics(fett).horizontalAdvance(deutsch.windowTitle()));
  QCOMPARE(deutsch.windowTitle(), QStringLiteral("Dateiendung hinzufügen"));
}

void EditorDialogeTest::dateiListe() {
  TfrmDateiListe d(0);
  // The empty first entry yields no row; the rest are numbered from 1 and separated from their
  // path by a tab.
  d.zeilenSetzen(dateiListeZeilen({"", "/s/Index.htm", "/s/a b.gif"}));
  QCOMPARE(d.windowTitle(), QStringLiteral("Filelist"));
  QCOMPARE(d.memDateiListe()->toPlainText(), QStringLiteral("1\t/s/Index.htm\n2\t/s/a b.gif"));
  QVERIFY(d.memDateiListe()->isReadOnly());
  QCOMPARE(d.memDateiListe()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// The attribute has to be set before QApplication is constructed, after the test environment is
// prepared.
int main(int argc, char** argv) {
  testUmgebungVorbereiten();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  EditorDialogeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editor_dialoge_test.moc"

// What a screen reader and a keyboard-only author get from the options dialog and the wizard:
// every control named once, password fields that expose no characters, Alt letters on the
// buttons without clashes, the first focus on each wizard page.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <set>

#include "frm_projekt_optionen.h"
#include "frm_wizard.h"
#include "optionen_felder.h"
#include "test_umgebung.h"
#include "texte.h"
#include "zugang_pruefen.h"

using namespace pagora;
using namespace pagora::test;

namespace {

QString zugangsName(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }

// The Alt letters of the shown buttons of `form`, lower case; a fault line for each button
// without one and each letter taken twice.
QStringList kuerzelMaengel(QWidget* form) {
  QStringList maengel;
  std::set<QChar> vergeben;
  for (QPushButton* k : form->findChildren<QPushButton*>()) {
    if (!k->isVisible()) continue;
    const QString t = k->text();
    const qsizetype i = t.indexOf(QLatin1Char('&'));
    if (i < 0 || i + 1 >= t.size()) {
      maengel << QStringLiteral("no Alt letter: ") + t;
    } else if (!vergeben.insert(t[i + 1].toLower()).second) {
      maengel << QStringLiteral("Alt letter taken twice: ") + t;
    }
  }
  return maengel;
}

}  // namespace

class DialogeZugangTest : public QObject {
  Q_OBJECT

 private slots:
  void optionenDialogInBeidenSprachen() {
    for (const int sprache : {kSprachIndexEnglisch, 1}) {
      OffenesProjekt offen = neuesProjekt(sprache);
      TestUmgebung umgebung(offen);
      umgebung.sprache = sprache;
      TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
      zeigen(dlg);
      auto* laschen = dlg.findChild<QTabWidget*>(QStringLiteral("pcProjektOptionen"));
      QVERIFY(laschen != nullptr);
      for (int i = 0; i < laschen->count(); ++i) {
        laschen->setCurrentIndex(i);
        QApplication::processEvents();
        const QStringList maengel = zugangsMaengel(&dlg) + kuerzelMaengel(&dlg);
        QVERIFY2(maengel.isEmpty(), qPrintable(QStringLiteral("language %1, page %2\n").arg(sprache).arg(i) +
                                               maengel.join(QLatin1Char('\n'))));
      }
      const OptionenFelder& f = dlg.felder();
      // The two password fields are named apart, not both by their group's title.
      QVERIFY(zugangsName(f.edPasswortStart) != zugangsName(f.edPasswortEnde));
      QVERIFY(!zugangsName(f.edPasswortStart).isEmpty());
      QCOMPARE(zugangsName(f.edFensterBreite).remove(QLatin1Char(':')).trimmed(),
               QString::fromStdString(editorText(42, sprache)).remove(QLatin1Char(':')).trimmed());
      for (QLineEdit* feld : {f.edPasswortStart, f.edPasswortEnde}) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(feld);
        QVERIFY(i->state().passwordEdit);
        QVERIFY(i->textInterface() == nullptr);
      }
    }
  }

  void wizardJedeSeite() {
    OffenesProjekt offen = neuesProjekt();
    TestSite site;
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
    wizard.felder().cbLeistenNav->setChecked(false);
    for (int seite = 1; seite <= kWizardSeiten; ++seite) {
      QTRY_COMPARE(wizard.seite(), seite);
      QApplication::processEvents();
      const QStringList maengel = zugangsMaengel(&wizard) + kuerzelMaengel(&wizard);
      QVERIFY2(maengel.isEmpty(),
               qPrintable(QStringLiteral("page %1\n").arg(seite) + maengel.join(QLatin1Char('\n'))));
      // The page opens with a visible focus inside the wizard, never on Cancel.
      QWidget* fokus = QApplication::focusWidget();
      QVERIFY2(fokus != nullptr && wizard.isAncestorOf(fokus), qPrintable(QString::number(seite)));
      QVERIFY(fokus != wizard.btnAbbruch);
      QVERIFY(wizard.testAttribute(Qt::WA_KeyboardFocusChange));
      if (seite == 1) QCOMPARE(fokus, wizard.btnVorwaerts);
      if (seite < kWizardSeiten) wizard.btnVorwaertsClick();
    }
  }
};

QTEST_MAIN(DialogeZugangTest)
#include "dialoge_zugang_test.moc"

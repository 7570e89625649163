// The options dialog and the wizard opened from the editor's main window, with its preview,
// build window and desktop services (recorded).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "frm_erstellen.h"
#include "frm_haupt.h"
#include "frm_neues_projekt.h"
#include "frm_projekt_optionen.h"
#include "frm_wizard.h"
#include "optionen_felder.h"
#include "test_umgebung.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Runs `schritt` on the first modal window of type W once it is up. Returns the polling timer.
template <class W>
QPointer<QTimer> beimFenster(std::function<void(W&)> schritt) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, schritt = std::move(schritt)] {
    auto* fenster = qobject_cast<W*>(QApplication::activeModalWidget());
    if (fenster == nullptr || !fenster->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    schritt(*fenster);
    if (fenster->isVisible()) fenster->reject();  // a step that failed half-way
  });
  timer->start();
  return timer;
}

}  // namespace

class HauptDialogeTest : public QObject {
  Q_OBJECT

 private:
  QList<EditorMeldungsBox> m_meldungen;

  EditorDienste dienste() {
    EditorDienste d;
    d.meldung = [this](QWidget*, const EditorMeldungsBox& box) {
      m_meldungen << box;
      return QMessageBox::Ok;
    };
    d.dateiWaehlen = [](QWidget*, const DateiDialog&) { return QString(); };
    d.oeffnen = [](const QUrl&) { return true; };
    d.starten = [](const QString&, const QStringList&) { return true; };
    d.hilfeStarten = d.starten;
    d.beenden = [](int) {};
    return d;
  }

 private slots:
  void init() { m_meldungen.clear(); }

  // "with wizard": a new project through the wizard, built at once in the build window.
  void wizardAusDemMenue() {
    TestSite site;
    QTemporaryDir programme;
    TfrmHaupt haupt(dienste(), programme.path());
    haupt.show();
    bool gesehen = false;
    beimFenster<TfrmWizard>([&](TfrmWizard& wizard) {
      gesehen = true;
      OptionenFelder& f = wizard.felder();
      f.edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
      f.rbAusgabedateiPgx->setChecked(true);
      f.cbLeistenNav->setChecked(false);
      while (wizard.seite() < kWizardSeiten) wizard.btnVorwaertsClick();
      wizard.btnVorwaertsClick();
    });
    haupt.aktion("menMitWizard")->trigger();
    QVERIFY(gesehen);
    QVERIFY2(m_meldungen.isEmpty(), qPrintable(m_meldungen.value(0).text.replace(u'\n', u' ')));

    QCOMPARE_EQ(haupt.projekt().Projekt.Ausgabedatei, site.pfad(QStringLiteral("index.pgx")).toStdString());
    TfrmErstellen* bau = haupt.erstellenFenster();
    QVERIFY(bau != nullptr);
    // The wizard waits for the build window's signal, without a loop of its own.
    QTRY_VERIFY_WITH_TIMEOUT(bau->fertig(), 30000);
    QTRY_VERIFY(haupt.findChild<TfrmWizard*>() == nullptr);
    QVERIFY(!haupt.projekt().Projekt.Gespeichert);
    QVERIFY(QFileInfo(site.pfad(QStringLiteral("index.pgx"))).isFile());
    QVERIFY(!haupt.isEnabled());  // until the build window closes
    bau->sbFertigClick();
    QTRY_VERIFY(haupt.isEnabled());
    QVERIFY(haupt.knopf("sbOptionen")->isEnabled());
    QVERIFY(haupt.knopf("sbErstellen")->isEnabled());
  }

  // The new-project dialog asks about the unsaved project, then leads to the wizard on a reset
  // project; Cancel there builds nothing and leaves the project as the reset made it.
  void wizardAusDemNeuDialog() {
    TestSite site;
    QTemporaryDir programme;
    TfrmHaupt haupt(dienste(), programme.path());
    haupt.show();
    haupt.projekt().Projekt.Startdatei = site.pfad(QStringLiteral("index.htm")).toStdString();
    haupt.projekt().Projekt.Gespeichert = false;
    bool neuGesehen = false;
    int wizardSeite = 0;
    beimFenster<TfrmNeuesProjekt>([&](TfrmNeuesProjekt& dlg) {
      neuGesehen = true;
      QVERIFY(dlg.rbNeuesProjektWizard()->isChecked());
      beimFenster<TfrmWizard>([&](TfrmWizard& wizard) {
        wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("page2.htm")));
        wizard.btnVorwaertsClick();
        wizard.btnVorwaertsClick();
        wizardSeite = wizard.seite();
        wizard.btnAbbruchClick();
      });
      dlg.sbOKClick();
    });
    haupt.knopf("sbNeu")->click();
    QVERIFY(neuGesehen);
    QCOMPARE_EQ(wizardSeite, 3);
    QVERIFY(haupt.projekt().Projekt.Startdatei.empty());
    QVERIFY(haupt.projekt().Projekt.Gespeichert);
    QVERIFY(haupt.erstellenFenster() == nullptr);
    // The unsaved project was asked about first (answered with neither Yes nor Cancel: not kept).
    QCOMPARE_EQ(m_meldungen.size(), 1);
    QCOMPARE_EQ(m_meldungen[0].text, QString::fromStdString(editorText(95, 0)));
  }

  // An option item opens the dialog on its page; OK writes back and marks the project changed;
  // a failed check shows its box through the main window's services.
  void optionenAusDemMenue() {
    TestSite site;
    QTemporaryDir programme;
    TfrmHaupt haupt(dienste(), programme.path());
    haupt.show();
    haupt.aktion("menAlsLeereVorlage")->trigger();
    QVERIFY(haupt.aktion("menPasswortschutz")->isEnabled());

    OptionenLasche seite = OptionenLasche::Dateitypen;
    beimFenster<TfrmProjektOptionen>([&](TfrmProjektOptionen& dlg) {
      seite = dlg.seite();
      dlg.sbOKClick();  // no start file yet
    });
    haupt.aktion("menPasswortschutz")->trigger();
    QCOMPARE_EQ(seite, OptionenLasche::Einschraenkungen);
    QCOMPARE_EQ(m_meldungen.size(), 1);
    QCOMPARE_EQ(m_meldungen[0].titel, QStringLiteral("Project options"));
    QVERIFY(haupt.projekt().Projekt.Gespeichert);

    beimFenster<TfrmProjektOptionen>([&](TfrmProjektOptionen& dlg) {
      seite = dlg.seite();
      OptionenFelder& f = dlg.felder();
      f.edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
      f.edAusgabedatei->setText(site.pfad(QStringLiteral("buch")));
      f.edLeistenBrandmarke->setText(site.pfad(QStringLiteral("logo.bmp")));
      f.cbEinschraenkungenDrucken->setChecked(true);
      dlg.sbOKClick();
    });
    haupt.aktion("menFenster")->trigger();
    QCOMPARE_EQ(seite, OptionenLasche::Fenster);
    QCOMPARE_EQ(m_meldungen.size(), 1);
    QCOMPARE_EQ(haupt.projekt().Kopfdaten.EinschraenkungenDrucken, std::string("1"));
    QVERIFY(!haupt.projekt().Projekt.Gespeichert);
    QVERIFY(haupt.knopf("sbErstellen")->isEnabled());
  }
};

int main(int argc, char** argv) {
  // Settings and associations go to a folder of the test's own, never the user's.
  QTemporaryDir zuhause;
  qputenv("XDG_CONFIG_HOME", (zuhause.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (zuhause.path() + QStringLiteral("/data")).toUtf8());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  HauptDialogeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "haupt_dialoge_test.moc"

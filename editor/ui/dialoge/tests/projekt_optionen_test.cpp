// Window tests of the project options dialog, driving the real dialog in-process.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QSet>
#include <QGroupBox>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "dateityp_symbol.h"
#include "frm_projekt_optionen.h"
#include "klick_label.h"
#include "optionen_felder.h"
#include "projekt.h"
#include "test_umgebung.h"
#include "texte.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Tests the project options dialog by building it in-process on an OffenesProjekt, with a
// TestUmgebung that records the warnings, questions, file and extension requests, previews and
// help calls it receives and hands out queued answers in order. Each slot makes its own project,
// either new or pointing at real files in a TestSite via gueltigesProjekt, and opens the dialog on
// a chosen page. It then drives controls by mouse, keys or direct setters. Finally it checks the
// widget state from zustand, the records written back on OK, or what the environment recorded. The
// rundreise slot also sends the options through a saved and reloaded project file and compares the
// dialog state again.
QString text(int nummer, int sprache = 0) { return QString::fromStdString(editorText(nummer, sprache)); }

// A project whose start, output and logo exist in `site`, so that OK passes.
OffenesProjekt gueltigesProjekt(const TestSite& site) {
  // Starts from the new-project values, so only the three paths differ. OK refuses a start page or
  // logo that does not exist (see okPruefungen), so pointing both at files inside the site lets OK
  // pass unless a test breaks one on purpose.
  OffenesProjekt offen = neuesProjekt();
  offen.Projekt.Startdatei = site.pfad(QStringLiteral("index.htm")).toStdString();
  offen.Projekt.Ausgabedatei = site.pfad(QStringLiteral("out")).toStdString();
  offen.Projekt.LeistenBrandmarke = site.pfad(QStringLiteral("logo.bmp")).toStdString();
  return offen;
}

// Builds one string per row: the row text plus "+" when ticked or "-" when not. Row texts already
// begin with a space, so joining with commas gives " WAV+, MID+, ..." as compared in dateitypen.
QStringList zeilen(const QListWidget* liste) {
  QStringList z;
  for (int i = 0; i < liste->count(); ++i) {
    z << liste->item(i)->text() + (liste->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"));
  }
  return z;
}

}  // namespace

// Each private slot is one test case run by QTEST_MAIN. Each slot builds its own project,
// environment and dialog on the stack, so no widget or record state carries from one slot to the
// next.
class ProjektOptionenTest : public QObject {
  Q_OBJECT

 private slots:
  // A fresh project: special size 795 x 570 shown and disabled, and the boxes ticked as the
  // new-project values say.
  void frischesProjekt() {
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    // The third argument picks the page shown on opening; seite() reports the current page, so
    // this checks the dialog honours it.
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Fenster);
    zeigen(dlg);
    // The field set holds the controls that are filled from and written back to the project
    // records; most checks go through it rather than the dialog.
    OptionenFelder& f = dlg.felder();

    QCOMPARE_EQ(dlg.windowTitle(), QStringLiteral("Project options"));
    QCOMPARE_EQ(dlg.seite(), OptionenLasche::Fenster);
    QCOMPARE_EQ(f.edFensterBreite->text(), QStringLiteral("795"));
    QCOMPARE_EQ(f.edFensterHoehe->text(), QStringLiteral("570"));
    // With the standard window kind ticked, the size boxes, their labels and the fixed-size box
    // are all disabled; abhaengigeSteuerelemente shows them turning on under the special-size
    // button.
    for (QWidget* w : std::initializer_list<QWidget*>{f.edFensterBreite, f.edFensterHoehe, f.lblFensterBreite,
                                                     f.lblFensterHoehe, f.cbFensterFixiert}) {
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
    // Values use the encoding zustand returns: "ticked"/"unticked" for buttons and boxes, a box's
    // text for line edits, the index for the language combo, and the list rows in the zeilen form
    // joined by commas. A trailing " [off]" marks a disabled control, so the empty result-frame
    // box reads " [off]".
    const QMap<QString, QString> erwartet{
        {QStringLiteral("rbAusgabedateiExe"), QStringLiteral("ticked")},
        {QStringLiteral("rbAusgabedateiPgx"), QStringLiteral("unticked")},
        {QStringLiteral("rbAusgabedateiPortabel"), QStringLiteral("unticked")},
        {QStringLiteral("rbFensterStandard"), QStringLiteral("ticked")},
        {QStringLiteral("rbFensterMaximiert"), QStringLiteral("unticked")},
        {QStringLiteral("rbFensterSpezielleGroesse"), QStringLiteral("unticked")},
        {QStringLiteral("cbFensterRahmen"), QStringLiteral("ticked [off]")},
        {QStringLiteral("cbFensterBeenden"), QStringLiteral("unticked [off]")},
        {QStringLiteral("cbFensterFixiert"), QStringLiteral("ticked [off]")},
        {QStringLiteral("cbLeistenMenue"), QStringLiteral("ticked")},
        {QStringLiteral("cbLeistenNav"), QStringLiteral("ticked")},
        {QStringLiteral("cbLeistenStat"), QStringLiteral("ticked")},
        {QStringLiteral("cbEinschraenkungenKopieren"), QStringLiteral("unticked")},
        {QStringLiteral("cbEinschraenkungenSuchen"), QStringLiteral("unticked")},
        {QStringLiteral("cbEinschraenkungenDrucken"), QStringLiteral("unticked")},
        {QStringLiteral("cbEinschraenkungenExterneLinks"), QStringLiteral("unticked")},
        {QStringLiteral("cbEinschraenkungenTastenkombinationen"), QStringLiteral("unticked")},
        {QStringLiteral("cbEinschraenkungenBildSpeichernUnter"), QStringLiteral("ticked")},
        {QStringLiteral("cbSeitenSkripte"), QStringLiteral("unticked")},
        {QStringLiteral("cbPasswortStart"), QStringLiteral("unticked")},
        {QStringLiteral("cbPasswortEnde"), QStringLiteral("unticked")},
        {QStringLiteral("cbVolltextsucheAktivieren"), QStringLiteral("unticked")},
        {QStringLiteral("edVolltextsucheErgebnisframe"), QStringLiteral(" [off]")},
        {QStringLiteral("edStartdatei"), QString()},
        {QStringLiteral("edAusgabedatei"), QString()},
        {QStringLiteral("edLeistenBrandmarke"), QStringLiteral("/opt/pagora/Branding/qmark.gif")},
        {QStringLiteral("cbSpracheAuswahl"), QStringLiteral("0")},
        {QStringLiteral("lvDateitypen"), QStringLiteral(" WAV+, MID+, TXT-, ZIP-, MP3-, RTF-, EXE-")},
    };
    const auto ist = zustand(&dlg);
    // Only the keys listed above are compared; any other entries zustand returns are ignored. On
    // failure the message carries the actual value for that key.
    for (auto it = erwartet.begin(); it != erwartet.end(); ++it) {
      QVERIFY2(ist.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + ist.value(it.key())));
    }
    // Remove needs a selected row, and a freshly opened list has none.
    QVERIFY(!dlg.sbDateitypenEntfernen->isEnabled());

    // The eight languages, each with its flag.
    QCOMPARE_EQ(f.cbSpracheAuswahl->count(), 8);
    // Index 7 is the last of the eight entries.
    QCOMPARE_EQ(f.cbSpracheAuswahl->itemText(7), QStringLiteral("Portuguese"));
    for (int i = 0; i < 8; ++i) QVERIFY(!f.cbSpracheAuswahl->itemIcon(i).isNull());
    // Comparing rendered 25 x 15 images of the first two flags catches one blank or repeated icon
    // used for every language, which the null checks alone would pass.
    QVERIFY(f.cbSpracheAuswahl->itemIcon(0).pixmap(25, 15).toImage() !=
            f.cbSpracheAuswahl->itemIcon(1).pixmap(25, 15).toImage());
    // Each file type carries an icon.
    for (int i = 0; i < dlg.lvDateitypen->count(); ++i) QVERIFY(!dlg.lvDateitypen->item(i)->icon().isNull());
  }

  void deutschesEditorProjekt() {
    // Both the project and the editor use the German index, so the combo must select row 1 and
    // every caption must come from the German text table.
    OffenesProjekt offen = neuesProjekt(kSprachIndexDeutsch);
    TestUmgebung umgebung(offen);
    umgebung.sprache = kSprachIndexDeutsch;
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
    QCOMPARE_EQ(dlg.felder().cbSpracheAuswahl->currentIndex(), 1);
    QCOMPARE_EQ(dlg.windowTitle(), text(107, kSprachIndexDeutsch));
    QCOMPARE_EQ(dlg.felder().cbSpracheAuswahl->itemText(1), QStringLiteral("Deutsch"));
    // Index 3 is the fourth tab; its label must also come from the German texts.
    QCOMPARE_EQ(dlg.pcProjektOptionen->tabText(3), text(147, kSprachIndexDeutsch));
  }

  // Every control through OK into the records, back into a new dialog, and through a saved
  // and loaded project file into a third.
  void rundreise() {
    TestSite site;
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    QMap<QString, QString> vorOk;
    {
      TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
      zeigen(dlg);
      OptionenFelder& f = dlg.felder();
      // Answers are consumed in order: the first goes to the start page Browse, the second to the
      // logo Browse.
      umgebung.dateiAntworten = {site.pfad(QStringLiteral("index.htm")), site.pfad(QStringLiteral("logo.bmp"))};
      // The output box is empty, so choosing index.htm fills it with the start path minus its
      // extension. Ticking Pgx next appends ".pgx", giving the index.pgx checked after OK.
      QTest::mouseClick(f.sbStartdateiBrowse, Qt::LeftButton);
      ankreuzen(f.rbAusgabedateiPgx);
      // Index 3 is stored as the two-character " 3" at the front of the options block.
      f.cbSpracheAuswahl->setCurrentIndex(3);
      // Brings the window page to the front before clicking the logo Browse button on it.
      dlg.pcProjektOptionen->setCurrentWidget(dlg.tsFenster);
      QTest::mouseClick(f.sbLeistenBrandmarkeBrowse, Qt::LeftButton);

      // Special size is ticked first so the size boxes are enabled. The 1024 x 768 typed here
      // stays in the record even after maximized is chosen, as the options block shows.
      ankreuzen(f.rbFensterSpezielleGroesse);
      f.edFensterBreite->setText(QStringLiteral("1024"));
      f.edFensterHoehe->setText(QStringLiteral("768"));
      f.cbFensterFixiert->setChecked(false);
      ankreuzen(f.rbFensterMaximiert);
      // Under maximized, the close-button box is enabled only once the border box is unticked (see
      // abhaengigeSteuerelemente), so this order matches what a user must do.
      f.cbFensterRahmen->setChecked(false);
      f.cbFensterBeenden->setChecked(true);
      // Menu and status bar off, navigation bar left on: stored as "1", "0", "1".
      f.cbLeistenMenue->setChecked(false);
      f.cbLeistenStat->setChecked(false);

      // Copying, searching and printing become the "111" group, and external links the later "1".
      for (QCheckBox* b : {f.cbEinschraenkungenKopieren, f.cbEinschraenkungenSuchen, f.cbEinschraenkungenDrucken,
                           f.cbEinschraenkungenExterneLinks}) {
        b->setChecked(true);
      }
      dlg.pcProjektOptionen->setCurrentWidget(dlg.tsEinschraenkungen);
      // The label toggles its box, so this one click ticks key combinations; it is stored as "1".
      QTest::mouseClick(f.lblEinschraenkungenTastenkombinationen, Qt::LeftButton);
      f.cbEinschraenkungenBildSpeichernUnter->setChecked(false);
      QCOMPARE_EQ(f.cbSeitenSkripte->text(), QStringLiteral("Pages may run their own scripts"));
      f.cbSeitenSkripte->setChecked(true);
      // Typing into a password box ticks its box (see passwortTippen), which yields the "1" stored
      // before each password.
      QTest::keyClicks(f.edPasswortStart, QStringLiteral("sesam"));
      QTest::keyClicks(f.edPasswortEnde, QStringLiteral("  tschuess "));
      f.cbVolltextsucheAktivieren->setChecked(true);
      // The result-frame box is enabled only after full-text search is ticked, so typing must come
      // after that.
      QTest::keyClicks(f.edVolltextsucheErgebnisframe, QStringLiteral("inhalt"));

      // File types: TXT removed, WAV no longer embedded, PDF added, ZIP added again.
      dlg.pcProjektOptionen->setCurrentWidget(dlg.tsDateitypen);
      // Row 2 of the new-project list is TXT; selecting it enables Remove.
      dlg.lvDateitypen->setCurrentRow(2);
      QVERIFY(dlg.sbDateitypenEntfernen->isEnabled());
      QTest::mouseClick(dlg.sbDateitypenEntfernen, Qt::LeftButton);
      // After TXT is gone, row 0 is still WAV; unticking it yields "0WAV".
      dlg.lvDateitypen->item(0)->setCheckState(Qt::Unchecked);
      // PDF is new and is appended ticked. "zip" matches the existing ZIP row, which is only
      // ticked. Together: "0WAV/1MID/1ZIP/0MP3/0RTF/0EXE/1PDF".
      umgebung.dateitypAntworten = {QStringLiteral("PDF"), QStringLiteral("zip")};
      QTest::mouseClick(dlg.sbDateitypenHinzufuegen, Qt::LeftButton);
      QTest::mouseClick(dlg.sbDateitypenHinzufuegen, Qt::LeftButton);

      // Snapshot of everything entered. The end password is replaced by its trimmed form because a
      // reopened dialog shows the stored value, not the typed one.
      vorOk = zustand(&dlg);
      vorOk[QStringLiteral("edPasswortEnde")] = QStringLiteral("tschuess");  // stored trimmed
      QTest::mouseClick(dlg.sbOK, Qt::LeftButton);
      QCOMPARE_EQ(dlg.result(), int(QDialog::Accepted));
      // No warning means every OK check passed on the first click.
      QVERIFY(umgebung.warnungen.empty());
    }

    const TProjektOptionen& p = offen.Projekt;
    const TKopfdaten& k = offen.Kopfdaten;
    QCOMPARE_EQ(p.Startdatei, site.pfad(QStringLiteral("index.htm")).toStdString());
    QCOMPARE_EQ(p.Ausgabedatei, site.pfad(QStringLiteral("index.pgx")).toStdString());
    QCOMPARE_EQ(p.AusgabedateiArt, std::string("1"));
    QCOMPARE_EQ(p.LeistenBrandmarke, site.pfad(QStringLiteral("logo.bmp")).toStdString());
    // Each type is stored as its tick digit followed by its extension, joined by "/", in list
    // order; removed TXT is absent.
    QCOMPARE_EQ(p.Dateitypen, std::string("0WAV/1MID/1ZIP/0MP3/0RTF/0EXE/1PDF"));
    // The project is not marked saved after OK.
    QVERIFY(!p.Gespeichert);
    QVERIFY(seitenSkripteErlaubt(k));
    // Fields have fixed widths: the language index takes 2 characters, each size 4, and each text
    // field 20, right-aligned with spaces. For example "inhalt" (6) gets 14 leading spaces and
    // "sesam" (5) gets 15.
    QCOMPARE_EQ(optionsblock(k), std::string(" 3")      // SpracheAuswahl
                                     + "1"           // FensterArt: maximized
                                     + "1"           // FensterRahmen: without border
                                     + "0"           // FensterBeenden: extra close button
                                     + "1024"        // FensterBreite
                                     + " 768"        // FensterHoehe
                                     + "1"           // FensterFixiert: resizable
                                     + "1"           // LeistenMenue hidden
                                     + "0"           // LeistenNav shown
                                     + "1"           // LeistenStat hidden
                                     + "111"         // copying, printing, searching disabled
                                     + "0"           // full-text search offered
                                     + "              inhalt"  // result frame
                                     + "1"           // external links disabled
                                     + "1"           // key combinations locked
                                     + "0"           // save image allowed
                                     + "1" + "               sesam"  // start password
                                     + "1" + "            tschuess"  // end password, trimmed
                                     + "0" + "00000000");            // reserved, untouched
    // OK asked for exactly one preview, of the chosen start page, and counted one call in
    // erstellenPruefungen.
    QCOMPARE_EQ(umgebung.vorschau, std::vector<QString>{site.pfad(QStringLiteral("index.htm"))});
    QCOMPARE_EQ(umgebung.erstellenPruefungen, 1);

    // Opens a fresh dialog and returns its state. The dialog is destroyed when the lambda returns,
    // without OK, so the project is left unchanged.
    const auto zustandBeimOeffnen = [&umgebung](OffenesProjekt& projekt) {
      TfrmProjektOptionen dlg(projekt, umgebung, OptionenLasche::StartAusgabedatei);
      zeigen(dlg);
      return zustand(&dlg);
    };
    const auto wieder = zustandBeimOeffnen(offen);
    // Equality with the pre-OK snapshot shows that filling the dialog reverses writing back, for
    // every control zustand covers.
    QCOMPARE_EQ(wieder, vorOk);

    // Saves to a project file and loads it into a separate new project, so only what the file
    // holds can reach the third dialog.
    const std::string datei = site.pfad(QStringLiteral("p.pgj")).toStdString();
    QVERIFY(ProjektSpeichern(offen, datei));
    OffenesProjekt geladen = neuesProjekt();
    QVERIFY(ProjektLaden(geladen, datei));
    QCOMPARE_EQ(geladen.Kopfdaten, offen.Kopfdaten);
    QCOMPARE_EQ(geladen.Projekt.Dateitypen, offen.Projekt.Dateitypen);
    QCOMPARE_EQ(zustandBeimOeffnen(geladen), vorOk);
  }

  // Each failing check of OK shows its message on its page and keeps the dialog open.
  void okPruefungen() {
    TestSite site;
    // aendern breaks one or more fields; seite is the page that must be current when the warning
    // appears; text is the editorText number of the expected message.
    struct Case {
      const char* name;
      std::function<void(OptionenFelder&)> aendern;
      OptionenLasche seite;
      int text;
    };
    // A path inside the site that no file is written to, used for the "missing" cases.
    const QString fehlt = site.pfad(QStringLiteral("fehlt.htm"));
    const std::vector<Case> cases = {
        {"no start file", [](OptionenFelder& f) { f.edStartdatei->setText(QStringLiteral("   ")); },
         OptionenLasche::StartAusgabedatei, 40},
        {"start file missing", [&](OptionenFelder& f) { f.edStartdatei->setText(fehlt); },
         OptionenLasche::StartAusgabedatei, 20},
        {"no output file", [](OptionenFelder& f) { f.edAusgabedatei->clear(); }, OptionenLasche::StartAusgabedatei, 38},
        {"no logo", [](OptionenFelder& f) { f.edLeistenBrandmarke->clear(); }, OptionenLasche::Fenster, 39},
        {"logo missing", [&](OptionenFelder& f) { f.edLeistenBrandmarke->setText(fehlt); }, OptionenLasche::Fenster, 19},
        {"start password empty", [](OptionenFelder& f) { f.cbPasswortStart->setChecked(true); },
         OptionenLasche::Einschraenkungen, 35},
        {"end password empty",
         [](OptionenFelder& f) {
           f.edPasswortEnde->setText(QStringLiteral("   "));  // unticks the box, as typing does
           f.cbPasswortEnde->setChecked(true);
         },
         OptionenLasche::Einschraenkungen, 34},
        {"start before output",
         [](OptionenFelder& f) {
           // With both start and output empty, only the start page message appears. The checks run
           // in a fixed order and stop at the first failure; the later ordering cases rely on
           // this.
           f.edStartdatei->clear();
           f.edAusgabedatei->clear();
         },
         OptionenLasche::StartAusgabedatei, 40},
        {"logo before passwords",
         [](OptionenFelder& f) {
           // The logo check comes before the password checks, so only message 39 appears.
           f.edLeistenBrandmarke->clear();
           f.cbPasswortStart->setChecked(true);
         },
         OptionenLasche::Fenster, 39},
        // A window of special size needs both sizes: an empty box once ended the editor's build.
        {"special size, empty width",
         [](OptionenFelder& f) {
           f.rbFensterSpezielleGroesse->setChecked(true);
           f.edFensterBreite->clear();
         },
         OptionenLasche::Fenster, 185},
        {"special size, empty height",
         [](OptionenFelder& f) {
           f.rbFensterSpezielleGroesse->setChecked(true);
           f.edFensterHoehe->clear();
         },
         OptionenLasche::Fenster, 185},
        {"special size, zero width",
         [](OptionenFelder& f) {
           f.rbFensterSpezielleGroesse->setChecked(true);
           // Four zeros are treated as no size and get the same message as an empty box.
           f.edFensterBreite->setText(QStringLiteral("0000"));
         },
         OptionenLasche::Fenster, 185},
        {"size before logo",
         [](OptionenFelder& f) {
           // The size check runs before the logo check even though both fail on the window page.
           f.rbFensterSpezielleGroesse->setChecked(true);
           f.edFensterHoehe->clear();
           f.edLeistenBrandmarke->clear();
         },
         OptionenLasche::Fenster, 185},
    };
    // Each case gets a fresh valid project and a dialog opened on the file-types page, so the page
    // switch before the warning is observable.
    for (const auto& c : cases) {
      OffenesProjekt offen = gueltigesProjekt(site);
      // Copy kept to prove a refused OK writes nothing back into either record.
      const OffenesProjekt vorher = offen;
      TestUmgebung umgebung(offen);
      TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Dateitypen);
      zeigen(dlg);
      c.aendern(dlg.felder());
      OptionenLasche seiteBeiMeldung = OptionenLasche::Dateitypen;
      // Records the page current at the moment the warning is shown, proving the dialog switches
      // to the failing field's page first.
      umgebung.beiWarnung = [&](const Warnung&) { seiteBeiMeldung = dlg.seite(); };
      dlg.sbOKClick();
      QVERIFY2(umgebung.warnungen.size() == 1, c.name);
      QCOMPARE_EQ(umgebung.warnungen[0].titel, QStringLiteral("Project options"));
      QVERIFY2(umgebung.warnungen[0].text == text(c.text), c.name);
      QVERIFY2(seiteBeiMeldung == c.seite, c.name);
      // A result of 0 means neither accepted nor rejected: the dialog stays open for correction.
      QVERIFY2(dlg.isVisible() && dlg.result() == 0, c.name);
      QVERIFY2(offen.Projekt == vorher.Projekt && offen.Kopfdaten == vorher.Kopfdaten, c.name);
      QVERIFY(umgebung.vorschau.empty());
    }
  }

  // An empty size box with another window kind is not looked at: the field keeps nothing the
  // viewer reads.
  void leereGroesseOhneSpezielleGroesse() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Fenster);
    zeigen(dlg);
    // The width box is emptied while the standard kind is ticked; OK must accept because the size
    // is checked only for the special-size kind.
    dlg.felder().edFensterBreite->clear();
    dlg.sbOKClick();
    QVERIFY(umgebung.warnungen.empty());
    QCOMPARE_EQ(dlg.result(), int(QDialog::Accepted));
  }

  // The password and frame-name boxes take what their 20-byte fields hold whole: typing stops
  // there, so what is stored is exactly what the box shows.
  void textFelderNachBytes() {
    struct Case {
      const char* name;
      QString getippt;
      QString erwartet;
    };
    const QString umlaute = QStringLiteral("Gr\u00fc\u00dfe-aus-K\u00f6ln-2024!");
    const std::vector<Case> cases = {
        {"twenty ASCII characters", QStringLiteral("abcdefghij0123456789"), QStringLiteral("abcdefghij0123456789")},
        {"umlauts: the box stops at 20 bytes", umlaute, QStringLiteral("Gr\u00fc\u00dfe-aus-K\u00f6ln-20")},
        {"ten umlauts fill the field", QString(12, QChar(0xfc)), QString(10, QChar(0xfc))},
        {"a character of four bytes", QStringLiteral("0123456789012345\U0001F600x"),
         QStringLiteral("0123456789012345\U0001F600")},
    };
    for (const Case& c : cases) {
      TestSite site;
      OffenesProjekt offen = gueltigesProjekt(site);
      TestUmgebung umgebung(offen);
      TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Einschraenkungen);
      zeigen(dlg);
      OptionenFelder& f = dlg.felder();
      f.cbVolltextsucheAktivieren->setChecked(true);
      // The same input goes into all three boxes, which share the 20-byte rule; the search box is
      // enabled by ticking full-text search first.
      for (QLineEdit* box : {f.edPasswortStart, f.edPasswortEnde, f.edVolltextsucheErgebnisframe}) {
        box->setFocus();
        // Key by key, each with its whole character (keyClicks would pass only Latin-1).
        for (const char32_t z : c.getippt.toUcs4()) {
          // One key event per code point, so a 4-byte character outside the BMP arrives whole and
          // the byte limit sees it as one. Sixteen digits plus the emoji fill 20 bytes, so the
          // trailing "x" is refused.
          QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&z, 1), Qt::NoModifier);
        }
        QVERIFY2(box->text() == c.erwartet, qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") + box->text()));
      }
      dlg.sbOKClick();
      QVERIFY2(umgebung.warnungen.empty(), c.name);
      const std::string erwartet = c.erwartet.toStdString();
      // The stored fields are compared, after trimming, with the UTF-8 bytes of what the box
      // shows.
      QCOMPARE_EQ(std::string(getrimmt(offen.Kopfdaten.PasswortStart)), erwartet);
      QCOMPARE_EQ(std::string(getrimmt(offen.Kopfdaten.PasswortEnde)), erwartet);
      QCOMPARE_EQ(std::string(getrimmt(offen.Kopfdaten.VolltextsucheErgebnisframe)), erwartet);
    }
  }

  // With the navigation bar hidden the logo is neither checked nor kept.
  void ohneNavigationsleisteKeineMarke() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    // A logo path that does not exist would fail OK's logo check if that check ran.
    offen.Projekt.LeistenBrandmarke = "/nirgends/logo.gif";
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Fenster);
    zeigen(dlg);
    OptionenFelder& f = dlg.felder();
    // Leaves the navigation box unticked; the logo group, box, Browse button and preview must then
    // be disabled.
    ankreuzen(f.cbLeistenNav);
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.bgBrandmarke, f.edLeistenBrandmarke,
                                                     f.sbLeistenBrandmarkeBrowse, f.HTMLBrandmarkeVorschau}) {
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }
    dlg.sbOKClick();
    QVERIFY(umgebung.warnungen.empty());
    // OK stores an empty logo and "1" for the navigation bar, the value the options block uses for
    // a hidden bar.
    QCOMPARE_EQ(offen.Projekt.LeistenBrandmarke, std::string());
    QCOMPARE_EQ(offen.Kopfdaten.LeistenNav, std::string("1"));
  }

  void abhaengigeSteuerelemente() {
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Fenster);
    zeigen(dlg);
    OptionenFelder& f = dlg.felder();

    ankreuzen(f.rbFensterMaximiert);
    QVERIFY(f.cbFensterRahmen->isEnabled());
    // With maximized ticked, the close-button box stays disabled while the border box is ticked.
    QVERIFY(!f.cbFensterBeenden->isEnabled());  // the border box is ticked
    ankreuzen(f.cbFensterRahmen);
    QVERIFY(f.cbFensterBeenden->isEnabled());
    QVERIFY(!f.edFensterBreite->isEnabled());
    ankreuzen(f.rbFensterSpezielleGroesse);
    // Special size disables both border-related boxes and enables the size boxes, labels and
    // fixed-size box.
    QVERIFY(!f.cbFensterRahmen->isEnabled() && !f.cbFensterBeenden->isEnabled());
    QVERIFY(f.edFensterBreite->isEnabled() && f.edFensterHoehe->isEnabled() && f.cbFensterFixiert->isEnabled());
    QVERIFY(f.lblFensterBreite->isEnabled() && f.lblFensterHoehe->isEnabled());

    dlg.pcProjektOptionen->setCurrentWidget(dlg.tsEinschraenkungen);
    // Full-text search enables the result-frame box and its label.
    ankreuzen(f.cbVolltextsucheAktivieren);
    QVERIFY(f.edVolltextsucheErgebnisframe->isEnabled() && f.lblVolltextsucheErgebnisframe->isEnabled());

    // Clicking the key-combination text toggles its box.
    QTest::mouseClick(f.lblEinschraenkungenTastenkombinationen, Qt::LeftButton);
    QVERIFY(f.cbEinschraenkungenTastenkombinationen->isChecked());
    QTest::mouseClick(f.lblEinschraenkungenTastenkombinationen, Qt::LeftButton);
    QVERIFY(!f.cbEinschraenkungenTastenkombinationen->isChecked());
  }

  // Typing ticks a password box and deleting the text unticks it; filling on opening does not.
  void passwortTippen() {
    OffenesProjekt offen = neuesProjekt();
    // Index 25 of kKopfFelder is the start password field; setting it directly leaves its tick box
    // alone.
    feldSetzen(offen.Kopfdaten, kKopfFelder[25], "alt");  // PasswortStart, while inactive
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Einschraenkungen);
    OptionenFelder& f = dlg.felder();
    // The dialog fills the password box, but filling does not count as typing, so the tick box
    // stays clear; this is checked before the dialog is shown.
    QCOMPARE_EQ(f.edPasswortStart->text(), QStringLiteral("alt"));
    QVERIFY(!f.cbPasswortStart->isChecked());
    zeigen(dlg);
    QTest::keyClicks(f.edPasswortEnde, QStringLiteral("x"));
    QVERIFY(f.cbPasswortEnde->isChecked());
    // The box is in password echo mode, so one typed character shows as one asterisk.
    QCOMPARE_EQ(f.edPasswortEnde->displayText(), QStringLiteral("*"));
    QTest::keyClick(f.edPasswortEnde, Qt::Key_Backspace);
    QVERIFY(!f.cbPasswortEnde->isChecked());
    // Two spaces alone do not tick the box: text that is only spaces counts as empty.
    QTest::keyClicks(f.edPasswortEnde, QStringLiteral("  "));
    QVERIFY(!f.cbPasswortEnde->isChecked());
    QCOMPARE_EQ(f.edPasswortStart->echoMode(), QLineEdit::Password);
    QCOMPARE_EQ(f.edPasswortStart->maxLength(), 20);
  }

  void pfadBoxen() {
    TestSite site;
    const QString index = site.pfad(QStringLiteral("index.htm"));
    const QString ohne = site.pfad(QStringLiteral("index"));
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
    zeigen(dlg);
    OptionenFelder& f = dlg.felder();

    // An empty output box takes the kind's extension from the radio buttons alone.
    ankreuzen(f.rbAusgabedateiPgx);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral(".pgx"));
    ankreuzen(f.rbAusgabedateiExe);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QString());

    // A start file fills the empty output box; the kind decides the extension.
    umgebung.dateiAntworten = {QStringLiteral("/site/readme.txt"), index};
    // The first answer is a .txt file and is ignored, leaving the start box empty; the second is
    // taken.
    f.startdateiWaehlen();
    QCOMPARE_EQ(f.edStartdatei->text(), QString());  // not a page: ignored
    f.startdateiWaehlen();
    QCOMPARE_EQ(f.edStartdatei->text(), index);
    // The empty output box takes the start path without its extension; the kind then adds one.
    QCOMPARE_EQ(f.edAusgabedatei->text(), ohne);
    ankreuzen(f.rbAusgabedateiPgx);
    QCOMPARE_EQ(f.edAusgabedatei->text(), ohne + QStringLiteral(".pgx"));
    // dateiFragen records (preset, filter) for each file dialog; entry 1 is the second start page
    // request.
    QCOMPARE_EQ(umgebung.dateiFragen[1].second, QStringLiteral("HTML-Files (*.htm *.html *.shtm *.shtml "
                                                               "*.HTM *.HTML *.SHTM *.SHTML)"));

    // A filled output box stays when another start file is chosen.
    umgebung.dateiAntworten = {QStringLiteral("/andere/start.html")};
    // The output box is already filled, so a new start page leaves it alone.
    f.startdateiWaehlen();
    QCOMPARE_EQ(f.edAusgabedatei->text(), ohne + QStringLiteral(".pgx"));

    // The output dialog: preset, the kind's filter, then the rule.
    umgebung.dateiAntworten = {QStringLiteral("/aus/buch.exe")};
    // The dialog is preset to the current output path with the Pgx filter; the chosen "buch.exe"
    // is brought in line with the kind, giving "buch.pgx".
    f.ausgabedateiWaehlen();
    QCOMPARE_EQ(umgebung.dateiFragen.back().first, ohne + QStringLiteral(".pgx"));
    QCOMPARE_EQ(umgebung.dateiFragen.back().second, QStringLiteral("Pgx-Files (*.pgx *.PGX)"));
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch.pgx"));
    ankreuzen(f.rbAusgabedateiExe);
    umgebung.dateiAntworten = {QStringLiteral("/aus/buch2.pgx")};
    f.ausgabedateiWaehlen();
    // Exe kind: filter "*", and the chosen ".pgx" is stripped.
    QCOMPARE_EQ(umgebung.dateiFragen.back().second, QStringLiteral("Exe-Files (*)"));
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch2"));
    // The answer queue is empty, which the environment treats as Cancel.
    f.ausgabedateiWaehlen();  // cancelled: nothing changes
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch2"));

    // A portable output is a program too: no extension, every file in the dialog, kind "2".
    ankreuzen(f.rbAusgabedateiPgx);
    // Pgx adds ".pgx" and portable strips it again, leaving "/aus/buch2".
    ankreuzen(f.rbAusgabedateiPortabel);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch2"));
    umgebung.dateiAntworten = {QStringLiteral("/aus/buch3.pgx")};
    f.ausgabedateiWaehlen();
    QCOMPARE_EQ(umgebung.dateiFragen.back().second, QStringLiteral("Exe-Files (*)"));
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch3"));
    OffenesProjekt portabel = offen;
    // Writing into a copy keeps the open project unchanged. Filling from that copy restores the
    // portable button, showing kind "2" reads back.
    f.zurueckschreiben(portabel);
    QCOMPARE_EQ(portabel.Projekt.AusgabedateiArt, std::string("2"));
    f.fuellen(portabel);
    QVERIFY(f.rbAusgabedateiPortabel->isChecked());

    // The two kinds for web browsers: a folder has no extension (kind "3"), one HTML file ends in
    // .html (kind "4"); both read back.
    ankreuzen(f.rbAusgabedateiWebOrdner);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch3"));
    OffenesProjekt web = offen;
    f.zurueckschreiben(web);
    QCOMPARE_EQ(web.Projekt.AusgabedateiArt, std::string("3"));
    // The single-HTML kind appends ".html"; switching to Pgx afterwards replaces it with ".pgx".
    ankreuzen(f.rbAusgabedateiEineHtml);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch3.html"));
    f.zurueckschreiben(web);
    QCOMPARE_EQ(web.Projekt.AusgabedateiArt, std::string("4"));
    f.fuellen(web);
    QVERIFY(f.rbAusgabedateiEineHtml->isChecked());
    ankreuzen(f.rbAusgabedateiPgx);
    QCOMPARE_EQ(f.edAusgabedatei->text(), QStringLiteral("/aus/buch3.pgx"));
    // Refills from the portable copy before the logo checks.
    f.fuellen(portabel);

    // The logo dialog takes pictures only.
    umgebung.dateiAntworten = {QStringLiteral("/bilder/logo.png"), QStringLiteral("/bilder/logo.JPEG")};
    // The first answer leaves the logo box at its previous value; the second is taken, so an
    // upper-case JPEG extension is accepted.
    f.brandmarkeWaehlen();
    QCOMPARE_EQ(f.edLeistenBrandmarke->text(), QStringLiteral("/opt/pagora/Branding/qmark.gif"));
    f.brandmarkeWaehlen();
    QCOMPARE_EQ(f.edLeistenBrandmarke->text(), QStringLiteral("/bilder/logo.JPEG"));
  }

  // Tabbing into a path box, or clicking it, opens no dialog: the box takes the keyboard, and
  // Shift+Tab goes back through it to the control before.
  void pfadBoxBetreten() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
    zeigen(dlg);
    OptionenFelder& f = dlg.felder();
    for (QLineEdit* box : {f.edStartdatei, f.edAusgabedatei}) {
      // Walks back along the focus chain to the nearest control that is visible, enabled and takes
      // Tab focus, so one Tab lands in the box.
      QWidget* davor = box->previousInFocusChain();
      while (!(davor->focusPolicy() & Qt::TabFocus) || !davor->isVisible() || !davor->isEnabled()) {
        davor = davor->previousInFocusChain();
      }
      davor->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(davor, Qt::Key_Tab);
      // QTRY waits for the focus change. The 50 ms pause then confirms the focus stays, which it
      // would not if entering the box opened a file dialog.
      QTRY_VERIFY(box->hasFocus());
      QTest::qWait(50);
      QVERIFY(box->hasFocus());
      QTest::keyClick(box, Qt::Key_Backtab);
      QTRY_VERIFY(!box->hasFocus());
      QTest::mouseClick(box, Qt::LeftButton);
      QTRY_VERIFY(box->hasFocus());
      QTest::qWait(50);
    }
    // Neither entry opened a file dialog nor warned.
    QVERIFY(umgebung.dateiFragen.empty());
    QVERIFY(umgebung.warnungen.empty());
    // The dialogs stay on their Browse buttons.
    umgebung.dateiAntworten = {site.pfad(QStringLiteral("page2.htm"))};
    // The Browse button still opens exactly one file dialog and takes its answer.
    f.sbStartdateiBrowse->click();
    QCOMPARE_EQ(umgebung.dateiFragen.size(), 1u);
    QCOMPARE_EQ(f.edStartdatei->text(), site.pfad(QStringLiteral("page2.htm")));
  }

  // A path typed or pasted into the output box: leaving it applies the output-kind rule, a
  // missing folder is offered to be created, and OK keeps the path.
  void ausgabeTippen() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
    zeigen(dlg);
    OptionenFelder& f = dlg.felder();
    ankreuzen(f.rbAusgabedateiPgx);
    const QString ordner = site.pfad(QStringLiteral("neu/ausgabe"));
    f.edAusgabedatei->setFocus(Qt::MouseFocusReason);
    f.edAusgabedatei->selectAll();
    // Replaces the valid output with a path ending in .exe inside a folder that is not yet
    // created.
    QTest::keyClicks(f.edAusgabedatei, ordner + QStringLiteral("/buch.exe"));
    // The queued "yes" answers the create-folder question raised when the box is left.
    umgebung.jaNeinAntworten = {true};
    QTest::keyClick(f.edAusgabedatei, Qt::Key_Tab);
    QTRY_COMPARE_EQ(umgebung.fragen.size(), 1u);
    // Leaving the box applied the Pgx rule to the typed path, turning .exe into .pgx.
    QCOMPARE_EQ(f.edAusgabedatei->text(), ordner + QStringLiteral("/buch.pgx"));
    QCOMPARE_EQ(umgebung.fragen[0].text,
                QStringLiteral("The folder '%1' does not exist.\nDo you want to create it ?").arg(ordner));
    QCOMPARE_EQ(umgebung.fragen[0].titel, QStringLiteral("Project options"));
    // The yes answer made the folder exist on disk; no file dialog was involved.
    QVERIFY(QFileInfo(ordner).isDir());
    QVERIFY(umgebung.dateiFragen.empty());
    dlg.sbOKClick();
    QVERIFY(umgebung.warnungen.empty());
    QCOMPARE_EQ(QString::fromStdString(offen.Projekt.Ausgabedatei), ordner + QStringLiteral("/buch.pgx"));

    // A typed start page that is not a page is named on leaving, and OK refuses it.
    TfrmProjektOptionen zweiter(offen, umgebung, OptionenLasche::StartAusgabedatei);
    zeigen(zweiter);
    OptionenFelder& g = zweiter.felder();
    const QString bild = site.pfad(QStringLiteral("logo.bmp"));
    g.edStartdatei->setFocus(Qt::MouseFocusReason);
    g.edStartdatei->selectAll();
    QTest::keyClicks(g.edStartdatei, bild);
    QTest::keyClick(g.edStartdatei, Qt::Key_Tab);
    // Leaving the start box with a non-HTML file warns at once.
    QTRY_COMPARE_EQ(umgebung.warnungen.size(), 1u);
    QCOMPARE_EQ(umgebung.warnungen[0].text, QStringLiteral("'logo.bmp' is not an HTML page.\nThe start page must end in "
                                                            ".htm, .html, .shtm or .shtml."));
    zweiter.sbOKClick();
    // OK warns again and the dialog stays visible, making two warnings in total.
    QCOMPARE_EQ(umgebung.warnungen.size(), 2u);
    QVERIFY(zweiter.isVisible());
  }

  void dateitypen() {
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Dateitypen);
    zeigen(dlg);

    // An extension already listed selects and ticks its row instead of adding one.
    umgebung.dateitypAntworten = {QStringLiteral("zip")};
    QTest::mouseClick(dlg.sbDateitypenHinzufuegen, Qt::LeftButton);
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 7);
    QCOMPARE_EQ(dlg.lvDateitypen->selectedItems().size(), 1);
    QCOMPARE_EQ(dlg.lvDateitypen->row(dlg.lvDateitypen->selectedItems()[0]), 3);
    QCOMPARE_EQ(dlg.lvDateitypen->item(3)->checkState(), Qt::Checked);
    QVERIFY(dlg.sbDateitypenEntfernen->isEnabled());

    // Cancel in the extension dialog adds nothing.
    QTest::mouseClick(dlg.sbDateitypenHinzufuegen, Qt::LeftButton);
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 7);

    // A new one goes to the end, in capitals, selected and ticked.
    umgebung.dateitypAntworten = {QStringLiteral("ogg")};
    QTest::mouseClick(dlg.sbDateitypenHinzufuegen, Qt::LeftButton);
    QCOMPARE_EQ(zeilen(dlg.lvDateitypen).join(QLatin1Char(',')),
                QStringLiteral(" WAV+, MID+, TXT-, ZIP+, MP3-, RTF-, EXE-, OGG+"));
    // DateitypenListe holds the bare extensions in row order, without the leading space the rows
    // show.
    QCOMPARE_EQ(dlg.DateitypenListe.back(), QStringLiteral("OGG"));
    QVERIFY(dlg.lvDateitypen->item(7)->isSelected());

    // Up to 40 rows; then Add shows the limit and asks for no extension.
    for (int i = dlg.lvDateitypen->count(); i < kDateitypenHoechstens; ++i) {
      umgebung.dateitypAntworten.push_back(QStringLiteral("X%1").arg(i));
      dlg.sbDateitypenHinzufuegenClick();
    }
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 40);
    // dateitypFragen counts extension requests; an unchanged count proves Add at the limit asks
    // nothing.
    const int fragen = umgebung.dateitypFragen;
    umgebung.dateitypAntworten = {QStringLiteral("NEU")};
    dlg.sbDateitypenHinzufuegenClick();
    QCOMPARE_EQ(umgebung.dateitypFragen, fragen);
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 40);
    QCOMPARE_EQ(umgebung.warnungen.size(), 1u);
    QCOMPARE_EQ(umgebung.warnungen[0].titel, QStringLiteral("!!!"));
    QCOMPARE_EQ(umgebung.warnungen[0].text, text(153));

    // Remove takes the selected row and its list entry; nothing selected, nothing removed.
    dlg.lvDateitypen->setCurrentRow(0);
    dlg.sbDateitypenEntfernenClick();
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 39);
    QCOMPARE_EQ(dlg.DateitypenListe.front(), QStringLiteral("MID"));
    QCOMPARE_EQ(dlg.lvDateitypen->item(0)->text(), QStringLiteral(" MID"));
    dlg.lvDateitypen->clearSelection();
    QVERIFY(!dlg.sbDateitypenEntfernen->isEnabled());
    // With nothing selected, a direct call to Remove changes nothing.
    dlg.sbDateitypenEntfernenClick();
    QCOMPARE_EQ(dlg.lvDateitypen->count(), 39);
  }

  // The folder a build must stay inside: ticking proposes the start page's folder, OK refuses a
  // folder that is not there, and the project takes what is ticked; unticked, no limit.
  void nurInnerhalb() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Dateitypen);
    zeigen(dlg);
    // On a new project the limit is off and its folder box disabled; ticking enables the box and
    // proposes the start page's folder.
    QVERIFY(!dlg.cbNurInnerhalb->isChecked());
    QVERIFY(!dlg.edNurInnerhalb->isEnabled());
    dlg.cbNurInnerhalb->setChecked(true);
    QVERIFY(dlg.edNurInnerhalb->isEnabled());
    const QString ordner = QFileInfo(site.pfad(QStringLiteral("index.htm"))).absolutePath();
    QCOMPARE_EQ(dlg.edNurInnerhalb->text(), ordner);

    // A subfolder that does not exist: OK refuses with a warning, and the project keeps an empty
    // limit.
    dlg.edNurInnerhalb->setText(ordner + QStringLiteral("/nope"));
    QTest::mouseClick(dlg.sbOK, Qt::LeftButton);
    QCOMPARE_EQ(dlg.result(), 0);
    QCOMPARE_EQ(umgebung.warnungen.size(), 1u);
    QCOMPARE_EQ(umgebung.warnungen[0].text, QStringLiteral("The folder '%1/nope', which the site must stay inside, "
                                                           "does not exist.").arg(ordner));
    QVERIFY(offen.Projekt.NurInnerhalb.empty());

    dlg.edNurInnerhalb->setText(ordner);
    QTest::mouseClick(dlg.sbOK, Qt::LeftButton);
    QCOMPARE_EQ(dlg.result(), int(QDialog::Accepted));
    QCOMPARE_EQ(QString::fromStdString(offen.Projekt.NurInnerhalb), ordner);

    // Shown again ticked; unticked it goes.
    TfrmProjektOptionen wieder(offen, umgebung, OptionenLasche::Dateitypen);
    zeigen(wieder);
    QVERIFY(wieder.cbNurInnerhalb->isChecked());
    QCOMPARE_EQ(wieder.edNurInnerhalb->text(), ordner);
    wieder.cbNurInnerhalb->setChecked(false);
    QTest::mouseClick(wieder.sbOK, Qt::LeftButton);
    QVERIFY(offen.Projekt.NurInnerhalb.empty());
  }

  void hilfeJeSeite() {
    // Help topics in tab order, indexes 0 to 3.
    const char* themen[] = {"laschestartausgabedatei", "laschefenster", "lascheeinschraenkungen",
                            "laschedateitypen"};
    for (int sprache : {kSprachIndexEnglisch, kSprachIndexDeutsch}) {
      OffenesProjekt offen = neuesProjekt(sprache);
      TestUmgebung umgebung(offen);
      umgebung.sprache = sprache;
      TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
      zeigen(dlg);
      for (int seite = 0; seite < 4; ++seite) {
        dlg.pcProjektOptionen->setCurrentIndex(seite);
        QTest::keyClick(&dlg, Qt::Key_F1);
        QCOMPARE_EQ(umgebung.hilfe.size(), static_cast<std::size_t>(seite + 1));
        // F1 records (number, topic); the number is 23 for English and 24 for German, and the
        // topic follows the current tab.
        QCOMPARE_EQ(umgebung.hilfe.back().first, sprache == kSprachIndexEnglisch ? 23 : 24);
        QCOMPARE_EQ(umgebung.hilfe.back().second, QLatin1String(themen[seite]));
      }
    }
  }

  void abbruchSchreibtNichts() {
    TestSite site;
    OffenesProjekt offen = gueltigesProjekt(site);
    const OffenesProjekt vorher = offen;
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::StartAusgabedatei);
    zeigen(dlg);
    // A change that Cancel must discard: neither record changes and no preview is requested.
    dlg.felder().cbLeistenMenue->setChecked(false);
    QTest::mouseClick(dlg.sbAbbruch, Qt::LeftButton);
    QCOMPARE_EQ(dlg.result(), int(QDialog::Rejected));
    QVERIFY(offen.Projekt == vorher.Projekt && offen.Kopfdaten == vorher.Kopfdaten);
    QVERIFY(umgebung.vorschau.empty());
  }

  // The file-type list shows the icon of each type's kind, not one blank icon for all; the
  // width and height boxes take digits only.
  void symboleUndZiffern() {
    const QString bild = dateitypSymbol(QStringLiteral("PNG")).name();
    const QString klang = dateitypSymbol(QStringLiteral("WAV")).name();
    const QString archiv = dateitypSymbol(QStringLiteral("ZIP")).name();
    const QString text = dateitypSymbol(QStringLiteral("TXT")).name();
    // Icon names depend on the installed theme, so the name checks are skipped when none is
    // present.
    if (!QIcon::hasThemeIcon(QStringLiteral("image-x-generic"))) QSKIP("no icon theme installed");
    QVERIFY2(bild.startsWith(QLatin1String("image-")), qPrintable(bild));
    QVERIFY2(klang.startsWith(QLatin1String("audio-")), qPrintable(klang));
    QVERIFY2(text.startsWith(QLatin1String("text-")), qPrintable(text));
    QVERIFY(!archiv.isEmpty());
    // Four distinct names show that each kind gets its own icon.
    QCOMPARE_EQ(QSet<QString>({bild, klang, archiv, text}).size(), 4);

    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmProjektOptionen dlg(offen, umgebung, OptionenLasche::Fenster);
    zeigen(dlg);
    QLineEdit* breite = dlg.felder().edFensterBreite;
    dlg.felder().rbFensterSpezielleGroesse->setChecked(true);
    breite->clear();
    // Only digits are accepted, so "8a0-0x" leaves "800".
    QTest::keyClicks(breite, QStringLiteral("8a0-0x"));
    QCOMPARE_EQ(breite->text(), QStringLiteral("800"));
  }
};

// Creates the QApplication and runs each private slot in declaration order.
QTEST_MAIN(ProjektOptionenTest)
#include "projekt_optionen_test.moc"

// Window tests of the project wizard, driving the real wizard in-process.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "frm_wizard.h"
#include "header.h"
#include "klick_label.h"
#include "optionen_felder.h"
#include "reader.h"
#include "test_umgebung.h"
#include "texte.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Expected strings are read from the same text table the wizard uses, in English, so no test
// spells out a heading or warning by hand.
QString text(int nummer) { return QString::fromStdString(editorText(nummer, kSprachIndexEnglisch)); }

// Goes forward until page `ziel`; fails the test when a check stops the wizard.
bool bisSeite(TfrmWizard& wizard, int ziel) {
  // Each Forward click moves at most one page. If a page check refuses, seite() stays the same and
  // the loop returns false instead of spinning. If the wizard is already at or past ziel, it
  // returns true without clicking.
  while (wizard.seite() < ziel) {
    const int vorher = wizard.seite();
    wizard.btnVorwaertsClick();
    if (wizard.seite() == vorher) return false;
  }
  return true;
}

}  // namespace

// Each slot builds its own project, environment and wizard, so no state carries over between
// tests. The wizard changes the records in offen and reaches the outside only through the
// TestUmgebung it is given.
class WizardTest : public QObject {
  Q_OBJECT

 private slots:
  void seitenUndTitel() {
    OffenesProjekt offen = neuesProjekt();
    TestSite site;
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    // A new wizard always starts on page 1 of kWizardSeiten, with Back disabled.
    QCOMPARE_EQ(wizard.seite(), 1);
    QCOMPARE_EQ(wizard.windowTitle(), QStringLiteral("Project wizard - 1/10"));
    QVERIFY(!wizard.btnZurueck->isEnabled());
    QCOMPARE_EQ(wizard.btnZurueck->text(), QStringLiteral("<  &Back"));
    QCOMPARE_EQ(wizard.btnVorwaerts->text(), QStringLiteral("&Forward  >"));
    QCOMPARE_EQ(wizard.btnAbbruch->text(), QStringLiteral("&Cancel"));
    QCOMPARE_EQ(wizard.btnHilfe->text(), QStringLiteral("&Help"));
    QVERIFY(wizard.panels[0]->isVisible() && !wizard.panels[1]->isVisible());

    const char* namen[] = {"pnlWillkommen", "pnlStartdatei", "pnlAusgabedatei", "pnlFenster", "pnlLeisten",
                           "pnlEinschraenkungen", "pnlVolltextsuche", "pnlPasswort", "pnlSprache", "pnlErstellen"};
    // These are text-table numbers for each panel's heading, listed in panel order next to the
    // names above.
    const int ueberschriften[] = {138, 120, 30, 73, 90, 65, 141, 105, 118, 79};
    for (int i = 0; i < kWizardSeiten; ++i) {
      QCOMPARE_EQ(wizard.panels[static_cast<std::size_t>(i)]->objectName(), QLatin1String(namen[i]));
      // The first QLabel found under a panel is taken as its heading, and it must be bold.
      const auto* kopf = wizard.panels[static_cast<std::size_t>(i)]->findChildren<QLabel*>().value(0);
      QVERIFY(kopf != nullptr && kopf->font().bold());
      QCOMPARE_EQ(kopf->text(), text(ueberschriften[i]));
    }

    // An existing start file lets page 2 pass. Unticking the navigation bar lets page 5 pass
    // without a logo, so bisSeite can walk through to the last page.
    wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
    wizard.felder().cbLeistenNav->setChecked(false);
    QVERIFY(bisSeite(wizard, 3));
    QCOMPARE_EQ(wizard.windowTitle(), QStringLiteral("Project wizard - 3/10"));
    QVERIFY(wizard.btnZurueck->isEnabled());
    QVERIFY(wizard.panels[2]->isVisible() && !wizard.panels[1]->isVisible());
    QVERIFY(bisSeite(wizard, 10));
    // On the last page Forward turns into Create, and going Back restores its usual text.
    QCOMPARE_EQ(wizard.btnVorwaerts->text(), QStringLiteral("C&reate"));
    QCOMPARE_EQ(wizard.windowTitle(), QStringLiteral("Project wizard - 10/10"));
    wizard.btnZurueckClick();
    QCOMPARE_EQ(wizard.btnVorwaerts->text(), QStringLiteral("&Forward  >"));
    QCOMPARE_EQ(wizard.seite(), 9);
  }

  // Forward checks the page it leaves; Back never checks.
  void seitenPruefungen() {
    TestSite site;
    const QString fehlt = site.pfad(QStringLiteral("fehlt.htm"));
    // Each case gives the page to reach, the change to make there, and the text number of the
    // single warning that Forward must show, where 0 means Forward must go on.
    struct Case {
      const char* name;
      int seite;
      std::function<void(OptionenFelder&)> aendern;
      int text;  // 0: passes
    };
    // The "no output file" case sets a lone space, so the check must count blanks as empty.
    const std::vector<Case> cases = {
        {"no start file", 2, [](OptionenFelder&) {}, 40},
        {"start file missing", 2, [&](OptionenFelder& f) { f.edStartdatei->setText(fehlt); }, 20},
        {"no output file", 3, [](OptionenFelder& f) { f.edAusgabedatei->setText(QStringLiteral(" ")); }, 38},
        {"no logo", 5, [](OptionenFelder& f) { f.edLeistenBrandmarke->clear(); }, 39},
        {"logo missing", 5, [&](OptionenFelder& f) { f.edLeistenBrandmarke->setText(fehlt); }, 19},
        {"no logo without navigation bar", 5,
         [](OptionenFelder& f) {
           f.edLeistenBrandmarke->clear();
           f.cbLeistenNav->setChecked(false);
         },
         0},
        {"start password empty", 8, [](OptionenFelder& f) { f.cbPasswortStart->setChecked(true); }, 35},
        {"end password empty", 8, [](OptionenFelder& f) { f.cbPasswortEnde->setChecked(true); }, 34},
        {"an empty width is not looked at without special size", 4,
         [](OptionenFelder& f) { f.edFensterBreite->clear(); }, 0},
        {"special size needs a width", 4,
         [](OptionenFelder& f) {
           // This case and the one before it differ only in the special size choice. Together they
           // show the width is checked only when that option is chosen.
           f.rbFensterSpezielleGroesse->setChecked(true);
           f.edFensterBreite->clear();
         },
         185},
        {"special size needs a height other than zero", 4,
         [](OptionenFelder& f) {
           f.rbFensterSpezielleGroesse->setChecked(true);
           // A height of 0 is refused with the same warning as a missing width.
           f.edFensterHoehe->setText(QStringLiteral("0"));
         },
         185},
        {"special size with both", 4, [](OptionenFelder& f) { f.rbFensterSpezielleGroesse->setChecked(true); }, 0},
    };
    for (const auto& c : cases) {
      // Each case gets a fresh project, environment and wizard, so warnings from one case never
      // reach the next.
      OffenesProjekt offen = neuesProjekt();
      TestUmgebung umgebung(offen);
      TfrmWizard wizard(offen, umgebung);
      zeigen(wizard);
      OptionenFelder& f = wizard.felder();
      // Cases beyond page 2 need a start file and a logo that exist. Otherwise bisSeite would stop
      // on page 2, or on page 5 while the navigation bar is on, before reaching the page under
      // test.
      if (c.seite > 2) {
        f.edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
        f.edLeistenBrandmarke->setText(site.pfad(QStringLiteral("logo.bmp")));
      }
      QVERIFY2(bisSeite(wizard, c.seite), c.name);
      c.aendern(f);
      wizard.btnVorwaertsClick();
      // A passing case must move exactly one page on and raise no warning.
      if (c.text == 0) {
        QVERIFY2(umgebung.warnungen.empty() && wizard.seite() == c.seite + 1, c.name);
        continue;
      }
      QVERIFY2(wizard.seite() == c.seite, c.name);
      QVERIFY2(umgebung.warnungen.size() == 1, c.name);
      QCOMPARE_EQ(umgebung.warnungen[0].titel, QStringLiteral("Project wizard"));
      QVERIFY2(umgebung.warnungen[0].text == text(c.text), c.name);
      // Back from the refused page goes one page back and adds no warning, so Back runs no check.
      wizard.btnZurueckClick();
      QVERIFY2(wizard.seite() == c.seite - 1 && umgebung.warnungen.size() == 1, c.name);
    }
  }

  // Leaving page 2 loads the preview and fills an empty output box; a filled one stays.
  void ausgabeNameAufSeiteZwei() {
    TestSite site;
    const QString start = site.pfad(QStringLiteral("index.htm"));
    // The test runs twice, once with the default output kind and once with the container kind,
    // whose suggested name ends in .pgx.
    for (bool container : {false, true}) {
      OffenesProjekt offen = neuesProjekt();
      TestUmgebung umgebung(offen);
      TfrmWizard wizard(offen, umgebung);
      zeigen(wizard);
      OptionenFelder& f = wizard.felder();
      if (container) f.rbAusgabedateiPgx->setChecked(true);
      QVERIFY(bisSeite(wizard, 2));
      // The browse button's file dialog gets this path from the answer queue.
      umgebung.dateiAntworten = {start};
      QTest::mouseClick(f.sbStartdateiBrowse, Qt::LeftButton);
      QCOMPARE_EQ(f.edStartdatei->text(), start);
      QCOMPARE_EQ(f.edAusgabedatei->text(), QString());  // choosing does not fill it
      wizard.btnVorwaertsClick();
      QCOMPARE_EQ(wizard.seite(), 3);
      // The suggested name is made from the start file's folder and base name. For example,
      // .../index.htm gives .../index, or .../index.pgx for the container kind.
      QCOMPARE_EQ(f.edAusgabedatei->text(), site.pfad(container ? QStringLiteral("index.pgx") : QStringLiteral("index")));
      QCOMPARE_EQ(umgebung.vorschau, std::vector<QString>{start});

      // With a new start page, leaving page 2 loads the new preview but keeps the output name
      // already filled in.
      wizard.btnZurueckClick();
      f.edStartdatei->setText(site.pfad(QStringLiteral("page2.htm")));
      wizard.btnVorwaertsClick();
      QCOMPARE_EQ(f.edAusgabedatei->text(), site.pfad(container ? QStringLiteral("index.pgx") : QStringLiteral("index")));
      QCOMPARE_EQ(umgebung.vorschau.back(), site.pfad(QStringLiteral("page2.htm")));
    }
  }

  // Create writes the records back (file types untouched), builds at once and leaves the
  // project changed.
  void fertigstellenBaut() {
    TestSite site;
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    OptionenFelder& f = wizard.felder();
    QVERIFY(bisSeite(wizard, 2));
    f.edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
    QVERIFY(bisSeite(wizard, 3));
    // ankreuzen clicks like a user, so the wizard's toggle handlers run. Here it chooses the
    // container output.
    ankreuzen(f.rbAusgabedateiPgx);
    QVERIFY(bisSeite(wizard, 5));
    // This click toggles the navigation bar box. Afterwards the logo box and its browse button
    // must be disabled, which is why page 5 passes with an empty logo.
    ankreuzen(f.cbLeistenNav);
    QVERIFY(!f.edLeistenBrandmarke->isEnabled() && !f.sbLeistenBrandmarkeBrowse->isEnabled());
    QVERIFY(bisSeite(wizard, 6));
    // Clicking the label ticks the restriction it names, which later shows as "1" in the container
    // header.
    QTest::mouseClick(f.lblEinschraenkungenTastenkombinationen, Qt::LeftButton);
    QVERIFY(bisSeite(wizard, 8));
    // Typing a start password ticks its box without any click on it.
    QTest::keyClicks(f.edPasswortStart, QStringLiteral("sesam"));
    QVERIFY(f.cbPasswortStart->isChecked());
    QVERIFY(bisSeite(wizard, 9));
    // Index 4 reaches the header as " 4", with a leading space.
    f.cbSpracheAuswahl->setCurrentIndex(4);
    QVERIFY(bisSeite(wizard, 10));
    // Forward on the last page is Create. It closes the dialog with Accepted and builds once
    // through the environment.
    wizard.btnVorwaertsClick();

    QCOMPARE_EQ(wizard.result(), int(QDialog::Accepted));
    QVERIFY(!wizard.isVisible());
    QCOMPARE_EQ(umgebung.gebaut.size(), 1u);
    QCOMPARE_EQ(umgebung.ergebnisse[0].status, ErstellenStatus::Fertig);
    const std::string ausgabe = site.pfad(QStringLiteral("index.pgx")).toStdString();
    QCOMPARE_EQ(umgebung.gebaut[0].Projekt.Ausgabedatei, ausgabe);
    // The wizard writes the records back but leaves the file types as the new project had them.
    QCOMPARE_EQ(offen.Projekt.Dateitypen, std::string("1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE"));
    QCOMPARE_EQ(offen.Projekt.LeistenBrandmarke, std::string());
    QCOMPARE_EQ(offen.Projekt.AusgabedateiArt, std::string("1"));
    // Gespeichert stays false, so the project counts as changed after the wizard.
    QVERIFY(!offen.Projekt.Gespeichert);
    QCOMPARE_EQ(umgebung.projektBefehle, 1);
    QCOMPARE_EQ(umgebung.erstellenPruefungen, 1);
    QCOMPARE_EQ(umgebung.vorschau.back(), site.pfad(QStringLiteral("index.htm")));

    // The container holds the wizard's options and the site.
    const auto marke = MarkeSuchen(ausgabe);
    QVERIFY(marke.has_value());
    ContainerReader leser(ausgabe, *marke);
    // The options read back from the container's header equal the header in the records.
    QCOMPARE_EQ(optionsblock(leser.kopf()), optionsblock(offen.Kopfdaten));
    QCOMPARE_EQ(leser.kopf().SpracheAuswahl, std::string(" 4"));
    QCOMPARE_EQ(leser.kopf().LeistenNav, std::string("1"));
    QCOMPARE_EQ(leser.kopf().EinschraenkungenTastenkombinationen, std::string("1"));
    QCOMPARE_EQ(leser.kopf().PasswortStartAktiv, std::string("1"));
    leser.VerzeichnisLesen();
    QCOMPARE_EQ(leser.mitgliederAnzahl(), 4u);  // no logo, two pages, one picture
  }

  // A site that uses CSS and PNG: leaving page 2 asks once; Yes takes them in when the wizard
  // finishes; Cancel leaves the project as it was.
  void typenAngebot() {
    TestSite site;
    {
      // This page embeds only bild.bmp. It is used at the end as a site that needs no extra file
      // types.
      QFile allein(site.pfad(QStringLiteral("allein.htm")));
      QVERIFY(allein.open(QIODevice::WriteOnly));
      allein.write("<HTML><BODY><IMG SRC=\"bild.bmp\"></BODY></HTML>");
    }
    // The added tags are appended after the closing HTML tag of index.htm. s.css and p.png get one
    // byte each, so both referenced files exist.
    QFile seite(site.pfad(QStringLiteral("index.htm")));
    QVERIFY(seite.open(QIODevice::Append));
    seite.write("<LINK HREF=\"s.css\" REL=\"stylesheet\"><IMG SRC=\"p.png\">");
    seite.close();
    for (const char* name : {"s.css", "p.png"}) {
      QFile datei(site.pfad(QString::fromLatin1(name)));
      QVERIFY(datei.open(QIODevice::WriteOnly));
      datei.write("x");
    }
    for (const bool fertig : {true, false}) {
      OffenesProjekt offen = neuesProjekt();
      const OffenesProjekt vorher = offen;
      TestUmgebung umgebung(offen);
      // Only one Yes is queued. A second question would get No, but the test checks that no second
      // question comes.
      umgebung.jaNeinAntworten = {true};
      TfrmWizard wizard(offen, umgebung);
      zeigen(wizard);
      QVERIFY(bisSeite(wizard, 2));
      wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
      QVERIFY(bisSeite(wizard, 3));
      QCOMPARE_EQ(umgebung.fragen.size(), 1u);
      QCOMPARE(umgebung.fragen[0].text,
               QStringLiteral("This site also uses CSS and PNG files, which are not taken in. Take them in?"));
      // Back and forth with the same start page: not asked again.
      wizard.btnZurueckClick();
      QVERIFY(bisSeite(wizard, 3));
      QCOMPARE_EQ(umgebung.fragen.size(), 1u);
      // With Yes given on page 2, Create adds both types ticked to the end of the list, and the
      // build takes in the two files.
      if (fertig) {
        ankreuzen(wizard.felder().rbAusgabedateiPgx);
        QVERIFY(bisSeite(wizard, 5));
        ankreuzen(wizard.felder().cbLeistenNav);
        QVERIFY(bisSeite(wizard, 10));
        wizard.btnVorwaertsClick();
        QCOMPARE_EQ(offen.Projekt.Dateitypen, std::string("1WAV/1MID/0TXT/0ZIP/0MP3/0RTF/0EXE/1CSS/1PNG"));
        QCOMPARE_EQ(umgebung.ergebnisse.at(0).DateiListe.size(), 6u);  // the sheet and the PNG too
      } else {
        // Escape cancels. The Yes given earlier was not yet written, so the records still equal
        // the copy taken before.
        QTest::keyClick(&wizard, Qt::Key_Escape);
        QVERIFY(offen.Projekt == vorher.Projekt);
      }
    }
    // A site that needs nothing more is not asked about.
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    QVERIFY(bisSeite(wizard, 2));
    wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("allein.htm")));
    QVERIFY(bisSeite(wizard, 3));
    QVERIFY(umgebung.fragen.empty());
  }

  void abbrechen() {
    TestSite site;
    {
      OffenesProjekt offen = neuesProjekt();
      TestUmgebung umgebung(offen);
      TfrmWizard wizard(offen, umgebung);
      zeigen(wizard);
      // Cancel on page 1 rejects the dialog without loading a preview, because only leaving page 2
      // loads one.
      QTest::mouseClick(wizard.btnAbbruch, Qt::LeftButton);
      QCOMPARE_EQ(wizard.result(), int(QDialog::Rejected));
      QVERIFY(umgebung.vorschau.empty());  // page 1: the preview stays as it was
    }
    OffenesProjekt offen = neuesProjekt();
    const OffenesProjekt vorher = offen;
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
    // Leaving page 2 on the way loads a preview of index.htm. Escape is then pressed on page 4.
    QVERIFY(bisSeite(wizard, 4));
    QTest::keyClick(&wizard, Qt::Key_Escape);
    QVERIFY(!wizard.isVisible());
    // The preview shows the records again: the reset project has no start file.
    QCOMPARE_EQ(umgebung.vorschau, (std::vector<QString>{site.pfad(QStringLiteral("index.htm")), QString()}));
    // Both the project part and the header of the records must match the copy taken before the
    // wizard.
    QVERIFY(offen.Projekt == vorher.Projekt && offen.Kopfdaten == vorher.Kopfdaten);
    QVERIFY(umgebung.gebaut.empty());
  }

  void hilfeJeSeite() {
    TestSite site;
    // The topics are in page order, and the help page number is the same for every page.
    const char* themen[] = {"willkommen", "startdatei", "ausgabedatei", "fenster", "leisten",
                            "einschraenkungen", "volltextsuche", "passwortschutzablaufdatum", "sprache",
                            "letzterschritt"};
    OffenesProjekt offen = neuesProjekt();
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    zeigen(wizard);
    wizard.felder().edStartdatei->setText(site.pfad(QStringLiteral("index.htm")));
    wizard.felder().edLeistenBrandmarke->setText(site.pfad(QStringLiteral("logo.bmp")));
    for (int seite = 1; seite <= kWizardSeiten; ++seite) {
      QVERIFY(bisSeite(wizard, seite));
      // Even pages use the Help button and odd pages use F1, so both routes are covered during the
      // walk.
      if (seite % 2 == 0) {
        QTest::mouseClick(wizard.btnHilfe, Qt::LeftButton);
      } else {
        QTest::keyClick(&wizard, Qt::Key_F1);
      }
      QCOMPARE_EQ(umgebung.hilfe.size(), static_cast<std::size_t>(seite));
      QCOMPARE_EQ(umgebung.hilfe.back(), std::make_pair(25, QString::fromLatin1(themen[seite - 1])));
    }
    // The language is read when help is asked for, so changing it on the environment changes the
    // page number passed.
    umgebung.sprache = kSprachIndexDeutsch;
    wizard.btnHilfeClick();
    QCOMPARE_EQ(umgebung.hilfe.back().first, 26);
  }

  // In the wizard a password ticks its box even while the wizard is being filled.
  void passwortBeimFuellen() {
    OffenesProjekt offen = neuesProjekt();
    // The end password is set in the header before the wizard exists. Filling the wizard from the
    // records must then tick its box, even though it was inactive.
    feldSetzen(offen.Kopfdaten, kKopfFelder[27], "ende");  // PasswortEnde, while inactive
    TestUmgebung umgebung(offen);
    TfrmWizard wizard(offen, umgebung);
    // The wizard is never shown here, so these checks see the state set up by the constructor.
    QVERIFY(wizard.felder().cbPasswortEnde->isChecked());
    QVERIFY(!wizard.felder().cbPasswortStart->isChecked());
    // isVisibleTo(&wizard) judges visibility as if the wizard were shown, which matters because it
    // is not.
    QVERIFY(!wizard.felder().HTMLBrandmarkeVorschau->isVisibleTo(&wizard));
  }
};

// QTEST_MAIN builds the application and runs every private slot of WizardTest.
QTEST_MAIN(WizardTest)
#include "wizard_test.moc"

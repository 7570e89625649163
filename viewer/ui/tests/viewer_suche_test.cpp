// Window tests of the full-text search: the panel, hits in member order, opening a hit in the
// author's frame or the whole view, the link command and a damaged page met on the way.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include <fstream>
#include <utility>
#include <vector>

#include "frm_viewer.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// A header with the full-text search offered and hits going to frame `rahmen`.
TKopfdaten suchKopf(const std::string& rahmen = "") {
  TKopfdaten kopf = testKopf();
  feldSetzen(kopf, "VolltextsucheAktivieren", "0");
  feldSetzen(kopf, "VolltextsucheErgebnisframe", rahmen);
  return kopf;
}

struct Lauf {
  TestOrdner ordner;
  std::filesystem::path pgx = ordner.pfad("site.pgx");
  std::unique_ptr<TestSitzung> t;

  Lauf(const std::vector<TestMitglied>& site, const TKopfdaten& kopf) {
    containerSchreiben(pgx, site, kopf);
  }
  void starten() {
    t = std::make_unique<TestSitzung>(ordner.programmDatei());
    t->starten({QString::fromStdString(pgx.string())});
  }
  TfrmViewer* f() { return t->fenster(); }
};

// The site of most cases: Müller in both kinds of reference and charsets, a page without a
// title, a text member that is never searched.
std::vector<TestMitglied> muellerSite(const std::string& start) {
  return {
      {"LOGO.GIF", kleinesGif()},
      {"INDEX.HTM", start},
      {"NAMED.HTM", seite("Named &auml;", "<P>Herr M&uuml;ller</P>")},
      {"PLAIN.HTM", seite("Nobody", "<P>Herr Meier</P>")},
      {"NUMERIC.HTM", seite("Numeric", "<P>HERR M&#220;LLER</P>")},
      {"NOTE.TXT", "M\xfcller"},
      {"NOTITLE.HTM", "<HTML><BODY>M\xfcller</BODY></HTML>"},
      {"UTF8.HTM", "<HTML><HEAD><META CHARSET=\"utf-8\"><TITLE>K\xc3\xb6ln</TITLE></HEAD><BODY>"
                   "<P>M\xc3\xbcller</P></BODY></HTML>"},
      {"TAG.HTM", seite("Tag", "<IMG ALT=\"M&uuml;ller\" SRC=\"?1\">")},
  };
}

// The rows' titles (their first lines).
QStringList eintraege(QListView* liste) {
  QStringList l;
  for (int i = 0; i < liste->model()->rowCount(); ++i) {
    l << liste->model()->index(i, 0).data().toString().section(QLatin1Char('\n'), 0, 0);
  }
  return l;
}

// The rows' hit lines (their second lines).
QStringList auszuege(QListView* liste) {
  QStringList l;
  for (int i = 0; i < liste->model()->rowCount(); ++i) {
    l << liste->model()->index(i, 0).data().toString().section(QLatin1Char('\n'), 1);
  }
  return l;
}

int zeilen(QListView* liste) { return liste->model()->rowCount(); }

bool sucheFertig(TfrmViewer* f) {
  return QTest::qWaitFor([&] { return !f->sucheLaeuft(); }, 20000);
}

QString auswahl(QWebEnginePage* page) { return page->selectedText(); }

}  // namespace

class ViewerSucheTest : public QObject {
  Q_OBJECT

 private slots:
  void panelUndStartknopf();
  void trefferInMitgliedsOrdnung();
  void trefferOhneRahmenImGanzenFenster();
  void trefferImRahmenDesAutors();
  void suchBefehlOeffnetUndSucht();
  void defekteSeiteEinmalGemeldet();
  void schliessenHaeltDieSucheAn();
  void escapeUndNeueSucheHaltenAn();
  void klickUndTastenInDerListe();
  void trefferModellUndZeilenmasse();
  void trefferZahlUndZeilenGleicherTitel();
  void angehalteneSucheSagtEsUndNeueLeertSofort();
};

void ViewerSucheTest::panelUndStartknopf() {
  Lauf lauf(muellerSite(seite("Start", "<P>start</P>")), suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  QVERIFY(f->pnlSuchen()->isHidden());
  f->menVolltextsucheClick();
  QVERIFY(!f->pnlSuchen()->isHidden());
  QVERIFY(f->menVolltextsuche()->isChecked());
  QVERIFY(!f->sbSucheStarten()->isEnabled());
  // Blanks alone leave the start button off, and Enter does nothing.
  f->edSuchen()->setText(QStringLiteral("   "));
  QVERIFY(!f->sbSucheStarten()->isEnabled());
  QTest::keyClick(f->edSuchen(), Qt::Key_Return);
  QVERIFY(!f->sucheLaeuft());
  QCOMPARE(f->pbSuchen()->value(), 0);
  f->edSuchen()->setText(QStringLiteral(" x "));
  QVERIFY(f->sbSucheStarten()->isEnabled());
  // The tool-bar button toggles the panel when the full-text search is offered.
  f->sbSuchenClick();
  QVERIFY(f->pnlSuchen()->isHidden());
  QVERIFY(!f->menVolltextsuche()->isChecked());
}

void ViewerSucheTest::trefferInMitgliedsOrdnung() {
  Lauf lauf(muellerSite(seite("Start", "<P>start</P>")), suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->menVolltextsucheClick();
  f->edSuchen()->setText(QStringLiteral("M\u00fcller"));
  QTest::keyClick(f->edSuchen(), Qt::Key_Return);
  // A second start while it runs does nothing.
  QVERIFY(!f->sbSucheStarten()->isEnabled() || !f->sucheLaeuft());
  QVERIFY(sucheFertig(f));
  QCOMPARE(eintraege(f->lbSuchergebnis()),
           (QStringList{QStringLiteral("Named \u00e4"), QStringLiteral("Numeric"),
                        QStringLiteral("untitled"), QStringLiteral("K\u00f6ln")}));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{3, 5, 7, 8}));
  QCOMPARE(f->pbSuchen()->value(), 100);
  QVERIFY(f->sbSucheStarten()->isEnabled());

  // With case: only the pages that write it in lower case.
  f->cbSuchenCaseSensitive()->setChecked(true);
  f->sbSucheStartenClick();
  QVERIFY(sucheFertig(f));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{3, 7, 8}));
  QVERIFY(lauf.t->meldungen().isEmpty());
}

void ViewerSucheTest::trefferOhneRahmenImGanzenFenster() {
  // The author's frame does not exist on the page shown: the hit fills the whole view.
  Lauf lauf(muellerSite(seite("Start", "<P>start</P>")), suchKopf("inhalt"));
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("meier"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{4}));
  f->lbSuchergebnisClick(0);
  QVERIFY(lauf.t->warteAufSeite(QStringLiteral("4")));
  QVERIFY(QTest::qWaitFor([&] { return auswahl(f->seite()) == QStringLiteral("Meier"); }, 10000));
  QCOMPARE(f->windowTitle(), QStringLiteral("Nobody"));
}

void ViewerSucheTest::trefferImRahmenDesAutors() {
  const std::string rahmen =
      "<HTML><HEAD><TITLE>Frames</TITLE></HEAD><FRAMESET COLS=\"30%,*\">"
      "<FRAME NAME=\"nav\" SRC=\"?4\"><FRAME NAME=\"inhalt\" SRC=\"?4\"></FRAMESET></HTML>";
  Lauf lauf(muellerSite(rahmen), suchKopf(" inhalt "));
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("nowhere"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(zeilen(f->lbSuchergebnis()), 0);
  QCOMPARE(f->pbSuchen()->value(), 100);
  f->volltextSuchen(QString());  // closes the panel
  f->volltextSuchen(QStringLiteral("herr m\u00fcller"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{3, 5}));
  f->lbSuchergebnisClick(1);
  // The frameset stays; its frame "inhalt" shows the hit with the match selected.
  QVERIFY(QTest::qWaitFor([&] { return auswahl(f->seite()) == QStringLiteral("HERR M\u00dcLLER"); },
                          15000));
  QCOMPARE(f->seite()->url().query(), QStringLiteral("2"));
  QVERIFY(lauf.t->meldungen().isEmpty());
}

void ViewerSucheTest::suchBefehlOeffnetUndSucht() {
  Lauf lauf(muellerSite(seite("Start", linkAn(0, 0, "*search:Herr Meier", "find"))), suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  QVERIFY(lauf.t->warteAufSeite(QStringLiteral("2")));
  lauf.t->klicken(10, 10);
  QVERIFY(QTest::qWaitFor([&] { return !f->pnlSuchen()->isHidden(); }, 10000));
  QCOMPARE(f->edSuchen()->text(), QStringLiteral("Herr Meier"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{4}));
}

void ViewerSucheTest::defekteSeiteEinmalGemeldet() {
  std::vector<TestMitglied> site = muellerSite(seite("Start", "<P>start</P>"));
  for (int i = 0; i < 40; ++i) site.push_back({"MORE" + std::to_string(i) + ".HTM", seite("More", "M&uuml;ller")});
  Lauf lauf(site, suchKopf());
  // One byte of member 6 (NOTE.TXT is 6; take member 9, TAG.HTM) changed after building.
  const std::uint64_t stelle = mitgliedAnfang(lauf.pgx, 9) + 40;
  {
    std::fstream datei(lauf.pgx, std::ios::in | std::ios::out | std::ios::binary);
    datei.seekg(static_cast<std::streamoff>(stelle));
    char c = 0;
    datei.read(&c, 1);
    datei.seekp(static_cast<std::streamoff>(stelle));
    c = static_cast<char>(c ^ 0x5a);
    datei.write(&c, 1);
  }
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("m\u00fcller"));
  QVERIFY(QTest::qWaitFor([&] { return !lauf.t->enden().isEmpty(); }, 20000));
  QTest::qWait(200);
  QCOMPARE(lauf.t->meldungen().size(), 1);
  QCOMPARE(lauf.t->meldungen().constFirst().text,
           QStringLiteral("The Pagora file is defective.\nPlease turn to the producer of the file."));
  QCOMPARE(lauf.t->enden().size(), 1);
  // The hits before the damaged page were listed, nothing after it.
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{3, 5, 7, 8}));
}

void ViewerSucheTest::schliessenHaeltDieSucheAn() {
  std::vector<TestMitglied> site = muellerSite(seite("Start", "<P>start</P>"));
  const std::string gross = seite("Big", std::string(200000, 'y') + " word");
  for (int i = 0; i < 400; ++i) site.push_back({"B" + std::to_string(i) + ".HTM", gross});
  Lauf lauf(site, suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("word"));
  QVERIFY(f->sucheLaeuft());
  // Closing the panel stops it, the hits so far stay.
  f->menVolltextsucheClick();
  QVERIFY(!f->sucheLaeuft());
  QVERIFY(zeilen(f->lbSuchergebnis()) < 400);
  f->volltextSuchen(QStringLiteral("word"));
  QVERIFY(f->sucheLaeuft());
  f->close();
  QVERIFY(!f->sucheLaeuft());
}

void ViewerSucheTest::escapeUndNeueSucheHaltenAn() {
  std::vector<TestMitglied> site = muellerSite(seite("Start", "<P>start</P>"));
  const std::string gross = seite("Big", std::string(200000, 'y') + " word");
  for (int i = 0; i < 400; ++i) site.push_back({"B" + std::to_string(i) + ".HTM", gross});
  Lauf lauf(site, suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f));
  f->volltextSuchen(QStringLiteral("word"));
  QVERIFY(f->sucheLaeuft());
  f->edSuchen()->setFocus();
  QTest::keyClick(f->edSuchen(), Qt::Key_Escape);
  QVERIFY(!f->sucheLaeuft());
  QVERIFY(f->pnlSuchen()->isVisible());
  QVERIFY(zeilen(f->lbSuchergebnis()) < 400);

  // Enter with a new text while a search runs: the running one stops, the new one lists only
  // its own hits.
  f->menVolltextsucheClick();
  f->volltextSuchen(QStringLiteral("word"));
  QVERIFY(f->pnlSuchen()->isVisible());
  QVERIFY(f->sucheLaeuft());
  f->edSuchen()->setText(QStringLiteral("Meier"));
  QTest::keyClick(f->edSuchen(), Qt::Key_Return);
  QVERIFY(sucheFertig(f));
  QCOMPARE(eintraege(f->lbSuchergebnis()), QStringList{QStringLiteral("Nobody")});
  QVERIFY(f->lblKeineTreffer()->isHidden());

  // A search without hits says so in the panel; the next search takes the note away.
  f->edSuchen()->setText(QStringLiteral("nowhere-to-be-found"));
  f->sbSucheStartenClick();
  QVERIFY(sucheFertig(f));
  QCOMPARE(zeilen(f->lbSuchergebnis()), 0);
  QVERIFY(f->lblKeineTreffer()->isVisible());
  QCOMPARE(f->lblKeineTreffer()->text(), QStringLiteral("No page contains the search text."));
  QCOMPARE(f->pbSuchen()->value(), 100);
  f->edSuchen()->setText(QStringLiteral("Meier"));
  f->sbSucheStartenClick();
  QVERIFY(f->lblKeineTreffer()->isHidden());
  QVERIFY(sucheFertig(f));
  QVERIFY(f->lblKeineTreffer()->isHidden());
}

void ViewerSucheTest::klickUndTastenInDerListe() {
  Lauf lauf(muellerSite(seite("Start", "<P>start</P>")), suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("m\u00fcller"));
  QVERIFY(sucheFertig(f));
  QListView* liste = f->lbSuchergebnis();
  QCOMPARE(zeilen(liste), 4);
  QVERIFY(QTest::qWaitForWindowExposed(f));
  // The arrow keys only move the selection; nothing opens.
  liste->setFocus();
  liste->setCurrentIndex(liste->model()->index(0, 0));
  QTest::keyClick(liste, Qt::Key_Down);
  QCOMPARE(liste->currentIndex().row(), 1);
  QCOMPARE(liste->selectionModel()->selectedRows().size(), 1);
  QTest::qWait(100);
  QVERIFY(f->seite()->url().query() != QStringLiteral("5"));
  // A click on the second row opens its member (5) with the match selected.
  const QRect rechteck = liste->visualRect(liste->model()->index(1, 0));
  QVERIFY(rechteck.isValid());
  QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(), rechteck.center());
  QVERIFY(lauf.t->warteAufSeite(QStringLiteral("5")));
  QVERIFY(QTest::qWaitFor([&] { return auswahl(f->seite()) == QStringLiteral("M\u00dcLLER"); }, 10000));
  // Items are not editable: a double click or F2 opens no editor.
  QTest::keyClick(liste, Qt::Key_F2);
  QVERIFY(liste->findChild<QLineEdit*>() == nullptr);
  // Return, keypad Enter and Space open the selected hit, as a click does.
  const struct {
    int zeile;
    Qt::Key taste;
  } tasten[] = {{0, Qt::Key_Return}, {2, Qt::Key_Enter}, {3, Qt::Key_Space}};
  for (const auto& t : tasten) {
    const QString mitglied = QString::number(f->treffernummern()[static_cast<std::size_t>(t.zeile)]);
    liste->setFocus();
    liste->setCurrentIndex(liste->model()->index(t.zeile, 0));
    QTest::keyClick(liste, t.taste);
    QVERIFY2(lauf.t->warteAufSeite(mitglied), qPrintable(mitglied));
  }
}

void ViewerSucheTest::trefferModellUndZeilenmasse() {
  SuchTrefferModell modell;
  QListView ansicht;
  ansicht.setModel(&modell);
  auto* masse = new SuchTrefferDelegate(&modell, &ansicht);
  ansicht.setItemDelegate(masse);
  QStyledItemDelegate standard;
  QStyleOptionViewItem option;
  option.initFrom(&ansicht);
  option.font = ansicht.font();
  option.fontMetrics = QFontMetrics(option.font);
  // As the style measures a row: as high, and as wide but for the rounding of the text's width.
  const auto gleicheMasse = [&] {
    for (int i = 0; i < modell.rowCount(); ++i) {
      const QModelIndex index = modell.index(i, 0);
      const QSize schnell = masse->sizeHint(option, index);
      const QSize stil = standard.sizeHint(option, index);
      if (schnell.height() != stil.height() || std::abs(schnell.width() - stil.width()) > 1) {
        qWarning() << index.data().toString() << schnell << stil;
        return false;
      }
    }
    return true;
  };
  // Two batches are appended behind each other, in order.
  modell.anhaengen({{3, QStringLiteral("Kurz"), {}}, {5, QStringLiteral("Ein viel l\u00e4ngerer Titel"), {}}});
  // Text from a fallback font, ligatures and kerning, a combining mark, joined script.
  modell.anhaengen({{9, QStringLiteral("\u65e5\u672c\u8a9e"), {}},
                    {10, QStringLiteral("office affine AVAVA To Wa"), {}},
                    {11, QStringLiteral("Cafe\u0301 na\u0308ive"), {}},
                    {12, QStringLiteral("\u0645\u0631\u062d\u0628\u0627 Arabic"), {}},
                    {13, QString(), {}}});
  QCOMPARE(modell.rowCount(), 7);
  QCOMPARE(modell.mitglieder(), (std::vector<std::size_t>{3, 5, 9, 10, 11, 12, 13}));
  QCOMPARE(modell.index(1, 0).data().toString(), QStringLiteral("Ein viel l\u00e4ngerer Titel"));
  QCOMPARE(modell.flags(modell.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  QVERIFY(!modell.index(7, 0).isValid());
  QVERIFY(gleicheMasse());
  // After emptying, new titles at the same rows are measured anew, not taken from before.
  modell.leeren();
  QCOMPARE(modell.rowCount(), 0);
  QVERIFY(modell.mitglieder().empty());
  modell.anhaengen({{4, QStringLiteral("Ein ganz anderer, noch viel l\u00e4ngerer Titel"), {}}, {6, QStringLiteral("x"), {}}});
  QVERIFY(gleicheMasse());
  // Rows of two lines: the title and the hit's line, either of them the wider.
  modell.anhaengen({{7, QStringLiteral("Index"), QStringLiteral("\u2026the Zero Clause of the docs\u2026")},
                    {8, QStringLiteral("A rather long title of a page"), QStringLiteral("short")},
                    {9, QStringLiteral("Index"), QStringLiteral("\u65e5\u672c\u8a9e needle")}});
  QCOMPARE(modell.index(2, 0).data().toString(), QStringLiteral("Index\n\u2026the Zero Clause of the docs\u2026"));
  QCOMPARE(modell.index(2, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("\u2026the Zero Clause of the docs\u2026"));
  QVERIFY(!modell.index(0, 0).data(Qt::ToolTipRole).isValid());
  QVERIFY(gleicheMasse());
  // So is every row when the font changes.
  option.font.setPointSize(option.font.pointSize() * 2);
  option.fontMetrics = QFontMetrics(option.font);
  QVERIFY(gleicheMasse());
}

void ViewerSucheTest::trefferZahlUndZeilenGleicherTitel() {
  // Pages whose titles are all the same, as a generated index repeats them.
  const std::string titel = "Index \xe2\x80\x94 Python 3.11 documentation";
  const auto indexSeite = [&](const std::string& text) {
    return "<HTML><HEAD><META CHARSET=\"utf-8\"><TITLE>" + titel + "</TITLE></HEAD><BODY><P>" + text +
           "</P></BODY></HTML>";
  };
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", seite("Start", "<P>start</P>")},
             {"A.HTM", indexSeite("alpha <B>Zero Clause</B> one")},
             {"B.HTM", indexSeite("nothing here")},
             {"C.HTM", indexSeite("beta zero clause two")},
             {"D.HTM", indexSeite("gamma ZERO clause three")}},
            suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("zero clause"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(f->treffernummern(), (std::vector<std::size_t>{3, 5, 6}));
  const QString gleich = QString::fromUtf8(titel);
  QCOMPARE(eintraege(f->lbSuchergebnis()), (QStringList{gleich, gleich, gleich}));
  QCOMPARE(auszuege(f->lbSuchergebnis()),
           (QStringList{QStringLiteral("alpha Zero Clause one"), QStringLiteral("beta zero clause two"),
                        QStringLiteral("gamma ZERO clause three")}));
  QVERIFY(f->lblTrefferZahl()->isVisible());
  QCOMPARE(f->lblTrefferZahl()->text(), QStringLiteral("Hits: 3"));
  f->menSpracheClick(1);
  QCOMPARE(f->lblTrefferZahl()->text(), QStringLiteral("Treffer: 3"));
}

void ViewerSucheTest::angehalteneSucheSagtEsUndNeueLeertSofort() {
  std::vector<TestMitglied> site = muellerSite(seite("Start", "<P>start</P>"));
  const std::string gross = seite("Big", std::string(200000, 'y') + " word");
  for (int i = 0; i < 400; ++i) site.push_back({"B" + std::to_string(i) + ".HTM", gross});
  Lauf lauf(site, suchKopf());
  lauf.starten();
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  f->volltextSuchen(QStringLiteral("word"));
  QVERIFY(f->sucheLaeuft());
  QVERIFY(QTest::qWaitFor([&] { return zeilen(f->lbSuchergebnis()) > 0; }, 20000));
  f->volltextSucheStoppen();
  const int gelistet = zeilen(f->lbSuchergebnis());
  QVERIFY(gelistet > 0 && gelistet < 400);
  QCOMPARE(f->lblTrefferZahl()->text(), QStringLiteral("Hits: %1 (stopped)").arg(gelistet));
  for (const auto& [sprache, text] : std::vector<std::pair<int, QString>>{
           {1, QStringLiteral("Treffer: %1 (abgebrochen)")}, {4, QStringLiteral("R\u00e9sultats : %1 (arr\u00eat\u00e9e)")},
           {0, QStringLiteral("Hits: %1 (stopped)")}}) {
    f->menSpracheClick(sprache);
    QCOMPARE(f->lblTrefferZahl()->text(), text.arg(gelistet));
  }
  // A new search takes the old hits away as it starts, before any page of it is searched.
  f->edSuchen()->setText(QStringLiteral("Meier"));
  f->sbSucheStartenClick();
  QCOMPARE(zeilen(f->lbSuchergebnis()), 0);
  QCOMPARE(f->lblTrefferZahl()->text(), QStringLiteral("Hits: 0"));
  QVERIFY(sucheFertig(f));
  QCOMPARE(eintraege(f->lbSuchergebnis()), QStringList{QStringLiteral("Nobody")});
  QCOMPARE(f->lblTrefferZahl()->text(), QStringLiteral("Hits: 1"));
}

PAGORA_VIEWER_TEST_MAIN(ViewerSucheTest)

#include "viewer_suche_test.moc"

// Window tests of printing, the page search, the clipboard, the context menu, saving an image
// and the About window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QRegularExpression>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cmath>

#include "frm_info.h"
#include "drucken.h"
#include "frm_viewer.h"
#include "leser_gewohnheiten.h"
#include "seiten_anfrage.h"
#include "seiten_suche.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Fixture for one test: it writes site.pgx with the given members and header into a folder of its
// own, then starts a session on a container-free program file with that path as its only argument.
// t is declared after ordner, so the session is destroyed before the folder is removed.
struct Lauf {
  TestOrdner ordner;
  std::unique_ptr<TestSitzung> t;

  explicit Lauf(const std::vector<TestMitglied>& site, const TKopfdaten& kopf = testKopf()) {
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, kopf);
    t = std::make_unique<TestSitzung>(ordner.programmDatei());
    t->starten({QString::fromStdString(pgx.string())});
  }
  TfrmViewer* f() { return t->fenster(); }
};

std::string langeSeite() {
  std::string body;
  for (int i = 0; i < 400; ++i) body += "<P>line " + std::to_string(i) + "</P>";
  return seite("Printed title", body);
}

// One string per page, with index 0 as page 1.
QStringList seitenTexte(QPdfDocument& dokument) {
  QStringList texte;
  for (int i = 0; i < dokument.pageCount(); ++i) texte << dokument.getAllText(i).text();
  return texte;
}

QStringList seitenTexte(const QString& pdf) {
  QPdfDocument dokument;
  dokument.load(pdf);
  return seitenTexte(dokument);
}

// The buffer and document are both locals that live through seitenTexte, so the buffer stays open
// for as long as the document reads it.
QStringList seitenTexte(const QByteArray& pdf) {
  QBuffer puffer;
  puffer.setData(pdf);
  puffer.open(QIODevice::ReadOnly);
  QPdfDocument dokument;
  dokument.load(&puffer);
  return seitenTexte(dokument);
}

// A PDF of `seiten` pages of A4 with a sentence on each, as the engine would lay out a page.
QByteArray pdfMitSaetzen(int seiten) {
  QByteArray pdf;
  QBuffer puffer(&pdf);
  puffer.open(QIODevice::WriteOnly);
  QPdfWriter schreiber(&puffer);
  schreiber.setPageSize(QPageSize(QPageSize::A4));
  QPainter maler(&schreiber);
  for (int i = 1; i <= seiten; ++i) {
    if (i > 1) schreiber.newPage();
    maler.drawText(QPointF(500, 3000), QStringLiteral("Sentence on page %1.").arg(i));
  }
  // Ending the painter finishes the PDF in `pdf` before it is returned.
  maler.end();
  return pdf;
}

// Prints the view of `f` into the PDF file `ziel`, pages `von` to `bis`.
bool drucken(TfrmViewer* f, QPrinter& drucker, const QString& ziel, int von, int bis) {
  drucker.setOutputFormat(QPrinter::PdfFormat);
  drucker.setOutputFileName(ziel);
  QSignalSpy fertig(f, &TfrmViewer::druckenFertig);
  f->druckenAuf(drucker, von, bis);
  return fertig.wait(30000) && fertig.constFirst().constFirst().toString().isEmpty();
}

}  // namespace

class ViewerBearbeitenTest : public QObject {
  Q_OBJECT

 private slots:
  void druckMitKopfUndFussAufJederSeite();
  void druckBereichNurDieseSeiten();
  void druckerFehlerWarntUndGehtWeiter();
  void kopfUndFussUeberVektorSeiten();
  void cupsOptionenAusDemDruckDialog();
  void seitenSucheMitUmlaufUndMeldung();
  void seitenSucheVerdecktDenTrefferNicht();
  void kontextMenueUndLinkKopieren();
  void bildSpeichern();
  void ueberFenster();
  void strgPDrucktStrgQBeendet();
  void druckenUndZoomInDenMenues();
};

// Prints the whole document, with 9999 as an upper bound past the last page, and checks the header
// and footer on every page.
void ViewerBearbeitenTest::druckMitKopfUndFussAufJederSeite() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", langeSeite()}});
  QVERIFY(lauf.f() != nullptr);
  QPrinter drucker(QPrinter::HighResolution);
  const QString ziel = lauf.ordner.dir.filePath(QStringLiteral("all.pdf"));
  QVERIFY(drucken(lauf.f(), drucker, ziel, 1, 9999));
  const QStringList texte = seitenTexte(ziel);
  QVERIFY2(texte.size() >= 3, qPrintable(QString::number(texte.size())));
  // The date as the interface language (English) writes it, the year whole.
  const QString datum = QDate::currentDate().toString(QStringLiteral("M/d/yyyy"));
  // The page's own text stays text: every page holds lines of the page itself.
  QVERIFY(texte.constFirst().contains(QStringLiteral("line 0")));
  QVERIFY(texte.constLast().contains(QStringLiteral("line 399")));
  // Vector, not pictures of pages.
  QVERIFY2(QFileInfo(ziel).size() / texte.size() < 200 * 1024, qPrintable(QString::number(QFileInfo(ziel).size())));
  for (int i = 0; i < texte.size(); ++i) {
    QVERIFY2(texte[i].contains(QRegularExpression(QStringLiteral("line \\d+"))), qPrintable(texte[i]));
    QVERIFY2(texte[i].contains(QStringLiteral("Printed title")), qPrintable(texte[i]));
    QVERIFY2(texte[i].contains(datum), qPrintable(texte[i]));
    // The total in "page i of n" is the page count of this same PDF.
    QVERIFY2(texte[i].contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(texte.size())), qPrintable(texte[i]));
  }
  QVERIFY(lauf.t->meldungen().isEmpty());
  // In German: its date format and words.
  lauf.f()->menSpracheClick(1);
  const QString deutsch = lauf.ordner.dir.filePath(QStringLiteral("de.pdf"));
  QVERIFY(drucken(lauf.f(), drucker, deutsch, 2, 2));
  const QStringList seite2 = seitenTexte(deutsch);
  QCOMPARE(seite2.size(), 1);
  QVERIFY2(seite2[0].contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(seite2[0]));
  QVERIFY2(seite2[0].contains(QStringLiteral("Seite 2 von %1").arg(texte.size())), qPrintable(seite2[0]));
}

void ViewerBearbeitenTest::druckBereichNurDieseSeiten() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", langeSeite()}});
  QVERIFY(lauf.f() != nullptr);
  QPrinter drucker(QPrinter::HighResolution);
  const QString ziel = lauf.ordner.dir.filePath(QStringLiteral("range.pdf"));
  // Pages 2 and 3 come out as two PDF pages that keep their own numbers and not 1 and 2.
  QVERIFY(drucken(lauf.f(), drucker, ziel, 2, 3));
  const QStringList texte = seitenTexte(ziel);
  QCOMPARE(texte.size(), 2);
  QVERIFY2(texte[0].contains(QStringLiteral("page 2 of ")), qPrintable(texte[0]));
  QVERIFY2(texte[1].contains(QStringLiteral("page 3 of ")), qPrintable(texte[1]));
  QVERIFY(!texte[0].contains(QStringLiteral("page 1 of ")));
}

void ViewerBearbeitenTest::druckerFehlerWarntUndGehtWeiter() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", langeSeite()}});
  QVERIFY(lauf.f() != nullptr);
  // A PDF file that cannot be written, as a printer that refuses the job.
  QPrinter drucker(QPrinter::HighResolution);
  drucker.setOutputFormat(QPrinter::PdfFormat);
  // A path through folders that do not exist makes the PDF write fail.
  drucker.setOutputFileName(lauf.ordner.dir.filePath(QStringLiteral("missing/folder/broken.pdf")));
  QSignalSpy fertig(lauf.f(), &TfrmViewer::druckenFertig);
  lauf.f()->druckenAuf(drucker, 1, 9999);
  // The print display is visible as soon as druckenAuf returns and is hidden only once
  // druckenFertig has come.
  QVERIFY(lauf.f()->druckAnzeige()->isVisible());
  QVERIFY(fertig.wait(30000));
  QVERIFY(lauf.f()->druckAnzeige()->isHidden());
  QCOMPARE(lauf.t->meldungen().size(), 1);
  const AngezeigteMeldung& m = lauf.t->meldungen().constFirst();
  QVERIFY(!m.fehlerSymbol);
  // The title is the program file PAGORUN in lower case.
  QCOMPARE(m.titel, QStringLiteral("pagorun"));
  QCOMPARE(m.text, QStringLiteral("The printer reported an error."));
  // The viewer does not end after the warning, and the second job with a new printer must succeed.
  QVERIFY(lauf.t->enden().isEmpty());
  // The viewer goes on: a second job prints.
  QPrinter gut(QPrinter::HighResolution);
  QVERIFY(drucken(lauf.f(), gut, lauf.ordner.dir.filePath(QStringLiteral("ok.pdf")), 1, 1));
}

void ViewerBearbeitenTest::kopfUndFussUeberVektorSeiten() {
  const QByteArray pdf = pdfMitSaetzen(3);
  const DruckRahmen rahmen{QStringLiteral("A title"), QStringLiteral("05.03.2001"), QStringLiteral("Seite %s von %s")};
  // The "%s" placeholders take each page's number and the total page count.
  const std::optional<QByteArray> alle = pdfMitKopfUndFuss(pdf, 1, 9999, rahmen);
  QVERIFY(alle.has_value());
  const QStringList texte = seitenTexte(*alle);
  QCOMPARE(texte.size(), 3);
  for (int i = 0; i < 3; ++i) {
    QVERIFY2(texte[i].contains(QStringLiteral("Sentence on page %1.").arg(i + 1)), qPrintable(texte[i]));
    QVERIFY2(texte[i].contains(QStringLiteral("A title")), qPrintable(texte[i]));
    QVERIFY2(texte[i].contains(QStringLiteral("05.03.2001")), qPrintable(texte[i]));
    QVERIFY2(texte[i].contains(QStringLiteral("Seite %1 von 3").arg(i + 1)), qPrintable(texte[i]));
  }
  // A range keeps its pages' own numbers.
  const QStringList bereich = seitenTexte(pdfMitKopfUndFuss(pdf, 2, 3, rahmen).value());
  QCOMPARE(bereich.size(), 2);
  QVERIFY(bereich[0].contains(QStringLiteral("Sentence on page 2.")));
  QVERIFY2(bereich[0].contains(QStringLiteral("Seite 2 von 3")), qPrintable(bereich[0]));
  QVERIFY2(bereich[1].contains(QStringLiteral("Seite 3 von 3")), qPrintable(bereich[1]));
  // A range wholly past the last page (7 to 9 of 3) gives an engaged optional with no bytes. Input
  // that is not a PDF gives no value at all.
  QCOMPARE(pdfMitKopfUndFuss(pdf, 7, 9, rahmen), std::optional<QByteArray>(QByteArray()));
  QVERIFY(!pdfMitKopfUndFuss(QByteArray("not a pdf"), 1, 9999, rahmen).has_value());
}

void ViewerBearbeitenTest::cupsOptionenAusDemDruckDialog() {
  QPrinter drucker(QPrinter::HighResolution);
  drucker.setCopyCount(3);
  drucker.setCollateCopies(true);
  drucker.setPageSize(QPageSize(QPageSize::A4));
  drucker.setDuplex(QPrinter::DuplexLongSide);
  drucker.setColorMode(QPrinter::GrayScale);
  const auto text = [](const std::vector<CupsOption>& o) {
    QStringList teile;
    for (const CupsOption& c : o) teile << QString::fromStdString(c.name + "=" + c.wert);
    return teile.join(u' ');
  };
  // A printer that cannot print two-sided (as here, without a printer) keeps one side.
  QCOMPARE(text(cupsOptionen(drucker)),
           QStringLiteral("copies=3 collate=true media=A4 sides=%1 print-color-mode=monochrome")
               .arg(QString::fromStdString(cupsSeiten(drucker.duplex(), false))));
  // DuplexAuto follows the second argument, short edge for true and long edge for false, while the
  // fixed modes keep their own edge.
  QCOMPARE(cupsSeiten(QPrinter::DuplexLongSide, false), std::string("two-sided-long-edge"));
  QCOMPARE(cupsSeiten(QPrinter::DuplexShortSide, false), std::string("two-sided-short-edge"));
  QCOMPARE(cupsSeiten(QPrinter::DuplexAuto, true), std::string("two-sided-short-edge"));
  QCOMPARE(cupsSeiten(QPrinter::DuplexAuto, false), std::string("two-sided-long-edge"));
  QCOMPARE(cupsSeiten(QPrinter::DuplexNone, true), std::string("one-sided"));
  drucker.setCopyCount(1);
  drucker.setCollateCopies(false);
  drucker.setPageSize(QPageSize(QPageSize::Letter));
  drucker.setDuplex(QPrinter::DuplexNone);
  drucker.setColorMode(QPrinter::Color);
  QCOMPARE(text(cupsOptionen(drucker)), QStringLiteral("copies=1 collate=false media=Letter sides=one-sided"));
  // A custom size of 300 x 400 points becomes "Custom.300x400" as the third option, the media one
  // after copies and collate.
  drucker.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
  QCOMPARE(cupsOptionen(drucker)[2].wert, std::string("Custom.300x400"));
}

void ViewerBearbeitenTest::seitenSucheMitUmlaufUndMeldung() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", seite("Find", "<P>foo one</P><P>Foo two</P><P>foo three</P><P>single</P>")}});
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // A small window at the screen's left, so that there is room beside it.
  f->setGeometry(QRect(0, 0, 360, 300));
  f->menTextsuchenClick();
  SeitenSuche* suche = f->seitenSuche();
  QVERIFY(suche != nullptr && suche->isVisible());
  QCOMPARE(suche->edText()->text(), QString());
  // Beside the window, not over the page view, and wide enough for its caption in the widest
  // language (bold).
  QVERIFY2(!suche->frameGeometry().intersects(f->frameGeometry()),
           qPrintable(QStringLiteral("%1,%2").arg(suche->x()).arg(suche->y())));
  QFont fett = suche->font();
  fett.setBold(true);
  const QStringList titel{QStringLiteral("Search (on this page)"), QStringLiteral("Procurar (nesta p\u00e1gina)")};
  // The dialog must be wider than both captions in bold in its own font.
  for (const QString& t : titel) QVERIFY(suche->width() > QFontMetrics(fett).horizontalAdvance(t));
  // The spy is set before weitersuchen and gives the first emission's bool; a timeout counts as
  // not found.
  const auto finden = [&](const QString& text) {
    suche->edText()->setText(text);
    QSignalSpy gesucht(suche, &SeitenSuche::gesucht);
    suche->weitersuchen();
    return gesucht.wait(10000) ? gesucht.constFirst().constFirst().toBool() : false;
  };
  // Three matches without case ("foo", "Foo", "foo"): each find moves on, the fourth goes round
  // to the first, the fifth is the second again.
  suche->cbGrossKlein()->setChecked(false);
  for (int erwartet : {1, 2, 3, 1, 2}) {
    QVERIFY(finden(QStringLiteral("foo")));
    QCOMPARE(suche->aktiverTreffer(), erwartet);
  }
  QVERIFY(lauf.t->meldungen().isEmpty());
  // Closing the dialog leaves the match selected.
  suche->hide();
  // After the dialog is hidden, the view still selects the second match, "Foo" in the page's own
  // case.
  QVERIFY(QTest::qWaitFor([&] { return f->seite()->selectedText() == QStringLiteral("Foo"); }));
  // One match, already selected: nothing new, the box, the selection stays.
  f->menTextsuchenClick();
  QVERIFY(finden(QStringLiteral("single")));
  // A second find of the only, already selected match returns false and shows one box with title
  // "!!!".
  QVERIFY(!finden(QStringLiteral("single")));
  QCOMPARE(lauf.t->meldungen().size(), 1);
  QCOMPARE(lauf.t->meldungen().constFirst().titel, QStringLiteral("!!!"));
  QCOMPARE(lauf.t->meldungen().constFirst().text, QStringLiteral("The document was searched."));
  suche->hide();
  QVERIFY(QTest::qWaitFor([&] { return f->seite()->selectedText() == QStringLiteral("single"); }));
  // The dialog opens with the view's selection; with it selected, a find says so at once.
  f->menTextsuchenClick();
  QCOMPARE(suche->edText()->text(), QStringLiteral("single"));
  QVERIFY(!finden(QStringLiteral("single")));
  QCOMPARE(lauf.t->meldungen().size(), 2);
  // With case: "FOO" is nowhere.
  suche->cbGrossKlein()->setChecked(true);
  // With case on, "FOO" matches nothing, and the failed find adds the third box.
  QVERIFY(!finden(QStringLiteral("FOO")));
  QCOMPARE(lauf.t->meldungen().size(), 3);
}

void ViewerBearbeitenTest::seitenSucheVerdecktDenTrefferNicht() {
  // The window fills the screen, so the dialog has to stand over the page; the match is on the
  // page's last line, where the view cannot scroll it any further up.
  const std::string lang = "<DIV STYLE=\"height:2500px\">top</DIV>";
  struct Fall {
    const char* name;
    std::string zeile;
  };
  const Fall faelle[] = {
      {"at the right", "<P STYLE=\"text-align:right;margin:0;padding-right:30px\"><SPAN ID=ziel>Zero Clause</SPAN></P>"},
      {"at the left", "<P STYLE=\"margin:0\"><SPAN ID=ziel>Zero Clause</SPAN></P>"},
      {"in two elements, with a line break between the words",
       "<P STYLE=\"margin:0;text-align:right;padding-right:30px\">x <SPAN ID=ziel>Zero\n  <CODE>Clause</CODE></SPAN></P>"},
  };
  for (const Fall& fall : faelle) {
    qInfo("case: %s", fall.name);
    // Each case gets its own Lauf, so folder, session and window are new every time.
    Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Find", lang + fall.zeile)}});
    TfrmViewer* f = lauf.f();
    QVERIFY(f != nullptr);
    // The window fills the screen's available area, and the short wait lets the view take its new
    // size before the search.
    f->setGeometry(f->screen()->availableGeometry());
    QTest::qWait(200);
    f->menTextsuchenClick();
    SeitenSuche* suche = f->seitenSuche();
    QVERIFY(suche != nullptr && suche->isVisible());
    suche->edText()->setText(QStringLiteral("zero clause"));
    QSignalSpy platziert(suche, &SeitenSuche::platziert);
    suche->weitersuchen();
    QVERIFY(platziert.wait(10000));
    // The 2500-pixel block above pushes the match far down, so the view must have scrolled more
    // than 1000 pixels to show it.
    QTRY_VERIFY(f->seite()->scrollPosition().y() > 1000);
    // Where the match is on screen, measured on the page itself.
    QVariantList r;
    f->seite()->runJavaScript(
        QStringLiteral("(function(){var q=document.getElementById('ziel').getBoundingClientRect();"
                       "return [q.left,q.top,q.width,q.height];})()"),
        QWebEngineScript::ApplicationWorld, [&](const QVariant& v) { r = v.toList(); });
    QTRY_COMPARE(r.size(), 4);
    // getBoundingClientRect is in CSS pixels relative to the viewport. Multiplying by the zoom
    // factor gives widget pixels, and ceil keeps the size from shrinking: at zoom 1.25 a width of
    // 81.2 becomes 101.5 and then 102.
    const double zoom = f->HTML()->zoomFactor();
    const QRect treffer(f->HTML()->mapToGlobal(QPoint(static_cast<int>(r[0].toDouble() * zoom),
                                                      static_cast<int>(r[1].toDouble() * zoom))),
                        QSize(static_cast<int>(std::ceil(r[2].toDouble() * zoom)),
                              static_cast<int>(std::ceil(r[3].toDouble() * zoom))));
    const QRect ansicht(f->HTML()->mapToGlobal(QPoint(0, 0)), f->HTML()->size());
    QVERIFY2(ansicht.contains(treffer),
             qPrintable(QStringLiteral("the match %1,%2 %3x%4 is on screen %5,%6 %7x%8 (scrolled %9)")
                            .arg(treffer.x()).arg(treffer.y()).arg(treffer.width()).arg(treffer.height())
                            .arg(ansicht.x()).arg(ansicht.y()).arg(ansicht.width()).arg(ansicht.height())
                            .arg(f->seite()->scrollPosition().y())));
    // The dialog must overlap the page view, since the window fills the screen, yet must not cover
    // the match.
    QVERIFY2(ansicht.intersects(suche->frameGeometry()), "the dialog stands over the page");
    QVERIFY2(!suche->frameGeometry().intersects(treffer),
             qPrintable(QStringLiteral("dialog %1,%2 %3x%4 covers the match at %5,%6")
                            .arg(suche->x()).arg(suche->y()).arg(suche->width()).arg(suche->height())
                            .arg(treffer.x()).arg(treffer.y())));
    suche->hide();
  }
}

void ViewerBearbeitenTest::kontextMenueUndLinkKopieren() {
  // Four targets stacked down the page: an external link at y 0, a link to member 3 at y 40,
  // member 1 as an image at y 80 and an image that fails to load at y 140. The right-clicks at y +
  // 10 land inside each.
  Lauf lauf({{"LOGO.GIF", kleinesGif()},
             {"INDEX.HTM", seite("Menu", linkAn(0, 0, "https://pagora.example/x", "web") +
                                             linkAn(0, 40, "?3", "inside") +
                                             "<IMG SRC=\"?1\" STYLE=\"position:absolute;left:0;top:80px;"
                                             "width:40px;height:40px\">"
                                             "<IMG SRC=\"missing.gif\" STYLE=\"position:absolute;left:0;"
                                             "top:140px;width:40px;height:40px\">")},
             {"OTHER.HTM", seite("Other", "x")}});
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // The menu is hidden again before returning so the next right-click can open it; its entries
  // keep the enabled state that was set for this click.
  const auto rechtsKlick = [&](int x, int y) {
    const QPoint punkt = f->HTML()->mapTo(f, QPoint(x, y));
    QTest::mouseMove(f->windowHandle(), punkt);
    QTest::mouseClick(f->windowHandle(), Qt::RightButton, Qt::NoModifier, punkt);
    const bool offen = QTest::qWaitFor([&] { return f->PopupMenu()->isVisible(); }, 10000);
    f->PopupMenu()->hide();
    return offen;
  };
  QVERIFY(rechtsKlick(10, 10));
  QVERIFY(f->popLinkKopieren()->isEnabled());
  QVERIFY(!f->popBildSpeichernUnter()->isEnabled());
  f->popLinkKopierenClick();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://pagora.example/x"));

  QVERIFY(rechtsKlick(10, 50));
  // The "?3" link points into the container, and for it the copy entry is disabled.
  QVERIFY(!f->popLinkKopieren()->isEnabled());

  QVERIFY(rechtsKlick(10, 100));
  QVERIFY(f->popBildSpeichernUnter()->isEnabled());
  QCOMPARE(f->bildQuelle(), QStringLiteral("?1"));
  QVERIFY(!f->popKopieren()->isEnabled());

  // An image that did not load.
  QVERIFY(rechtsKlick(10, 160));
  QVERIFY(!f->popBildSpeichernUnter()->isEnabled());
}

void ViewerBearbeitenTest::bildSpeichern() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Img", "<IMG SRC=\"?1\">")}});
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // The right-click handler is called directly with member 1's URL in the run's folder, so no
  // pointer event is needed.
  f->HTMLRightClick({}, mitgliedUrl(QString::fromStdString(lauf.ordner.pfad("").string()), 1), true);
  QVERIFY(f->popBildSpeichernUnter()->isEnabled());
  struct Fall {
    const char* name;
    QString ziel;
    bool gespeichert;
  };
  const QString gut = lauf.ordner.dir.filePath(QStringLiteral("saved.gif"));
  // /proc refuses new files and /dev/full fails every write, so only the first case saves.
  // warnungen counts the boxes expected after each case.
  const Fall faelle[] = {
      {"a writable folder", gut, true},
      {"a folder nobody may write", QStringLiteral("/proc/saved.gif"), false},
      {"a full disk", QStringLiteral("/dev/full"), false},
  };
  int warnungen = 0;
  for (const Fall& fall : faelle) {
    QString vorschlag;
    f->dateiSpeichernDialogSetzen([&](QWidget*, const QString& name) {
      vorschlag = name;
      return fall.ziel;
    });
    f->popBildSpeichernUnterClick();
    // Every case proposes "logo.gif", member LOGO.GIF's name in lower case.
    QCOMPARE(QFileInfo(vorschlag).fileName(), QStringLiteral("logo.gif"));
    if (!fall.gespeichert) ++warnungen;
    QCOMPARE(lauf.t->meldungen().size(), warnungen);
    if (!fall.gespeichert) {
      QCOMPARE(lauf.t->meldungen().constLast().text, QStringLiteral("The file cannot be saved."));
      QCOMPARE(lauf.t->meldungen().constLast().titel, QStringLiteral("!!!"));
    }
  }
  // The device is still a device: it was written to, not replaced.
  QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
  QFile datei(gut);
  QVERIFY(datei.open(QIODevice::ReadOnly));
  QCOMPARE(datei.readAll(), QByteArray::fromStdString(kleinesGif()));
  QVERIFY(lauf.t->enden().isEmpty());
  // Cancelled: nothing happens.
  f->dateiSpeichernDialogSetzen([](QWidget*, const QString&) { return QString(); });
  f->popBildSpeichernUnterClick();
  QCOMPARE(lauf.t->meldungen().size(), warnungen);
}

void ViewerBearbeitenTest::ueberFenster() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("About", "x")}});
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  bool geprueft = false;
  // The timer fires while the About window's modal loop runs inside menUeberClick. If no TfrmInfo
  // is active then, geprueft stays false and the test fails.
  QTimer::singleShot(200, [&] {
    auto* info = qobject_cast<TfrmInfo*>(QApplication::activeModalWidget());
    if (info == nullptr) return;
    geprueft = info->windowTitle() == QStringLiteral("About") &&
               info->lblMail()->text() == QStringLiteral("info@pagora.example") &&
               info->lblMail()->font().underline();
    // Clicking the mail label must give exactly one shell call with the mailto URL; Return then
    // closes the window.
    QTest::mouseClick(info->lblMail(), Qt::LeftButton);
    QTest::keyClick(info, Qt::Key_Return);
  });
  f->menUeberClick();
  QVERIFY(geprueft);
  QCOMPARE(lauf.t->shellAufrufe().size(), 1);
  QCOMPARE(lauf.t->shellAufrufe().constFirst(), QUrl(QStringLiteral("mailto:info@pagora.example")));
}

void ViewerBearbeitenTest::strgPDrucktStrgQBeendet() {
  {
    // Each of the two scopes has its own Lauf, so the first run is destroyed before the second
    // starts.
    Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Keys", "<P>keys</P>")}});
    TfrmViewer* f = lauf.f();
    QVERIFY(f != nullptr);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QString dialog;
    // After 500 ms the timer closes whatever modal dialog is up and records its class name, so the
    // keyClick below returns.
    QTimer::singleShot(500, f, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        dialog = QString::fromLatin1(w->metaObject()->className());
        w->close();
      }
    });
    QTest::keyClick(f, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialog, QStringLiteral("QPrintDialog"));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f, Qt::Key_Q, Qt::ControlModifier);
    // QTRY is used because the end is checked by polling until one exit code is recorded.
    QTRY_COMPARE(lauf.t->enden().size(), 1);
  }
  {
    // Printing switched off by the author: Ctrl+P does nothing.
    TKopfdaten kopf = testKopf();
    feldSetzen(kopf, "EinschraenkungenDrucken", "1");
    Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Keys", "<P>keys</P>")}}, kopf);
    TfrmViewer* f = lauf.f();
    QVERIFY(f != nullptr);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    bool dialogDa = false;
    QTimer::singleShot(500, f, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        dialogDa = true;
        w->close();
      }
    });
    QTest::keyClick(f, Qt::Key_P, Qt::ControlModifier);
    // The wait is longer than the 500 ms timer, so a dialog opened by Ctrl+P would have been seen
    // and recorded.
    QTest::qWait(800);
    QVERIFY(!dialogDa);
    // Nor is there a Print entry in the File menu.
    QVERIFY(!f->menDrucken()->isVisible());
  }
}

namespace {

// The Alt letter of a menu entry ("&Print..." gives 'p'), or none; "&&" is a plain ampersand.
QChar altBuchstabe(const QString& text) {
  // The loop stops one character before the end, so a trailing '&' with nothing after it gives no
  // letter. In "Save && &Print", the pair at index 5 is skipped and the '&' at index 8 gives 'p'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

}  // namespace

void ViewerBearbeitenTest::druckenUndZoomInDenMenues() {
  Lauf lauf({{"LOGO.GIF", kleinesGif()}, {"INDEX.HTM", seite("Menus", "<P>menus</P>")}});
  TfrmViewer* f = lauf.f();
  QVERIFY(f != nullptr);
  // The File menu is the menu bar's first action.
  QMenu* datei = f->menuBar()->actions().constFirst()->menu();
  QVERIFY(datei != nullptr);
  // File: Print... above Exit, the same action as Ctrl+P.
  const QList<QAction*> eintraege = datei->actions();
  QVERIFY(eintraege.contains(f->menDrucken()));
  // Print is in the menu but is never its last entry.
  QVERIFY(eintraege.indexOf(f->menDrucken()) < eintraege.size() - 1);
  QCOMPARE(f->menDrucken()->text(), QStringLiteral("&Print..."));
  QVERIFY(f->menDrucken()->isVisible());
  QString dialog;
  QTimer::singleShot(500, f, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      dialog = QString::fromLatin1(w->metaObject()->className());
      w->close();
    }
  });
  f->menDrucken()->trigger();
  QCOMPARE(dialog, QStringLiteral("QPrintDialog"));

  // View > Zoom: its title shows the level, its entries change it.
  QMenu* zoom = f->menZoom();
  QCOMPARE(zoom->title(), QStringLiteral("&Zoom (100%)"));
  const QList<QAction*> stufen = zoom->actions();
  // Three entries: zoom in, zoom out, and one that resets to 1.0, as the checks below show.
  QCOMPARE(stufen.size(), 3);
  // Each entry has an Alt letter of its own (the menus' rule chooses it) and shows its key.
  QVERIFY2(QString(stufen[0]->text()).remove(QLatin1Char('&')).startsWith(QStringLiteral("Zoom in\t")) &&
               stufen[0]->text().contains(QLatin1Char('&')),
           qPrintable(stufen[0]->text()));
  stufen[0]->trigger();
  const double groesser = zoomSchritt(1.0, 1);
  QVERIFY(groesser > 1.0);
  QCOMPARE(f->HTML()->zoomFactor(), groesser);
  // The title shows the factor rounded to whole percent: a factor of 1.1 would read "110".
  const QString prozent = QString::number(std::lround(groesser * 100));
  QCOMPARE(zoom->title(), QStringLiteral("&Zoom (%1%)").arg(prozent));
  f->menSpracheClick(1);
  // German writes a space before the percent sign, and the level stays the same.
  QCOMPARE(zoom->title(), QStringLiteral("&Zoom (%1 %)").arg(prozent));
  QCOMPARE(f->menDrucken()->text(), QStringLiteral("&Drucken..."));
  stufen[1]->trigger();
  // Two steps out from the zoomed-in level end below 1.0.
  stufen[1]->trigger();
  QVERIFY(f->HTML()->zoomFactor() < 1.0);
  // Zooming by key shows in the title when the menu opens.
  f->HTML()->setZoomFactor(2.0);
  QMenu* ansicht = nullptr;
  for (QAction* a : f->menuBar()->actions()) {
    if (a->menu() != nullptr && a->menu()->actions().contains(zoom->menuAction())) ansicht = a->menu();
  }
  QVERIFY(ansicht != nullptr);
  QVERIFY(QMetaObject::invokeMethod(ansicht, "aboutToShow"));
  QCOMPARE(zoom->title(), QStringLiteral("&Zoom (200 %)"));
  stufen[2]->trigger();
  QCOMPARE(f->HTML()->zoomFactor(), 1.0);

  // In every language the new entries' Alt letters differ from each other within their menu.
  for (int sprache = 0; sprache < 8; ++sprache) {
    f->menSpracheClick(sprache);
    for (QMenu* menue : {datei, zoom}) {
      QSet<QChar> gesehen;
      for (const QAction* a : menue->actions()) {
        const QChar b = altBuchstabe(a->text().section(QLatin1Char('\t'), 0, 0));
        if (b.isNull()) continue;
        QVERIFY2(!gesehen.contains(b), qPrintable(QStringLiteral("%1 in language %2").arg(a->text()).arg(sprache)));
        gesehen.insert(b);
      }
    }
    QVERIFY(!altBuchstabe(f->menDrucken()->text()).isNull());
    QVERIFY(!altBuchstabe(zoom->title()).isNull());
  }
}

PAGORA_VIEWER_TEST_MAIN(ViewerBearbeitenTest)

#include "viewer_bearbeiten_test.moc"

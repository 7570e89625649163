// Window test of style sheets built by pgx: an imported sheet's rules, background picture and
// font reach the page and its frame in the real viewer, through their "?N" references.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

#include <filesystem>

#include "frm_viewer.h"
#include "pdf_schriften.h"
#include "reader.h"
#include "test_container.h"

using namespace pagora;
using namespace pagora::test;

namespace {

namespace fs = std::filesystem;

void schreiben(const fs::path& pfad, const QByteArray& inhalt) {
  fs::create_directories(pfad.parent_path());
  QFile datei(QString::fromStdString(pfad.string()));
  if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size()) qFatal("cannot write %s", pfad.c_str());
}

// How often `text` occurs in the page shown, frames included; -1 when the search gave no answer.
int vorkommen(QWebEnginePage* page, const QString& text) {
  int treffer = -1;
  page->findText(text, {}, [&](const QWebEngineFindTextResult& r) { treffer = r.numberOfMatches(); });
  if (!QTest::qWaitFor([&] { return treffer >= 0; }, 5000)) return -1;
  page->findText(QString());
  return treffer;
}

}  // namespace

class ViewerStileTest : public QObject {
  Q_OBJECT

 private slots:
  void importierteRegelnBildUndSchrift();
};

void ViewerStileTest::importierteRegelnBildUndSchrift() {
  const QString schrift = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");
  if (!QFile::exists(schrift)) QSKIP("the DejaVu fonts are not installed");
  TestOrdner ordner;
  const fs::path site = ordner.pfad("site");
  schreiben(site / "index.htm",
            "<HTML><HEAD><TITLE>Styles</TITLE><LINK REL=\"stylesheet\" HREF=\"css/a.css\"></HEAD><BODY>"
            "<P CLASS=\"weg\">Hidden by the import</P><P CLASS=\"eigen\">Drawn in the sheet's font</P>"
            "<IFRAME SRC=\"sub/rahmen.htm\" WIDTH=\"400\" HEIGHT=\"120\"></IFRAME></BODY></HTML>");
  schreiben(site / "sub" / "rahmen.htm",
            "<HTML><HEAD><LINK REL=\"stylesheet\" HREF=\"../css/a.css\"></HEAD><BODY>"
            "<P CLASS=\"weg\">Hidden in the frame</P><P>Shown in the frame</P></BODY></HTML>");
  schreiben(site / "css" / "a.css", "@import url(\"more/b.css\");\n");
  schreiben(site / "css" / "more" / "b.css",
            ".weg { display: none }\n"
            "body { background: url(../../img/bg.png) repeat }\n"
            "@font-face { font-family: Eigen; src: url('../../fonts/eigen.ttf') format('truetype') }\n"
            ".eigen { font-family: Eigen, serif }\n");
  QImage bild(8, 8, QImage::Format_RGB32);
  bild.fill(QColor(255, 200, 0));
  fs::create_directories(site / "img");
  QVERIFY(bild.save(QString::fromStdString((site / "img" / "bg.png").string())));
  fs::create_directories(site / "fonts");
  QVERIFY(QFile::copy(schrift, QString::fromStdString((site / "fonts" / "eigen.ttf").string())));

  const fs::path pgx = ordner.pfad("stile.pgx");
  QProcess bau;
  bau.start(QStringLiteral(PGX_PROGRAMM), {QStringLiteral("build"), QString::fromStdString((site / "index.htm").string()),
                                          QStringLiteral("-o"), QString::fromStdString(pgx.string()),
                                          QStringLiteral("--types"), QStringLiteral("auto")});
  QVERIFY(bau.waitForFinished(60000));
  QCOMPARE(bau.exitCode(), 0);
  const QByteArray ausgabe = bau.readAllStandardOutput();
  QVERIFY2(ausgabe.startsWith("Taken in because the site uses them: CSS, PNG, TTF\nBuilt: container "), ausgabe.constData());

  // Every file is a member, and the sheets name each other by member.
  const auto marke = MarkeSuchen(pgx);
  QVERIFY(marke.has_value());
  ContainerReader leser(pgx, *marke);
  leser.VerzeichnisLesen();
  QCOMPARE(leser.mitgliederAnzahl(), 7u);  // logo, index, a.css, rahmen, b.css, bg.png, eigen.ttf
  QCOMPARE(QByteArray::fromStdString(leser.DateiLaden(3)), QByteArray("@import url(\"?5\");\n"));
  QVERIFY(QByteArray::fromStdString(leser.DateiLaden(5)).contains("url(?6) repeat"));
  QVERIFY(QByteArray::fromStdString(leser.DateiLaden(5)).contains("url('?7')"));

  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.warteAufSeite(QStringLiteral("2")));
  QWebEnginePage* page = t.fenster()->seite();
  // The imported rule hides its paragraphs, in the page and in the frame; the rest shows.
  QVERIFY(QTest::qWaitFor([&] { return vorkommen(page, QStringLiteral("Shown in the frame")) == 1; }, 15000));
  QCOMPARE(vorkommen(page, QStringLiteral("Drawn in the sheet's font")), 1);
  QCOMPARE(vorkommen(page, QStringLiteral("Hidden by the import")), 0);
  QCOMPARE(vorkommen(page, QStringLiteral("Hidden in the frame")), 0);
  // The background picture and the font from the container are drawn.
  const QByteArray pdf = pdfVon(page);
  QVERIFY(pdf.contains("/Subtype /Image"));
  QVERIFY2(pdf.contains("DejaVuSansMono-Bold"), "the sheet's font was not used");
}

PAGORA_VIEWER_TEST_MAIN(ViewerStileTest)
#include "viewer_stile_test.moc"

// Window tests of the viewer with bad input: each case ends in its one report or its fallback.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "feindliche_container.h"
#include "frm_viewer.h"
#include "member_table.h"
#include "member_zip.h"
#include "reader.h"
#include "test_container.h"
#include "writer.h"

using namespace pagora;
using namespace pagora::test;
using namespace Qt::StringLiterals;

namespace {

// Writes the container under test to the given path.
using Bau = std::function<void(const std::filesystem::path& pgx)>;

// Which box a case must end with.
enum class Box { Keine, Defekt, KeineDatei, Version, Allgemein };

// Where the parts of a written container lie.
struct Lage {
  std::vector<std::uint64_t> mitglied;  // start of member n's archive at [n − 1]
  std::uint64_t tabelle = 0;            // start of the member table (the end entry's offset)
  std::vector<VerzeichnisEintrag> eintraege;  // the table without its end entry
};

const QString kDefektText =
    u"The Pagora file is defective.\nPlease turn to the producer of the file."_s;

// Offsets of the header's plain fields in a .pgx file: marker (5) and format characters (2).
constexpr std::size_t kVerzeichnisAnfangStelle = 7;
constexpr std::size_t kVerzeichnisEndeStelle = 17;
constexpr std::size_t kKopfVerwuerfeltStelle = 27;
constexpr std::size_t kKopfPruefsummeStelle = 7 + 384;

std::vector<TestMitglied> dreiMitglieder(const std::string& startSeite) {
  return {
      {"LOGO.GIF", kleinesGif()},
      {"INDEX.HTM", startSeite},
      {"NEXT.HTM", seite("Next", "<P>second page</P>")},
  };
}

std::vector<TestMitglied> kleineSite() {
  return dreiMitglieder(seite("Start", "<P>Welcome " + linkAn(0, 40, "?3", "next") + "</P>"));
}

std::string dateiLesen(const std::filesystem::path& pfad) {
  QFile f(QString::fromStdString(pfad.string()));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void dateiSchreiben(const std::filesystem::path& pfad, const std::string& bytes) {
  QFile f(QString::fromStdString(pfad.string()));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
}

Lage lageLesen(const std::filesystem::path& pgx) {
  ContainerReader reader(pgx, 5);
  reader.VerzeichnisLesen();
  Lage lage;
  lage.eintraege = reader.verzeichnis().eintraege();
  lage.tabelle = lage.eintraege.back().offset;
  lage.eintraege.pop_back();
  for (const VerzeichnisEintrag& e : lage.eintraege) lage.mitglied.push_back(e.offset);
  return lage;
}

// The small site, then `aendern` on its bytes.
Bau veraendert(std::function<void(std::string& bytes, const Lage& lage)> aendern) {
  return [aendern = std::move(aendern)](const std::filesystem::path& pgx) {
    containerSchreiben(pgx, kleineSite());
    const Lage lage = lageLesen(pgx);
    std::string bytes = dateiLesen(pgx);
    aendern(bytes, lage);
    dateiSchreiben(pgx, bytes);
  };
}

Bau abgeschnitten(std::function<std::uint64_t(const Lage&)> laenge) {
  return veraendert([laenge = std::move(laenge)](std::string& bytes, const Lage& lage) {
    bytes.resize(static_cast<std::size_t>(laenge(lage)));
  });
}

Bau byteGekippt(std::function<std::uint64_t(const Lage&, std::size_t groesse)> stelle) {
  return veraendert([stelle = std::move(stelle)](std::string& bytes, const Lage& lage) {
    const auto i = static_cast<std::size_t>(stelle(lage, bytes.size()));
    bytes[i] = static_cast<char>(bytes[i] ^ 0x21);
  });
}

// The header's plain field at `stelle` (10 characters) replaced by `wert`.
Bau kopfZahl(std::size_t stelle, std::string wert) {
  return veraendert([stelle, wert = std::move(wert)](std::string& bytes, const Lage&) {
    bytes.replace(stelle, 10, wert);
  });
}

// The member table rebuilt with its own correct checksum from `eintraege` (as changed by
// `aendern`) and the end entry's offset `ende(lage)`; the header's offsets name the new table.
Bau neueTabelle(std::function<void(std::vector<VerzeichnisEintrag>&, const Lage&)> aendern,
                std::function<std::uint64_t(const Lage&)> ende) {
  return veraendert([aendern = std::move(aendern), ende = std::move(ende)](std::string& bytes,
                                                                          const Lage& lage) {
    std::vector<VerzeichnisEintrag> eintraege = lage.eintraege;
    aendern(eintraege, lage);
    const std::string tabelle = verzeichnisKodieren(eintraege, ende(lage));
    bytes.resize(static_cast<std::size_t>(lage.tabelle));
    const auto zehn = [](std::uint64_t wert) {
      return u"%1"_s.arg(wert, 10, 10, QLatin1Char('0')).toStdString();
    };
    bytes.replace(kVerzeichnisAnfangStelle, 10, zehn(lage.tabelle));
    bytes.replace(kVerzeichnisEndeStelle, 10, zehn(lage.tabelle + tabelle.size()));
    bytes += tabelle;
  });
}

// A container whose start page archive is `archiv`, stored with its correct checksum.
Bau mitStartArchiv(std::string archiv) {
  return [archiv = std::move(archiv)](const std::filesystem::path& pgx) {
    const std::vector<TestMitglied> site = kleineSite();
    ContainerWriter writer(pgx, false);
    writer.kopfSchreiben(testKopf());
    writer.mitgliedSchreiben(mitgliedPacken(site[0].inhalt), site[0].name);
    writer.mitgliedSchreiben(archiv, site[1].name);
    writer.mitgliedSchreiben(mitgliedPacken(site[2].inhalt), site[2].name);
    writer.abschliessen();
  };
}

// The start page's archive with its one entry under another name.
std::string archivMitFremdemEintrag() {
  std::string archiv = mitgliedPacken(kleineSite()[1].inhalt);
  const std::string alt(kEintragName);
  std::string neu = alt;
  neu.back() = 'X';
  for (std::size_t i = archiv.find(alt); i != std::string::npos; i = archiv.find(alt, i + 1)) {
    archiv.replace(i, alt.size(), neu);
  }
  return archiv;
}

// Ends a run that has not come back after `ms`, so that a hang fails the test instead of
// stopping the whole binary.
class Waechter {
 public:
  Waechter(TestSitzung& t, int ms) {
    m_zeit.setSingleShot(true);
    QObject::connect(&m_zeit, &QTimer::timeout, [this, &t] {
      m_abgelaufen = true;
      t.sitzung().meldungen().beenden(99);
    });
    m_zeit.start(ms);
  }
  bool abgelaufen() const { return m_abgelaufen; }

 private:
  QTimer m_zeit;
  bool m_abgelaufen = false;
};

constexpr int kHoechstensMs = 30000;

// Starts the bare viewer on `pgx` with `parameter` (none when null).
void starten(TestSitzung& t, const std::filesystem::path& pgx,
             const QString& parameter = QString()) {
  Waechter waechter(t, kHoechstensMs);
  QStringList argumente{QString::fromStdString(pgx.string())};
  if (!parameter.isNull()) argumente << parameter;
  t.starten(argumente);
  QVERIFY2(!waechter.abgelaufen(), "the start did not come back");
}

// The run ended with exactly one box of the kind `box`; for the general report with location
// `ort` and the failure type `typ`. Nothing further arrives afterwards.
void eineMeldungPruefen(TestSitzung& t, Box box, int ort, const QString& typ) {
  QVERIFY(t.sitzung().endet());
  QTest::qWait(200);
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.enden(), QList<int>{1});
  QVERIFY(t.fenster() == nullptr || !t.fenster()->isVisible());
  const AngezeigteMeldung& m = t.meldungen().front();
  QCOMPARE(m.titel, u"pagorun"_s);
  switch (box) {
    case Box::Keine:
      QFAIL("a box was not expected");
      break;
    case Box::Defekt:
      QVERIFY(m.fehlerSymbol);
      QCOMPARE(m.text, kDefektText);
      break;
    case Box::KeineDatei:
      QVERIFY(!m.fehlerSymbol);
      QCOMPARE(m.text, u"The file \"site.pgx\" is not a Pagora-file !!!"_s);
      break;
    case Box::Version:
      QVERIFY(!m.fehlerSymbol);
      QVERIFY2(m.text.startsWith(u"In order to view the file 'site.pgx' you need\n"_s),
               qPrintable(m.text));
      break;
    case Box::Allgemein: {
      QVERIFY(m.fehlerSymbol);
      const QString anfang = QStringLiteral(
                                 "During the execution of this program\nan error occurred:\n\n"
                                 "Version: 1.3\nPoint: %1\nMessage: ")
                                 .arg(ort);
      QVERIFY2(m.text.startsWith(anfang), qPrintable(m.text));
      QVERIFY2(m.text.endsWith(u"\nErrortype: "_s + typ), qPrintable(m.text));
      break;
    }
  }
}

// Clicks (x, y) until the run ends, in case the first click comes before the page is laid out.
bool klickenBisEnde(TestSitzung& t, int x, int y) {
  for (int versuch = 0; versuch < 10 && !t.sitzung().endet(); ++versuch) {
    t.klicken(x, y);
    if (QTest::qWaitFor([&] { return t.sitzung().endet(); }, 1500)) break;
  }
  return t.sitzung().endet();
}

// A run with the real message box, closed by the reader after a moment: a report raised inside
// a callback of the page view (a navigation decision, a request) runs the box's own event loop
// there.
struct EchteBoxen {
  QList<AngezeigteMeldung> meldungen;
  QList<int> enden;
  std::unique_ptr<ViewerSitzung> sitzung;

  explicit EchteBoxen(const QString& programm) {
    SitzungsOptionen o;
    o.meldungsAnzeige = [this](const AngezeigteMeldung& m) {
      meldungen.append(m);
      auto* schliesser = new QTimer(QCoreApplication::instance());
      QObject::connect(schliesser, &QTimer::timeout, [schliesser] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          box->accept();
          schliesser->deleteLater();
        }
      });
      schliesser->start(100);
      meldungsboxZeigen(m);
    };
    o.dateiWaehlen = [](QWidget*) { return QString(); };
    o.shell = [](const QUrl&) { return true; };
    o.beiEnde = [this](int exitCode) { enden.append(exitCode); };
    sitzung = std::make_unique<ViewerSitzung>(programm, std::move(o));
  }

  void klicken(int x, int y) {
    TfrmViewer* f = sitzung->hauptfenster();
    const QPoint punkt = f->HTML()->mapTo(f, QPoint(x, y));
    QTest::mouseMove(f->windowHandle(), punkt + QPoint(1, 1));
    QTest::mouseMove(f->windowHandle(), punkt);
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, Qt::NoModifier, punkt);
  }
};

}  // namespace

Q_DECLARE_METATYPE(Bau)
Q_DECLARE_METATYPE(Box)

class ViewerSchlechteEingabenTest : public QObject {
  Q_OBJECT

 private slots:
  void beschaedigterContainer_data();
  void beschaedigterContainer();
  void ungueltigesMitgliedImLink_data();
  void ungueltigesMitgliedImLink();
  void endeintragImLinkIstKeineSeite();
  void ungueltigesMitgliedInDerSeite_data();
  void ungueltigesMitgliedInDerSeite();
  void spracheImKopf_data();
  void spracheImKopf();
  void startNummerImKopf_data();
  void startNummerImKopf();
  void startParameter_data();
  void startParameter();
  void echteBoxInRueckrufen_data();
  void echteBoxInRueckrufen();
  void rohesByteImBericht();
  void bombeAlsBild();
  void seitenRahmenSichGegenseitig_data();
  void seitenRahmenSichGegenseitig();
  void containerWirdBeimLesenKuerzer();
  void keineGewoehnlicheDatei_data();
  void keineGewoehnlicheDatei();
  void ausgabeMitEigenemContainer_data();
  void ausgabeMitEigenemContainer();
};

void ViewerSchlechteEingabenTest::beschaedigterContainer_data() {
  QTest::addColumn<Bau>("bau");
  QTest::addColumn<Box>("box");
  QTest::addColumn<int>("ort");
  QTest::addColumn<QString>("typ");
  const auto fall = [](const char* name, Bau bau, Box box = Box::Defekt, int ort = 0,
                       const char* typ = "") {
    QTest::newRow(name) << std::move(bau) << box << ort << QString::fromLatin1(typ);
  };
  const auto bei = [](std::uint64_t stelle) { return [stelle](const Lage&) { return stelle; }; };
  using L = const Lage&;

  // Cut files: whatever is missing, the container is defective.
  fall("cut after the marker", abgeschnitten(bei(5)));
  fall("cut between the format characters", abgeschnitten(bei(6)));
  fall("cut after the format characters", abgeschnitten(bei(7)));
  fall("cut inside the plain offsets", abgeschnitten(bei(20)));
  fall("cut inside the scrambled header", abgeschnitten(bei(200)));
  fall("cut inside the header checksum", abgeschnitten(bei(395)));
  fall("cut after the header", abgeschnitten(bei(399)));
  fall("cut inside the logo", abgeschnitten([](L l) { return l.mitglied[0] + 10; }));
  fall("cut inside the start page", abgeschnitten([](L l) { return l.mitglied[1] + 30; }));
  fall("cut inside the last member", abgeschnitten([](L l) { return l.tabelle - 1; }));
  fall("cut at the member table", abgeschnitten([](L l) { return l.tabelle; }));
  fall("cut inside the member table", abgeschnitten([](L l) { return l.tabelle + 9; }));
  fall("cut inside the table checksum", veraendert([](std::string& b, L) { b.pop_back(); }));

  // Changed bytes.
  const auto an = [](std::uint64_t stelle) {
    return byteGekippt([stelle](L, std::size_t) { return stelle; });
  };
  fall("marker", an(1), Box::KeineDatei);
  fall("format type", an(6), Box::KeineDatei);
  fall("format version", veraendert([](std::string& b, L) { b[5] = '3'; }), Box::Version);
  fall("scrambled header, first byte", an(kKopfVerwuerfeltStelle));
  fall("scrambled header, language field", an(7 + 289));
  fall("header checksum", an(kKopfPruefsummeStelle + 3));
  fall("member table", byteGekippt([](L l, std::size_t) { return l.tabelle + 4; }));
  fall("member table checksum", byteGekippt([](L, std::size_t n) { return n - 2; }));
  fall("logo archive", byteGekippt([](L l, std::size_t) { return l.mitglied[0] + 35; }));
  fall("start page archive", byteGekippt([](L l, std::size_t) { return l.mitglied[1] + 40; }));

  // The plain offsets in front of the header's checksum: a start that is no number cannot be
  // positioned at; an end that is no number at all is the general report of the table read.
  const std::size_t anfang = kVerzeichnisAnfangStelle;
  const std::size_t ende = kVerzeichnisEndeStelle;
  fall("table start moved", kopfZahl(anfang, "0000000500"));
  fall("table start past the end", kopfZahl(anfang, "0000099999"));
  fall("table start inside the header", kopfZahl(anfang, "0000000010"));
  fall("table start negative", kopfZahl(anfang, "-000000001"));
  fall("table start no number", kopfZahl(anfang, "00000x0500"));
  fall("table start blank", kopfZahl(anfang, "          "));
  fall("table end past the end", kopfZahl(ende, "0000099999"));
  fall("table end ten nines", kopfZahl(ende, "9999999999"));
  fall("table end before its start", kopfZahl(ende, "0000000400"));
  fall("table end negative", kopfZahl(ende, "-000000001"));
  fall("table end no number", kopfZahl(ende, "00000x0500"), Box::Allgemein, 12, "ConvertFailure");
  fall("table end blank", kopfZahl(ende, "          "), Box::Allgemein, 12, "ConvertFailure");

  // Tables with their own correct checksum whose offsets are wrong.
  using Eintraege = std::vector<VerzeichnisEintrag>&;
  const auto gleich = [](Eintraege, L) {};
  const auto echtesEnde = [](L l) { return l.tabelle; };
  fall("table ends past the file end", neueTabelle(gleich, [](L l) { return l.tabelle + 5000; }));
  fall("table ends inside the last member", neueTabelle(gleich, [](L l) { return l.tabelle - 10; }));
  fall("member past the file end",
       neueTabelle([](Eintraege e, L l) { e[2].offset = l.tabelle + 100000; },
                   [](L l) { return l.tabelle + 200000; }));
  fall("members out of order",
       neueTabelle([](Eintraege e, L) { std::swap(e[1].offset, e[2].offset); }, echtesEnde));
  fall("start page one byte late", neueTabelle([](Eintraege e, L) { e[1].offset += 1; }, echtesEnde));
  fall("start page checksum wrong",
       neueTabelle([](Eintraege e, L) { e[1].checksum = "00000000"; }, echtesEnde));
  fall("table lacks the last member", neueTabelle([](Eintraege e, L) { e.pop_back(); }, echtesEnde));

  // Start page archives that pass their checksum.
  fall("start page no zip archive", mitStartArchiv("this is no zip archive"), Box::Allgemein, 9,
       "ZipFailure");
  fall("start page archive without its entry", mitStartArchiv(archivMitFremdemEintrag()));
  // Archives that lie about their entry: refused before anything is unpacked.
  fall("start page declares 0xFFFFFFFF bytes",
       mitStartArchiv(feindlich::archivMitGroesse(seite("Start", "x"), 0xFFFFFFFFu)));
  fall("start page is a bomb of 300 MiB",
       mitStartArchiv(feindlich::bombenArchiv(std::uint64_t{300} << 20)));
  fall("table end with a raw byte", kopfZahl(ende, "\xff" "000110048"), Box::Allgemein, 12,
       "ConvertFailure");
}

void ViewerSchlechteEingabenTest::beschaedigterContainer() {
  QFETCH(Bau, bau);
  QFETCH(Box, box);
  QFETCH(int, ort);
  QFETCH(QString, typ);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  bau(pgx);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  eineMeldungPruefen(t, box, ort, typ);
}

void ViewerSchlechteEingabenTest::ungueltigesMitgliedImLink_data() {
  QTest::addColumn<QString>("link");
  // Three members: 4 is the end entry, everything from 5 on names nothing. A page's own query
  // ("?page=2") or a slip in a number is no member link: the click does nothing.
  QTest::newRow("a page's own query") << u"?page=2"_s;
  QTest::newRow("far past the table") << u"?99"_s;
  QTest::newRow("just past the end entry") << u"?5"_s;
  QTest::newRow("zero") << u"?0"_s;
  QTest::newRow("negative") << u"?-1"_s;
  QTest::newRow("anchor only") << u"?#x"_s;
  QTest::newRow("letters") << u"?x"_s;
  QTest::newRow("digits and letters") << u"?3x"_s;
  QTest::newRow("beyond 32 bits") << u"?99999999999"_s;
}

void ViewerSchlechteEingabenTest::ungueltigesMitgliedImLink() {
  QFETCH(QString, link);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, dreiMitglieder(seite("Start", linkAn(0, 0, link.toStdString(), "bad") +
                                                         linkAn(0, 40, "?3", "next"))));
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.fenster()->isVisible());

  t.klicken(10, 10);
  QTest::qWait(300);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QCOMPARE(t.fenster()->seite()->url().query(), u"2"_s);
  // The click left nothing busy: the next member link is followed.
  for (int versuch = 0; versuch < 10 && t.fenster()->seite()->url().query() != u"3"_s; ++versuch) {
    t.klicken(10, 50);
    if (QTest::qWaitFor([&] { return t.fenster()->seite()->url().query() == u"3"_s; }, 1500)) break;
  }
  QCOMPARE(t.fenster()->seite()->url().query(), u"3"_s);
  QVERIFY(!t.sitzung().endet());
}

void ViewerSchlechteEingabenTest::endeintragImLinkIstKeineSeite() {
  // The table's end entry is listed among the names: its link offers the entry for download
  // and shows no page (the fetch of that download is what reports it).
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, dreiMitglieder(seite("Start", linkAn(0, 0, "?4", "end"))));
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QVERIFY(t.meldungen().isEmpty());
  QSignalSpy downloads(t.fenster(), &TfrmViewer::herunterladenAngefordert);
  for (int versuch = 0; versuch < 10 && downloads.isEmpty(); ++versuch) {
    t.klicken(10, 10);
    if (QTest::qWaitFor([&] { return !downloads.isEmpty(); }, 1500)) break;
  }
  QCOMPARE(downloads.size(), 1);
  QCOMPARE(downloads[0][0].toInt(), 4);
  QCOMPARE(downloads[0][1].toString(), u"stop"_s);
  QTest::qWait(200);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QCOMPARE(t.fenster()->seite()->url().query(), u"2"_s);
  QVERIFY(!t.fenster()->ladenAktiv());
}

void ViewerSchlechteEingabenTest::ungueltigesMitgliedInDerSeite_data() {
  QTest::addColumn<QString>("body");
  QTest::addColumn<int>("ort");
  QTest::addColumn<QString>("typ");
  // An image is fetched by its number: the fetch reports. A frame asks for a page: the page
  // request reports before anything is fetched.
  QTest::newRow("image past the table") << u"<IMG SRC=\"?99\">"_s << 10 << u"RangeFailure"_s;
  QTest::newRow("image of the end entry") << u"<IMG SRC=\"?4\">"_s << 10 << u"RangeFailure"_s;
  QTest::newRow("image without a number") << u"<IMG SRC=\"?x\">"_s << 14 << u"ConvertFailure"_s;
  QTest::newRow("frame past the table") << u"<IFRAME SRC=\"?99\"></IFRAME>"_s << 24 << u"RangeFailure"_s;
  QTest::newRow("two images past the table") << u"<IMG SRC=\"?99\"><IMG SRC=\"?98\">"_s << 10 << u"RangeFailure"_s;
  QTest::newRow("frame without a number") << u"<IFRAME SRC=\"?x\"></IFRAME>"_s << 24 << u"ConvertFailure"_s;
}

void ViewerSchlechteEingabenTest::ungueltigesMitgliedInDerSeite() {
  QFETCH(QString, body);
  QFETCH(int, ort);
  QFETCH(QString, typ);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, dreiMitglieder(seite("Start", body.toStdString())));
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  // The request may come while the page is finishing or just after it.
  QTRY_VERIFY_WITH_TIMEOUT(t.sitzung().endet(), 15000);
  eineMeldungPruefen(t, Box::Allgemein, ort, typ);
}

void ViewerSchlechteEingabenTest::spracheImKopf_data() {
  QTest::addColumn<QString>("feld");
  QTest::addColumn<int>("eintrag");  // checked entry of the language menu; -1: a report
  QTest::addColumn<QString>("zurueck");
  // A language the table lacks is English without a message; no number at all is a report.
  QTest::newRow("9") << u" 9"_s << 0 << u"Back"_s;
  QTest::newRow("99") << u"99"_s << 0 << u"Back"_s;
  QTest::newRow("-1") << u"-1"_s << 0 << u"Back"_s;
  QTest::newRow("blank-padded 7") << u" 7"_s << 7 << u"Voltar"_s;
  QTest::newRow("letters") << u"xx"_s << -1 << QString();
  QTest::newRow("blanks") << u"  "_s << -1 << QString();
}

void ViewerSchlechteEingabenTest::spracheImKopf() {
  QFETCH(QString, feld);
  QFETCH(int, eintrag);
  QFETCH(QString, zurueck);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  feldSetzen(kopf, "SpracheAuswahl", feld.toStdString());
  containerSchreiben(pgx, kleineSite(), kopf);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);

  if (eintrag < 0) {
    eineMeldungPruefen(t, Box::Allgemein, ViewerLocation::kKopfLesen, u"ConvertFailure"_s);
    return;
  }
  QVERIFY(t.meldungen().isEmpty());
  TfrmViewer* f = t.fenster();
  QVERIFY(f->isVisible());
  QCOMPARE(f->sbZurueck()->text(), zurueck);
  const QList<QAction*> eintraege = f->menSprache()->actions();
  QCOMPARE(eintraege.size(), 8);
  for (qsizetype i = 0; i < eintraege.size(); ++i) {
    QCOMPARE(eintraege[i]->isChecked(), i == eintrag);
  }
  if (eintrag == 0) {
    QCOMPARE(eintraege[0]->text(), u"&English"_s);
  }
  QCOMPARE(f->seite()->url().query(), u"2"_s);
}

void ViewerSchlechteEingabenTest::startNummerImKopf_data() {
  QTest::addColumn<QString>("feld");
  QTest::addColumn<int>("ort");  // 0: the page `query` is shown
  QTest::addColumn<QString>("typ");
  QTest::addColumn<QString>("query");
  // A start page that names no member is a damaged header: the start's report.
  QTest::newRow("letters") << u"xx"_s << 19 << u"ConvertFailure"_s << QString();
  QTest::newRow("past the table") << u" 9"_s << 19 << u"RangeFailure"_s << QString();
  QTest::newRow("zero") << u" 0"_s << 19 << u"RangeFailure"_s << QString();
  QTest::newRow("the logo") << u" 1"_s << 0 << QString() << u"1"_s;
  QTest::newRow("the second page") << u"03"_s << 0 << QString() << u"3"_s;
  // The end entry is listed among the names and is no page: no page is shown, nothing reports.
  QTest::newRow("the end entry") << u" 4"_s << 0 << QString() << QString();
}

void ViewerSchlechteEingabenTest::startNummerImKopf() {
  QFETCH(QString, feld);
  QFETCH(int, ort);
  QFETCH(QString, typ);
  QFETCH(QString, query);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  feldSetzen(kopf, "StartNummer", feld.toStdString());
  containerSchreiben(pgx, kleineSite(), kopf);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  if (ort != 0) {
    eineMeldungPruefen(t, Box::Allgemein, ort, typ);
    return;
  }
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.fenster()->isVisible());
  QCOMPARE(t.fenster()->seite()->url().query(), query);
}

void ViewerSchlechteEingabenTest::startParameter_data() {
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<QString>("query");  // the member shown: the reader's command line never ends the run
  QTest::addColumn<QString>("anker");
  const QString start = u"2"_s;
  const QString zweite = u"3"_s;
  // Three members: the start page is 2, the only other page 3 (parameter "2").
  QTest::newRow("letters") << u"abc"_s << start << QString();
  QTest::newRow("bang alone") << u"!"_s << start << QString();
  QTest::newRow("bang and one bar") << u"!|"_s << start << QString();
  QTest::newRow("bang and three bars") << u"!|||"_s << start << QString();
  QTest::newRow("anchor without number") << u"#x"_s << start << u"x"_s;
  QTest::newRow("hash alone") << u"#"_s << start << QString();
  QTest::newRow("frameset anchor without number") << u"!#x|2"_s << start << u"x"_s;
  QTest::newRow("frame item anchor without number") << u"!abc|#x"_s << start << QString();
  QTest::newRow("frame items not numeric") << u"!2|x|-1"_s << zweite << QString();
  QTest::newRow("eleven digits") << u"99999999999"_s << start << QString();
  QTest::newRow("five digits past the table") << u"99999"_s << start << QString();
  QTest::newRow("leading zeros") << u"00002"_s << zweite << QString();
  QTest::newRow("negative") << u"-3"_s << start << QString();
  QTest::newRow("plus sign") << u"+2"_s << start << QString();
  QTest::newRow("zero") << u"0"_s << start << QString();
  QTest::newRow("the end entry") << u"3"_s << start << QString();
  QTest::newRow("empty anchor") << u"2#"_s << zweite << QString();
  QTest::newRow("blank") << u" "_s << start << QString();
  QTest::newRow("control character and 2") << QStringLiteral("\x01" "2") << zweite << QString();
  QTest::newRow("control and replacement characters") << (u"\x01"_s + QChar(0xFFFD)) << start << QString();
  QTest::newRow("latin-1 byte") << QString::fromLatin1("\xff") << start << QString();
  QTest::newRow("nul after 2") << QString(u"2"_s + QChar(0)) << zweite << QString();
  QTest::newRow("long digits") << QString(100000, QLatin1Char('1')) << start << QString();
  QTest::newRow("long bars") << (u"!"_s + QString(5000, QLatin1Char('|'))) << start << QString();
  QTest::newRow("long frame list") << (u"!2"_s + u"|9"_s.repeated(3000)) << zweite << QString();
  const QString langerAnker(10000, QLatin1Char('a'));
  QTest::newRow("long anchor") << (u"2#"_s + langerAnker) << zweite << langerAnker;
}

void ViewerSchlechteEingabenTest::startParameter() {
  QFETCH(QString, parameter);
  QFETCH(QString, query);
  QFETCH(QString, anker);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, kleineSite());
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx, parameter);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QVERIFY(t.fenster()->isVisible());
  QCOMPARE(t.sitzung().splash(), nullptr);
  QWebEnginePage* page = t.fenster()->seite();
  QCOMPARE(page->url().query(), query);
  QCOMPARE(page->url().fragment(), anker);
  QCOMPARE(t.fenster()->windowTitle(), query == QLatin1String("2") ? u"Start"_s
                                                                   : u"Next"_s);
}

void ViewerSchlechteEingabenTest::echteBoxInRueckrufen_data() {
  QTest::addColumn<Bau>("bau");
  QTest::addColumn<bool>("klick");  // the report comes from clicking the link at (10, 10)
  QTest::addColumn<QString>("anfang");
  const auto mitStartSeite = [](std::string body) -> Bau {
    return [body = std::move(body)](const std::filesystem::path& pgx) {
      containerSchreiben(pgx, dreiMitglieder(seite("Start", body)));
    };
  };
  const Bau dritteBeschaedigt = [](const std::filesystem::path& pgx) {
    containerSchreiben(pgx, dreiMitglieder(seite("Start", linkAn(0, 0, "?3", "next"))));
    const Lage lage = lageLesen(pgx);
    std::string bytes = dateiLesen(pgx);
    bytes[static_cast<std::size_t>(lage.mitglied[2]) + 35] ^= 0x01;
    dateiSchreiben(pgx, bytes);
  };
  const QString bericht = u"During the execution of this program"_s;
  QTest::newRow("image past the table") << mitStartSeite("<IMG SRC=\"?99\">") << false << bericht;
  const Bau startBeschaedigt =
      byteGekippt([](const Lage& l, std::size_t) { return l.mitglied[1] + 40; });
  QTest::newRow("damaged start page") << startBeschaedigt << false << kDefektText;
  QTest::newRow("damaged page behind a link") << dritteBeschaedigt << true << kDefektText;
}

void ViewerSchlechteEingabenTest::echteBoxInRueckrufen() {
  QFETCH(Bau, bau);
  QFETCH(bool, klick);
  QFETCH(QString, anfang);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  bau(pgx);
  EchteBoxen lauf(ordner.programmDatei());
  lauf.sitzung->ProgrammStart({QString::fromStdString(pgx.string())});
  if (klick) {
    QVERIFY(lauf.meldungen.isEmpty());
    for (int versuch = 0; versuch < 10 && !lauf.sitzung->endet(); ++versuch) {
      lauf.klicken(10, 10);
      if (QTest::qWaitFor([&] { return lauf.sitzung->endet(); }, 1500)) break;
    }
  }
  QTRY_VERIFY_WITH_TIMEOUT(lauf.sitzung->endet(), 15000);
  QTRY_COMPARE(lauf.enden, QList<int>{1});
  QTest::qWait(300);
  QCOMPARE(lauf.meldungen.size(), 1);
  QVERIFY2(lauf.meldungen.front().text.startsWith(anfang), qPrintable(lauf.meldungen.front().text));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY(lauf.sitzung->hauptfenster() == nullptr || !lauf.sitzung->hauptfenster()->isVisible());
}

void ViewerSchlechteEingabenTest::seitenRahmenSichGegenseitig_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("zweite");
  // Pages that hold themselves or each other: the view stops the recursion, nothing reports.
  QTest::newRow("page in its own frame") << u"<IFRAME SRC=\"?2\"></IFRAME>"_s << u"<P>x</P>"_s;
  QTest::newRow("page in its own frame with an anchor") << u"<IFRAME SRC=\"?2#a\"></IFRAME>"_s << u"<P>x</P>"_s;
  QTest::newRow("two pages framing each other") << u"<IFRAME SRC=\"?3\"></IFRAME>"_s << u"<IFRAME SRC=\"?2\"></IFRAME>"_s;
  // Through ever new addresses: "?N" behind a folder names no member, so the nesting ends.
  QTest::newRow("page in its own frames through new folders")
      << u"<IFRAME SRC=\"a/?2\"></IFRAME><IFRAME SRC=\"b/?2\"></IFRAME>"_s << u"<P>x</P>"_s;
  QTest::newRow("two pages framing each other through new folders")
      << u"<IFRAME SRC=\"a/?3\"></IFRAME>"_s << u"<IFRAME SRC=\"b/?2\"></IFRAME>"_s;
}

void ViewerSchlechteEingabenTest::rohesByteImBericht() {
  // A damaged number in the header reaches the report escaped, never as its raw bytes.
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  kopfZahl(kVerzeichnisEndeStelle, "\x1b[31m0001\xff")(pgx);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QCOMPARE(t.meldungen().size(), 1);
  QVERIFY2(t.meldungen()[0].text.contains(u"'\\x1B[31m0001\\xFF' is not a valid integer value"_s),
           qPrintable(t.meldungen()[0].text));
}

void ViewerSchlechteEingabenTest::bombeAlsBild() {
  // A picture that inflates to far more than the viewer holds: the page shows, the picture is
  // read as a stream, and the viewer's memory does not grow by the picture's size.
  TestOrdner ordner;
  const auto pgx = ordner.pfad("bomb.pgx");
  feindlich::bombenContainer(pgx, std::uint64_t{1000} << 20);
  struct rusage vorher {};
  ::getrusage(RUSAGE_SELF, &vorher);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QCOMPARE(t.fenster()->windowTitle(), u"Bomb"_s);
  QTest::qWait(500);
  struct rusage nachher {};
  ::getrusage(RUSAGE_SELF, &nachher);
  QVERIFY2(nachher.ru_maxrss - vorher.ru_maxrss < 200 * 1024,
           qPrintable(QString::number(nachher.ru_maxrss - vorher.ru_maxrss)));
}

void ViewerSchlechteEingabenTest::seitenRahmenSichGegenseitig() {
  QFETCH(QString, start);
  QFETCH(QString, zweite);
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  std::vector<TestMitglied> site = dreiMitglieder(seite("Start", start.toStdString()));
  site[2].inhalt = seite("Next", zweite.toStdString());
  containerSchreiben(pgx, site);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QTest::qWait(500);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
  QVERIFY(t.fenster()->isVisible());
  QCOMPARE(t.fenster()->seite()->url().query(), u"2"_s);
  QCOMPARE(t.fenster()->windowTitle(), u"Start"_s);
}

void ViewerSchlechteEingabenTest::containerWirdBeimLesenKuerzer() {
  // The file is cut while the viewer shows it: the next fetch finds the member missing.
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  containerSchreiben(pgx, dreiMitglieder(seite("Start", linkAn(0, 0, "?3", "next"))));
  const Lage lage = lageLesen(pgx);
  TestSitzung t(ordner.programmDatei());
  starten(t, pgx);
  QVERIFY(t.meldungen().isEmpty());
  std::filesystem::resize_file(pgx, lage.mitglied[2] + 5);

  QVERIFY(klickenBisEnde(t, 10, 10));
  eineMeldungPruefen(t, Box::Defekt, 0, QString());
}

void ViewerSchlechteEingabenTest::keineGewoehnlicheDatei_data() {
  QTest::addColumn<QString>("name");   // in the test's folder, or an absolute path
  QTest::addColumn<QString>("gezeigt");  // the name in the "not a Pagora-file" box; empty: no box
  // A name that does not exist goes to the open dialog, which the reader cancels. Anything else
  // that is there is answered at once, without being read: an endless device or a pipe without
  // a writer must not hold the start up.
  QTest::newRow("missing") << u"missing.pgx"_s << QString();
  QTest::newRow("folder") << u"folder.pgx"_s << u"folder.pgx"_s;
  QTest::newRow("folder with a slash") << u"folder.pgx/"_s << u"folder.pgx"_s;
  QTest::newRow("pipe") << u"pipe.pgx"_s << u"pipe.pgx"_s;
  QTest::newRow("endless device") << u"/dev/zero"_s << u"zero"_s;
}

void ViewerSchlechteEingabenTest::keineGewoehnlicheDatei() {
  QFETCH(QString, name);
  QFETCH(QString, gezeigt);
  TestOrdner ordner;
  QVERIFY(QDir(ordner.dir.path()).mkdir(u"folder.pgx"_s));
  QCOMPARE(::mkfifo(ordner.pfad("pipe.pgx").c_str(), 0600), 0);
  const QString pfad = name.startsWith(QLatin1Char('/')) ? name : ordner.dir.filePath(name);
  TestSitzung t(ordner.programmDatei());
  t.starten({pfad});
  QVERIFY(t.sitzung().endet());
  QVERIFY(t.fenster() == nullptr || !t.fenster()->isVisible());
  if (gezeigt.isEmpty()) {
    QVERIFY(t.meldungen().isEmpty());
    QCOMPARE(t.enden(), QList<int>{0});
    return;
  }
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.enden(), QList<int>{1});
  QVERIFY(!t.meldungen().front().fehlerSymbol);
  QCOMPARE(t.meldungen().front().text, u"The file \"%1\" is not a Pagora-file !!!"_s.arg(gezeigt));
}

void ViewerSchlechteEingabenTest::ausgabeMitEigenemContainer_data() {
  QTest::addColumn<Bau>("bau");
  QTest::addColumn<QString>("parameter");  // the first argument
  QTest::addColumn<Box>("box");
  QTest::addColumn<int>("ort");
  QTest::addColumn<QString>("query");  // with Box::Keine: the member shown
  // The container behind a program file: every offset includes the program's size.
  const auto ausgabe = [](std::function<void(std::string&, std::size_t programm)> aendern) -> Bau {
    return [aendern = std::move(aendern)](const std::filesystem::path& ziel) {
      TestOrdner vorne;
      const std::filesystem::path programm = vorne.programmDatei().toStdString();
      containerSchreiben(ziel, kleineSite(), testKopf(), programm);
      std::string bytes = dateiLesen(ziel);
      aendern(bytes, std::filesystem::file_size(programm));
      dateiSchreiben(ziel, bytes);
    };
  };
  const auto heil = ausgabe([](std::string&, std::size_t) {});
  QTest::newRow("intact") << heil << QString() << Box::Keine << 0 << u"2"_s;
  QTest::newRow("parameter 2") << heil << u"2"_s << Box::Keine << 0 << u"3"_s;
  QTest::newRow("parameter garbage") << heil << u"x!|"_s << Box::Keine << 0 << u"2"_s;
  QTest::newRow("parameter anchor only") << heil << u"#x"_s << Box::Keine << 0 << u"2"_s;
  // Bytes after the member table are not part of the container: shown as pgx verify calls it sound.
  QTest::newRow("bytes after the table") << ausgabe([](std::string& b, std::size_t) { b += "tail"; }) << QString()
                                         << Box::Keine << 0 << u"2"_s;
  const auto schnitt = ausgabe([](std::string& b, std::size_t) { b.resize(b.size() - 20); });
  const auto kopfByte = ausgabe([](std::string& b, std::size_t vorne) { b[vorne + 100] ^= 0x01; });
  const auto formatTyp = ausgabe([](std::string& b, std::size_t vorne) { b[vorne + 6] = 'B'; });
  QTest::newRow("cut inside the table") << schnitt << QString() << Box::Defekt << 0 << QString();
  QTest::newRow("header byte") << kopfByte << QString() << Box::Defekt << 0 << QString();
  QTest::newRow("format type") << formatTyp << QString() << Box::KeineDatei << 0 << QString();
}

void ViewerSchlechteEingabenTest::ausgabeMitEigenemContainer() {
  QFETCH(Bau, bau);
  QFETCH(QString, parameter);
  QFETCH(Box, box);
  QFETCH(int, ort);
  QFETCH(QString, query);
  TestOrdner ordner;
  const auto ziel = ordner.pfad("MyShow");
  bau(ziel);
  TestSitzung t(QString::fromStdString(ziel.string()));
  Waechter waechter(t, kHoechstensMs);
  t.starten(parameter.isNull() ? QStringList() : QStringList{parameter});
  QVERIFY(!waechter.abgelaufen());
  if (box == Box::Keine) {
    QVERIFY(t.meldungen().isEmpty());
    QVERIFY(t.fenster()->isVisible());
    QCOMPARE(t.fenster()->seite()->url().query(), query);
    return;
  }
  QVERIFY(t.sitzung().endet());
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.enden(), QList<int>{1});
  const AngezeigteMeldung& m = t.meldungen().front();
  // The caption is the output's own name in lower case.
  QCOMPARE(m.titel, u"myshow"_s);
  switch (box) {
    case Box::Defekt: QCOMPARE(m.text, kDefektText); break;
    case Box::KeineDatei:
      QCOMPARE(m.text, u"The file \"MyShow\" is not a Pagora-file !!!"_s);
      break;
    default:
      QVERIFY2(m.text.contains(u"\nPoint: %1\n"_s.arg(ort)), qPrintable(m.text));
      break;
  }
}

PAGORA_VIEWER_TEST_MAIN(ViewerSchlechteEingabenTest)

#include "viewer_schlechte_eingaben_test.moc"

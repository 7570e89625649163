// Helpers of the viewer's window tests.
#include "test_container.h"

#include "scheme_handler.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QWebEngineView>

#include <fstream>
#include <stdexcept>

#include "frm_download.h"
#include "klang_regeln.h"
#include "member_zip.h"
#include "reader.h"
#include "writer.h"

namespace pagora::test {

// Starts from leererKopf and sets each listed field by name through the feldSetzen below, so a
// misspelt field name throws invalid_argument instead of leaving the field at its empty value.
TKopfdaten testKopf() {
  TKopfdaten kopf = leererKopf();
  const std::vector<std::pair<std::string, std::string>> werte = {
      {"Kennung", "TEST"},         {"StartNummer", "2"},
      {"SpracheAuswahl", "00"},    {"FensterArt", "0"},
      {"FensterRahmen", "0"},      {"FensterBeenden", "1"},
      {"FensterBreite", "640"},    {"FensterHoehe", "480"},
      {"FensterFixiert", "1"},     {"LeistenMenue", "0"},
      {"LeistenNav", "0"},         {"LeistenStat", "0"},
      {"EinschraenkungenKopieren", "0"}, {"EinschraenkungenDrucken", "0"},
      {"EinschraenkungenSuchen", "0"},   {"VolltextsucheAktivieren", "1"},
      {"EinschraenkungenExterneLinks", "0"}, {"EinschraenkungenTastenkombinationen", "0"},
      {"EinschraenkungenBildSpeichernUnter", "0"}, {"PasswortStartAktiv", "0"},
      {"PasswortEndeAktiv", "0"},
  };
  for (const auto& [feld, wert] : werte) {
    feldSetzen(kopf, feld, wert);
  }
  return kopf;
}

// Searches kKopfFelder linearly for an exact name match and passes the first matching entry and
// the value to pagora::feldSetzen. An unknown name throws invalid_argument naming the field, so a
// test can never silently set nothing.
void feldSetzen(TKopfdaten& kopf, const std::string& feld, const std::string& wert) {
  for (const KopfFeld& f : kKopfFelder) {
    if (feld == f.name) {
      // The qualified name reaches the pagora overload that takes a KopfFeld, not this
      // string-taking helper in pagora::test, so there is no recursion.
      pagora::feldSetzen(kopf, f, wert);
      return;
    }
  }
  throw std::invalid_argument("no header field " + feld);
}

void containerSchreiben(const std::filesystem::path& ziel, const std::vector<TestMitglied>& mitglieder,
                        const TKopfdaten& kopf, const std::filesystem::path& programm) {
  // The writer is told up front whether a program is copied first, from the same emptiness test
  // that guards programmKopieren, so the two cannot disagree.
  ContainerWriter writer(ziel, !programm.empty());
  if (!programm.empty()) {
    writer.programmKopieren(programm);
  }
  writer.kopfSchreiben(kopf);
  // Members are written in vector order, each packed by mitgliedPacken and stored under its table
  // name; the first element is member 1.
  for (const TestMitglied& m : mitglieder) {
    writer.mitgliedSchreiben(mitgliedPacken(m.inhalt), m.name);
  }
  writer.abschliessen();
}

// Finds the container's marker in the file, opens a reader there, reads the table and returns
// entry n - 1's offset. A plain program file has no marker and throws runtime_error. n counts from
// 1: n = 0 wraps to the largest size_t, and at() throws out_of_range, as it does for any n past
// the table.
std::uint64_t mitgliedAnfang(const std::filesystem::path& container, std::size_t n) {
  const auto marke = MarkeSuchen(container);
  if (!marke) throw std::runtime_error("no container");
  ContainerReader reader(container, *marke);
  reader.VerzeichnisLesen();
  return reader.verzeichnis().at(n - 1).offset;
}

std::string kleinesGif() {
  static const unsigned char kGif[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0x00, 0x00, 0, 0, 0,
      '!', 0xf9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  // The length comes from sizeof, not from a terminator, so the zero bytes inside the picture stay
  // in the string.
  return std::string(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

// The link is an absolutely placed block of 120 x 24 pixels. Because seite zeroes the body margin,
// page point (x, y) is its top-left corner: linkAn(0, 40, ...) covers x 0 to 119 and y 40 to 63,
// so a click at (10, 50) hits it.
std::string linkAn(int x, int y, const std::string& href, const std::string& text) {
  return "<A HREF=\"" + href + "\" STYLE=\"position:absolute;display:block;left:" +
         std::to_string(x) + "px;top:" + std::to_string(y) + "px;width:120px;height:24px\">" +
         text + "</A>";
}

std::string seite(const std::string& title, const std::string& body) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY STYLE=\"margin:0\">" + body +
         "</BODY></HTML>";
}

namespace {

// The sound device of the tests: no audio, a record of what it was asked.
class AufnahmeGeraet : public KlangGeraet {
 public:
  // Keeps a reference to the log, which must outlive the device; in TestSitzung that log is
  // m_klang.
  explicit AufnahmeGeraet(QStringList& log) : m_log(log) {}
  // Only the file name is logged, so a record reads "open NAME" wherever the files were unpacked;
  // the type argument is ignored.
  void oeffnenUndSpielen(const QString& pfad, Typ) override {
    m_log.append(QStringLiteral("open ") + QFileInfo(pfad).fileName());
  }
  void nochmal() override { m_log.append(QStringLiteral("again")); }
  void schliessen() override { m_log.append(QStringLiteral("close")); }

 private:
  QStringList& m_log;
};

}  // namespace

namespace {

// The test programs keep their settings in a folder of their own, never the user's.
const bool kEinstellungenUmgelenkt = [] {
  // The static folder lives until the process ends, so settings and xdg files stay in place for
  // every session of the test program. Both the native and the ini user-scope paths point at it.
  static QTemporaryDir ordner;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ordner.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ordner.path());
  // Nor the user's Downloads folder, which the save dialogs propose (and make when missing).
  QDir(ordner.path()).mkpath(QStringLiteral("xdg"));
  QFile dirs(ordner.filePath(QStringLiteral("xdg/user-dirs.dirs")));
  if (dirs.open(QIODevice::WriteOnly)) {
    // Sets the download folder to Downloads inside the temporary folder; that folder is not
    // created here.
    dirs.write("XDG_DOWNLOAD_DIR=\"" + ordner.filePath(QStringLiteral("Downloads")).toUtf8() + "\"\n");
  }
  // Points XDG_CONFIG_HOME at the xdg folder so that the user-dirs.dirs written above is the one
  // consulted.
  qputenv("XDG_CONFIG_HOME", ordner.filePath(QStringLiteral("xdg")).toUtf8());
  return true;
}();

}  // namespace

TestSitzung::TestSitzung(const QString& programmDatei,
                         const std::function<void(SitzungsOptionen&)>& anpassen) {
  (void)kEinstellungenUmgelenkt;
  // No reading position is carried from one run to the next unless a test puts one there.
  QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")).remove(QStringLiteral("Viewer/ReadingPositions"));
  // Every default callback records into a member list and answers without blocking: an empty file
  // name, false from downloadZeigen, true from shell. They capture this, which stays valid because
  // the destructor ends the session before the lists go.
  SitzungsOptionen o;
  o.fortsetzenAnbieten = [](QWidget*, const QString&, std::function<void()>) {};
  // Each new device replaces m_klangEnde, so klangZuEnde always reports to the most recently made
  // device.
  o.dateiDienste.klangGeraet = [this](std::function<void()> beiEnde) {
    m_klangEnde = std::move(beiEnde);
    return std::make_unique<AufnahmeGeraet>(m_klang);
  };
  o.dateiDienste.downloadZeigen = [this](TfrmDownload& fenster) {
    m_downloads.append(fenster.lblDateiname()->text());
    return false;
  };
  o.dateiDienste.speichernDialog = [](QWidget*, const QString&) { return QString(); };
  o.meldungsAnzeige = [this](const AngezeigteMeldung& m) { m_meldungen.append(m); };
  o.dateiWaehlen = [](QWidget*) { return QString(); };
  o.shell = [this](const QUrl& url) {
    m_shell.append(url);
    return true;
  };
  o.beiEnde = [this](int exitCode) { m_enden.append(exitCode); };
  o.tastaturGreifer = [this](QWidget* fenster) {
    m_tastatur.append(fenster != nullptr ? QStringLiteral("greifen ") + fenster->objectName()
                                         : QStringLiteral("loesen"));
  };
  // Runs after every default is set, so a test can replace any of them; an empty function is
  // skipped.
  if (anpassen) anpassen(o);
  m_sitzung = std::make_unique<ViewerSitzung>(programmDatei, std::move(o));
}

// The run goes first: its end still reports to the records.
TestSitzung::~TestSitzung() { m_sitzung.reset(); }

void TestSitzung::starten(const QStringList& argumente) { m_sitzung->ProgrammStart(argumente); }

void TestSitzung::zeigen(int x, int y) {
  // Two steps: a move to where the pointer already is would not reach the page.
  const QPoint punkt = fenster()->HTML()->mapTo(fenster(), QPoint(x, y));
  QTest::mouseMove(fenster()->windowHandle(), punkt + QPoint(1, 1));
  QTest::mouseMove(fenster()->windowHandle(), punkt);
}

// Maps the page point from the HTML view into the top-level window, makes the same two-step move
// as zeigen, then left-clicks at that window point.
void TestSitzung::klicken(int x, int y) {
  QWidget* ansicht = fenster()->HTML();
  QWindow* fensterGriff = fenster()->windowHandle();
  const QPoint punkt = ansicht->mapTo(fenster(), QPoint(x, y));
  QTest::mouseMove(fensterGriff, punkt + QPoint(1, 1));
  QTest::mouseMove(fensterGriff, punkt);
  QTest::mouseClick(fensterGriff, Qt::LeftButton, Qt::NoModifier, punkt);
}

// Polls until the URL query equals `query` exactly (QUrl::query has no leading '?', so "3" for a
// URL ending in "?3") and the page has stopped loading. It returns false when timeoutMs passes
// first.
bool TestSitzung::warteAufSeite(const QString& query, int timeoutMs) {
  QWebEnginePage* page = fenster()->seite();
  return QTest::qWaitFor(
      [&] { return page->url().query() == query && !page->isLoading(); }, timeoutMs);
}

QString TestOrdner::programmDatei() const {
  // Capitals on purpose: captions show the program file's name in lower case.
  const QString pfad = dir.filePath(QStringLiteral("PAGORUN"));
  QFile datei(pfad);
  // The file is written only when it does not exist yet, so repeated calls return the same path
  // and leave its content alone. A failed open still returns the path.
  if (!datei.exists() && datei.open(QIODevice::WriteOnly)) {
    datei.write("a viewer program without a container\n");
  }
  return pfad;
}

void viewerTestVorbereiten() {
  schemaRegistrieren();
  // Context sharing has to be requested before the QApplication is created, which is why
  // PAGORA_VIEWER_TEST_MAIN calls this first.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace pagora::test

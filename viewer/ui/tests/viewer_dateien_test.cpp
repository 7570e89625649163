// Window tests of what leaves the container: background sounds, downloads and forms.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <csignal>
#include <unistd.h>

#include "datei_dienste.h"
#include "frm_download.h"
#include "frm_viewer.h"
#include "sprache.h"
#include "test_container.h"
#include "verknuepfung.h"

using namespace pagora;
using namespace pagora::test;

namespace {

// Bytes of every value, so that a copy that changes one shows.
std::string alleBytes() {
  // Three hundred rounds of the values 0 to 255 give 76800 bytes, so every byte value appears many
  // times and any translation, truncation or text-mode change in a copy makes the comparison fail.
  std::string s;
  for (int runde = 0; runde < 300; ++runde) {
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  }
  return s;
}

// An unreadable or missing file yields an empty array, which callers then compare against the
// expected bytes; an empty result therefore fails every comparison with kBericht.
QByteArray lesen(const QString& pfad) {
  QFile f(pfad);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Owns one test run: the folder holding the written container and the started session, destroyed
// together when the test body leaves its scope.
struct Lauf {
  TestOrdner ordner;
  std::unique_ptr<TestSitzung> t;

  // The optional parameter is passed after the container path as a second argument, and the
  // adjuster lets a test swap in its own file services (dialogs, temp base, sound device) before
  // the session starts.
  Lauf(const std::vector<TestMitglied>& site, const QString& parameter = {},
       const std::function<void(SitzungsOptionen&)>& anpassen = {}) {
    // The container is written before the session is created, so the session is started on a file
    // that already exists.
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, testKopf());
    t = std::make_unique<TestSitzung>(ordner.programmDatei(), anpassen);
    QStringList argumente{QString::fromStdString(pgx.string())};
    if (!parameter.isEmpty()) argumente << parameter;
    t->starten(argumente);
  }
};

// Built once at start-up and shared by every test that downloads REPORT.PDF, so the byte
// comparisons all check against the same 76800 bytes.
const std::string kBericht = alleBytes();

// A leading empty member, a start page whose link at the top-left corner targets the report, and
// the report itself; every test that clicks at 10,10 on this site hits that link.
std::vector<TestMitglied> downloadSeite() {
  return {{"", ""},
          {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "report"))},
          {"REPORT.PDF", kBericht}};
}

}  // namespace

// Each private slot is run by the Qt test runner as its own test; the slots ending in _data supply
// rows for the slot of the same name.
class ViewerDateienTest : public QObject {
  Q_OBJECT

 private slots:
  void oeffnenSchreibtInDenPrivatenOrdner();
  void oeffnenStartetKeinProgramm();
  void speichernSchreibtDieGenauenBytes();
  void speichernDasScheitertWarnt();
  void speichernBeginntImDownloadOrdner();
  void speichernEinesGrossenMitglieds();
  void tempOrdnerNichtSchreibbarWarnt();
  void downloadFensterZeigtNameUndTexte();
  void klangSpieltUndEndetMitNeuerSeite();
  void klangSeiteEinesKlangMitglieds();
  void startParameterMitDownloadMitglied();
  void getFormularGehtZumBrowserAndereNicht();
  void getFormularMitTextfeldUndEingabetaste();
  void getFormularUnterLinkSperre();
  void postFormularSagtDassEsNichtGesendetWird();
  void bildLinksZeigenDasBild_data();
  void bildLinksZeigenDasBild();
  void echterSpielerBleibtStillBeiKeinemTon();
  void echterSpielerSpieltZweimalUndRaeumtAuf();
  void verknuepfungNurVomBlossenViewer();
  void signalRaeumtDenOrdnerAuf_data();
  void signalRaeumtDenOrdnerAuf();
};

void ViewerDateienTest::oeffnenSchreibtInDenPrivatenOrdner() {
  QTemporaryDir temp;
  // The temp base is redirected into a fresh folder so the test can check where the private folder
  // lands and that it is gone afterwards; the download window is answered with "open" without
  // being shown.
  Lauf lauf(downloadSeite(), {}, [&](SitzungsOptionen& o) {
    o.dateiDienste.tempBasis = temp.path();
    o.dateiDienste.downloadZeigen = [](TfrmDownload& f) {
      f.rbDateiOeffnen()->setChecked(true);
      return true;
    };
  });
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // The click lands on the link at 0,0; the file services then hand the copy to the desktop, which
  // the session records as a shell call instead of launching anything.
  t.klicken(10, 10);
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  const QString kopie = t.shellAufrufe().first().toLocalFile();
  const QString privat = t.sitzung().dateiDienste()->tempOrdner().pfad();
  // The private folder is a subfolder of the given base, and its path carries a trailing slash,
  // which is why the copy's folder gets one appended for the comparison.
  QVERIFY(privat.startsWith(temp.path() + QLatin1Char('/')));
  QCOMPARE(QFileInfo(kopie).absolutePath() + QLatin1Char('/'), privat);
  // The member is stored as REPORT.PDF but is offered under its lowercase name.
  QCOMPARE(QFileInfo(kopie).fileName(), QStringLiteral("report.pdf"));
  QCOMPARE(lesen(kopie), QByteArray::fromStdString(kBericht));
  // Nobody but the owner reaches into the folder.
  const QFileDevice::Permissions andere = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  // Masking with every group and other bit must leave nothing, so only owner bits may be set on
  // the folder.
  QCOMPARE(QFileInfo(privat).permissions() & andere, QFileDevice::Permissions());
  // The session keeps a list of copies it has opened; this copy must be on it so the clean-up
  // knows about it.
  QVERIFY(t.sitzung().offeneKopien().pfade().contains(kopie));

  // A second open of the same file while the first copy stands takes the same name again.
  t.klicken(10, 10);
  // Only the folder is checked for the second call, since the name may repeat while the first copy
  // still stands.
  QTRY_COMPARE(t.shellAufrufe().size(), 2);
  QVERIFY(t.shellAufrufe()[1].toLocalFile().startsWith(privat));

  // The closing clean-up takes the folder with everything in it.
  t.fenster()->close();
  // The clean-up runs as the session ends, so the checks for the copy and the folder wait until
  // endet() reports true.
  QTRY_VERIFY(t.sitzung().endet());
  QVERIFY(!QFileInfo::exists(kopie));
  QVERIFY(!QFileInfo::exists(privat));
}

void ViewerDateienTest::oeffnenStartetKeinProgramm() {
  // A script from a container is not run: the desktop gets the folder that holds its copy.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "setup"))},
             {"SETUP.SH", "#!/bin/sh\necho hello\n"}},
            {}, [](SitzungsOptionen& o) {
              // The same "open" answer as above, so any difference in the desktop call comes from
              // the member's type alone.
              o.dateiDienste.downloadZeigen = [](TfrmDownload& f) {
                f.rbDateiOeffnen()->setChecked(true);
                return true;
              };
            });
  TestSitzung& t = *lauf.t;
  t.klicken(10, 10);
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  const QString privat = t.sitzung().dateiDienste()->tempOrdner().pfad();
  // The private path ends with a slash, so chopped(1) strips it to match the folder URL the
  // desktop receives instead of the script.
  QCOMPARE(t.shellAufrufe().first(), QUrl::fromLocalFile(privat.chopped(1)));
  // The script is still copied into the folder; only the handing over differs.
  QVERIFY(QFileInfo::exists(privat + QStringLiteral("setup.sh")));
}

void ViewerDateienTest::speichernSchreibtDieGenauenBytes() {
  QTemporaryDir ziel;
  QString vorschlag;
  const QString pfad = ziel.filePath(QStringLiteral("saved.pdf"));
  Lauf lauf(downloadSeite(), {}, [&](SitzungsOptionen& o) {
    // The dialog is accepted only if "save" was preselected, so the test also fails if the default
    // ever changes to "open".
    o.dateiDienste.downloadZeigen = [](TfrmDownload& f) {
      return f.rbDateiSpeichern()->isChecked();  // preselected
    };
    // Records the proposed path and returns the chosen target in place of a real file dialog.
    o.dateiDienste.speichernDialog = [&](QWidget*, const QString& v) {
      vorschlag = v;
      return pfad;
    };
  });
  TestSitzung& t = *lauf.t;
  t.klicken(10, 10);
  QTRY_VERIFY(QFileInfo::exists(pfad));
  // Only the file name of the proposal is checked; its folder is covered by
  // speichernBeginntImDownloadOrdner.
  QCOMPARE(QFileInfo(vorschlag).fileName(), QStringLiteral("report.pdf"));
  QCOMPARE(lesen(pfad), QByteArray::fromStdString(kBericht));
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(t.shellAufrufe().isEmpty());
  // Hidden files are listed too, so a leftover temporary or partial file beside saved.pdf would
  // fail the test.
  QCOMPARE(QDir(ziel.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.pdf")});
}

void ViewerDateienTest::speichernDasScheitertWarnt() {
  QTemporaryDir ziel;
  // A folder that cannot take the file (as root no folder is read-only, so a file stands where
  // the folder should be), and a disk that is full.
  QFile sperre(ziel.filePath(QStringLiteral("kein-ordner")));
  // An empty regular file named like the target folder makes kein-ordner/x.pdf impossible to
  // create even for root.
  QVERIFY(sperre.open(QIODevice::WriteOnly));
  sperre.close();
  // /dev/full accepts the open but fails every write, covering a failure that only shows while
  // writing.
  QStringList ziele{ziel.filePath(QStringLiteral("kein-ordner/x.pdf")), QStringLiteral("/dev/full")};
  // Only a non-root user is stopped by a folder without write permission, so that target is added
  // just then.
  if (geteuid() != 0) {
    const QString nurLesen = ziel.filePath(QStringLiteral("nur-lesen"));
    QDir().mkpath(nurLesen);
    // Owner read and enter only: the folder can be listed but no file can be created in it.
    QFile::setPermissions(nurLesen, QFile::ReadOwner | QFile::ExeOwner);
    ziele << nurLesen + QStringLiteral("/x.pdf");
  }
  // A fresh run per target, so each failure is judged alone and must yield exactly one message.
  for (const QString& pfad : ziele) {
    Lauf lauf(downloadSeite(), {}, [&](SitzungsOptionen& o) {
      o.dateiDienste.downloadZeigen = [](TfrmDownload&) { return true; };
      o.dateiDienste.speichernDialog = [&](QWidget*, const QString&) { return pfad; };
    });
    TestSitzung& t = *lauf.t;
    t.klicken(10, 10);
    QTRY_COMPARE(t.meldungen().size(), 1);
    QCOMPARE(t.meldungen().first().titel, QStringLiteral("!!!"));
    // The message text is taken from the session's own language table, so the check holds for
    // whatever language is active.
    QCOMPARE(t.meldungen().first().text, t.sitzung().sprache().text(48));
    QVERIFY(!t.meldungen().first().fehlerSymbol);
    // A failed save must not end the session.
    QVERIFY(!t.sitzung().endet());
  }
  // Only the blocking file remains among the files; no partial x.pdf may be left behind, and the
  // read-only folder is not listed because only files are asked for.
  QCOMPARE(QDir(ziel.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kein-ordner")});
}

// A member larger than the viewer holds whole (300 MB, sound to the builder) is saved as it is,
// streamed, and the viewer goes on: no report that the file is defective.
void ViewerDateienTest::speichernBeginntImDownloadOrdner() {
  // The desktop's Downloads folder as user-dirs.dirs names it, not made yet; the current folder
  // is the container's, where the first dialog must not start.
  QTemporaryDir xdg;
  // Heruntergeladen is only named in the config file and not created here; the viewer must create
  // it when it proposes it.
  const QString downloads = xdg.filePath(QStringLiteral("Heruntergeladen"));
  QDir().mkpath(xdg.filePath(QStringLiteral("config")));
  QFile dirs(xdg.filePath(QStringLiteral("config/user-dirs.dirs")));
  QVERIFY(dirs.open(QIODevice::WriteOnly));
  // The line follows the user-dirs.dirs syntax of KEY="path".
  dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads.toUtf8() + "\"\n");
  dirs.close();
  // The old value is kept so the environment can be restored at the end, since later tests in the
  // same process read it too.
  const QByteArray altConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
  QTemporaryDir anderer;
  QStringList vorschlaege;
  const auto speichernLassen = [&](SitzungsOptionen& o) {
    o.dateiDienste.downloadZeigen = [](TfrmDownload& f) { return f.rbDateiSpeichern()->isChecked(); };
    o.dateiDienste.speichernDialog = [&](QWidget*, const QString& v) {
      vorschlaege << v;
      // The returned name counts the proposals, so the first save is saved1.pdf, the second
      // saved2.pdf and so on.
      return anderer.filePath(QStringLiteral("saved%1.pdf").arg(vorschlaege.size()));
    };
  };
  {
    Lauf lauf(downloadSeite(), {}, speichernLassen);
    lauf.t->klicken(10, 10);
    QTRY_COMPARE(vorschlaege.size(), 1);
    // The first proposal of a run is the Downloads folder from the config file plus the member's
    // lowercase name.
    QCOMPARE(vorschlaege[0], downloads + QStringLiteral("/report.pdf"));
    // The proposal also brought the folder into being.
    QVERIFY(QFileInfo(downloads).isDir());
    QVERIFY(QDir::currentPath() != downloads);
    // The reader chose another folder: it stays the proposal for the rest of the run.
    QTRY_VERIFY(QFileInfo::exists(anderer.filePath(QStringLiteral("saved1.pdf"))));
    lauf.t->klicken(10, 10);
    QTRY_COMPARE(vorschlaege.size(), 2);
    // The folder of the last chosen target becomes the next proposal, with the member's name
    // again, not saved1.pdf.
    QCOMPARE(vorschlaege[1], anderer.filePath(QStringLiteral("report.pdf")));
  }
  {
    // A new run starts in the Downloads folder again.
    Lauf lauf(downloadSeite(), {}, speichernLassen);
    lauf.t->klicken(10, 10);
    QTRY_COMPARE(vorschlaege.size(), 3);
    // The remembered folder belonged to the first run only; the new session starts from the
    // Downloads folder.
    QCOMPARE(vorschlaege[2], downloads + QStringLiteral("/report.pdf"));
  }
  // Putting back an empty value would leave the variable set but empty, so it is unset when it was
  // empty before.
  qputenv("XDG_CONFIG_HOME", altConfig);
  if (altConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
}

void ViewerDateienTest::speichernEinesGrossenMitglieds() {
  std::string gross;
  // 300 << 20 is 314572800 bytes; reserving it up front avoids repeated regrowth while the loop
  // appends.
  gross.reserve(std::size_t{300} << 20);
  while (gross.size() < (std::size_t{300} << 20)) gross += kBericht;
  // The first 4096 bytes are kept before gross is moved into the container, as a sample of the
  // content to compare later.
  const QByteArray anfang = QByteArray::fromStdString(gross.substr(0, 4096));
  const auto groesse = static_cast<qint64>(gross.size());
  QTemporaryDir ziel;
  const QString pfad = ziel.filePath(QStringLiteral("gross.bin"));
  // std::move hands the large string to the member list without a second copy of the buffer.
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "big"))}, {"GROSS.BIN", std::move(gross)}},
            {}, [&](SitzungsOptionen& o) {
              o.dateiDienste.downloadZeigen = [](TfrmDownload&) { return true; };
              o.dateiDienste.speichernDialog = [&](QWidget*, const QString&) { return pfad; };
            });
  TestSitzung& t = *lauf.t;
  t.klicken(10, 10);
  // The file is checked by size within a minute, since writing this much can take far longer than
  // the default wait.
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pfad).size() == groesse, 60000);
  QFile f(pfad);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Only the beginning is read back; the size check and this sample together stand for the whole
  // file.
  QCOMPARE(f.read(4096), anfang);
  QVERIFY(t.meldungen().isEmpty());
  QVERIFY(!t.sitzung().endet());
}

void ViewerDateienTest::tempOrdnerNichtSchreibbarWarnt() {
  QTemporaryDir temp;
  Lauf lauf(downloadSeite(), {}, [&](SitzungsOptionen& o) {
    // A base two levels below a fresh folder, neither of which exists, so the private folder
    // cannot be created there.
    o.dateiDienste.tempBasis = temp.filePath(QStringLiteral("fehlt/auch"));
    o.dateiDienste.downloadZeigen = [](TfrmDownload& f) {
      f.rbDateiOeffnen()->setChecked(true);
      return true;
    };
  });
  TestSitzung& t = *lauf.t;
  t.klicken(10, 10);
  QTRY_COMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.meldungen().first().titel, QStringLiteral("!!!"));
  // The expected text is the language table's entry with its %s placeholder replaced by the file
  // name, just as the message is built.
  QString erwartet = t.sitzung().sprache().text(47);
  erwartet.replace(QStringLiteral("%s"), QStringLiteral("report.pdf"));
  QCOMPARE(t.meldungen().first().text, erwartet);
  // Without a private folder nothing is handed to the desktop, and the session carries on.
  QVERIFY(t.shellAufrufe().isEmpty());
  QVERIFY(!t.sitzung().endet());
}

void ViewerDateienTest::downloadFensterZeigtNameUndTexte() {
  // A language table on its own, with language 1 chosen, lets the window be checked without a
  // session.
  Sprache sprache;
  sprache.spracheWaehlen(1);
  // Markup in the name is passed on purpose: the label must show it literally.
  TfrmDownload f(sprache, QStringLiteral("<b>report.pdf</b>"));
  QCOMPARE(f.windowTitle(), sprache.text(42));
  QCOMPARE(f.lblDateiname()->text(), QStringLiteral("<b>report.pdf</b>"));
  // Plain text format keeps the label from rendering the tags.
  QCOMPARE(f.lblDateiname()->textFormat(), Qt::PlainText);
  QCOMPARE(f.rbDateiOeffnen()->text(), sprache.text(45));
  // "Save" is the preselected choice, which speichernSchreibtDieGenauenBytes relies on.
  QVERIFY(f.rbDateiSpeichern()->isChecked());
  // A tool window without border icons.
  QCOMPARE(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  QCOMPARE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
           Qt::WindowFlags());
  // The zero timer fires once exec() has started its event loop, so the click reaches a running
  // dialog.
  QTimer::singleShot(0, &f, [&] { f.btnAbbrechen()->click(); });
  QCOMPARE(f.exec(), int(QDialog::Rejected));
  // The same window is run a second time, showing that it can be reused after a rejection.
  QTimer::singleShot(0, &f, [&] { f.btnOK()->click(); });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
}

void ViewerDateienTest::klangSpieltUndEndetMitNeuerSeite() {
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", "<BGSOUND SRC=\"?3\" LOOP=2>" + linkAn(0, 0, "?4", "next"))},
             {"TON.WAV", "RIFF-not-really"},
             {"NEXT.HTM", seite("Next", "quiet")}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // The recorded player commands start with a close before the open, so any earlier sound is
  // stopped first.
  QTRY_COMPARE(t.klang(), (QStringList{QStringLiteral("close"), QStringLiteral("open TON.WAV")}));
  // The player is given a copy in the private folder, not the member inside the container.
  const QString kopie = t.sitzung().dateiDienste()->klang().KlangDatei();
  QVERIFY(kopie.startsWith(t.sitzung().dateiDienste()->tempOrdner().pfad()));
  QVERIFY(QFileInfo::exists(kopie));
  // Simulates the end of a play; with LOOP=2 one more play follows, so the command is "again" and
  // the copy stays.
  t.klangZuEnde();
  QCOMPARE(t.klang().last(), QStringLiteral("again"));
  QVERIFY(QFileInfo::exists(kopie));

  // The next page replaces the one that asked for the sound: it stops and its copy goes.
  t.klicken(10, 10);
  QVERIFY(t.warteAufSeite(QStringLiteral("4")));
  QCOMPARE(t.klang().last(), QStringLiteral("close"));
  QVERIFY(!QFileInfo::exists(kopie));
  // Both the copy and the source are cleared, so nothing is left to replay.
  QVERIFY(t.sitzung().dateiDienste()->klang().KlangQuelle().isEmpty());
}

void ViewerDateienTest::klangSeiteEinesKlangMitglieds() {
  // A frame that shows a sound member gets the sound page, which plays it once.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", "<HTML><HEAD><TITLE>Set</TITLE></HEAD><FRAMESET COLS=\"50%,50%\">"
                           "<FRAME SRC=\"?3\"><FRAME SRC=\"?4\"></FRAMESET></HTML>"},
             {"TON.WAV", "this is no audio at all"},
             {"LEER.HTM", seite("Empty", "")}});
  // One frame shows the sound member and the other an empty page, so the sound comes from the
  // frame alone.
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  QTRY_VERIFY(t.klang().contains(QStringLiteral("open TON.WAV")));
  // After a single play the player is closed and the copy forgotten; a frame's sound is not
  // repeated.
  t.klangZuEnde();
  QCOMPARE(t.klang().last(), QStringLiteral("close"));
  QVERIFY(t.sitzung().dateiDienste()->klang().KlangDatei().isEmpty());
  QVERIFY(!t.sitzung().endet());
}

void ViewerDateienTest::startParameterMitDownloadMitglied() {
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", "start")},
             {"TON.WAV", "RIFF"},
             {"PACK.ZIP", "PK"}},
            QStringLiteral("3"));
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // The member named by the start parameter is offered as a download while the start page is
  // shown, and the window stays visible with its title.
  QTRY_COMPARE(t.downloads(), QStringList{QStringLiteral("pack.zip")});
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Start"));
  QVERIFY(t.fenster()->isVisible());
}

void ViewerDateienTest::getFormularGehtZumBrowserAndereNicht() {
  // The actions name a server on this machine: whatever the desktop's browser is handed, nothing
  // of a form may reach the network from the viewer itself.
  QTcpServer server;
  // A local server that no request should ever reach; any connection to it would mean the viewer
  // sent form data itself.
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const std::string adresse = "http://127.0.0.1:" + std::to_string(server.serverPort());
  // The fragment is completed by each button's top, placing the four buttons 40 pixels apart at
  // tops 0, 40, 80 and 120.
  const std::string knopf = "STYLE=\"position:absolute;left:0;width:120px;height:24px;top:";
  const std::string formulare =
      "<FORM METHOD=\"get\" ACTION=\"https://pagora.example/find\"><INPUT TYPE=hidden NAME=q VALUE=\"a b\">"
      "<INPUT TYPE=hidden NAME=n VALUE=2><INPUT TYPE=submit VALUE=go " + knopf + "0\"></FORM>"
      "<FORM METHOD=\"post\" ACTION=\"" + adresse + "/post\"><INPUT TYPE=hidden NAME=q VALUE=x>"
      "<INPUT TYPE=submit VALUE=post " + knopf + "40px\"></FORM>"
      "<FORM METHOD=\"get\" ACTION=\"?3\"><INPUT TYPE=hidden NAME=q VALUE=x>"
      "<INPUT TYPE=submit VALUE=member " + knopf + "80px\"></FORM>"
      "<FORM METHOD=\"get\" ACTION=\"" + adresse + "/get\"><INPUT TYPE=hidden NAME=w VALUE=y>"
      "<INPUT TYPE=submit VALUE=plain " + knopf + "120px\"></FORM>";
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Forms", formulare)}, {"OTHER.HTM", seite("Other", "")}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  const QUrl vorher = t.fenster()->seite()->url();
  // The clicks hit the post button at y 50, then the member form at y 90, then the web get form at
  // y 10; only the last may reach the desktop.
  t.klicken(10, 50);
  t.klicken(10, 90);
  t.klicken(10, 10);
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  QCOMPARE(t.shellAufrufe().first().toString(QUrl::FullyEncoded),
           QStringLiteral("https://pagora.example/find?q=a+b&n=2"));
  // A get to the local server is also handed to the desktop only; the viewer itself opens no
  // connection.
  t.klicken(10, 130);
  QTRY_COMPARE(t.shellAufrufe().size(), 2);
  QCOMPARE(t.shellAufrufe().at(1).toString(QUrl::FullyEncoded), QString::fromStdString(adresse + "/get?w=y"));
  // A pause gives any late extra call or navigation time to show before the counts are checked.
  QTest::qWait(500);
  QCOMPARE(t.shellAufrufe().size(), 2);
  QCOMPARE(t.fenster()->seite()->url(), vorher);
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Forms"));
  QVERIFY(!server.hasPendingConnections());
  // Waiting for 200 ms confirms that no connection arrives after the checks either.
  QVERIFY(!server.waitForNewConnection(200));
}

void ViewerDateienTest::getFormularMitTextfeldUndEingabetaste() {
  // A form as readers meet it: a visible text field, sent by its button and by Enter in the field.
  const std::string formular =
      "<FORM METHOD=\"get\" ACTION=\"https://pagora.example/search\">"
      "<INPUT TYPE=text NAME=q VALUE=\"abc\" STYLE=\"position:absolute;left:0;top:0;width:200px;height:24px\">"
      "<INPUT TYPE=submit VALUE=go STYLE=\"position:absolute;left:0;top:40px;width:120px;height:24px\"></FORM>";
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Forms", formular)}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // The button sits 40 pixels below the field, so y 50 hits it and sends the prefilled value.
  t.klicken(10, 50);
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  QCOMPARE(t.shellAufrufe().first().toString(QUrl::FullyEncoded), QStringLiteral("https://pagora.example/search?q=abc"));
  // Clicking the field focuses it; End puts the cursor after "abc", so the added d makes the value
  // abcd before Enter sends the form.
  t.klicken(10, 10);
  QTest::keyClick(t.fenster()->windowHandle(), Qt::Key_End);
  QTest::keyClick(t.fenster()->windowHandle(), Qt::Key_D, Qt::NoModifier);
  QTest::keyClick(t.fenster()->windowHandle(), Qt::Key_Return);
  QTRY_COMPARE(t.shellAufrufe().size(), 2);
  QCOMPARE(t.shellAufrufe().at(1).toString(QUrl::FullyEncoded), QStringLiteral("https://pagora.example/search?q=abcd"));
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Forms"));
}

void ViewerDateienTest::getFormularUnterLinkSperre() {
  // A kiosk with external links disabled: neither the web link nor the web form leaves it.
  const std::string knopf = "STYLE=\"position:absolute;left:0;width:120px;height:24px;top:";
  const std::string inhalt =
      "<FORM METHOD=\"get\" ACTION=\"https://pagora.example/find\"><INPUT TYPE=hidden NAME=q VALUE=x>"
      "<INPUT TYPE=submit VALUE=go " + knopf + "0\"></FORM>" +
      linkAn(0, 40, "https://pagora.example/page", "web");
  TestOrdner ordner;
  const auto pgx = ordner.pfad("site.pgx");
  TKopfdaten kopf = testKopf();
  // The header field is set before the container is written, so the limit applies from the first
  // page on.
  feldSetzen(kopf, "EinschraenkungenExterneLinks", "1");
  containerSchreiben(pgx, {{"", ""}, {"INDEX.HTM", seite("Forms", inhalt)}}, kopf);
  TestSitzung t(ordner.programmDatei());
  t.starten({QString::fromStdString(pgx.string())});
  QVERIFY(t.meldungen().isEmpty());
  const QUrl vorher = t.fenster()->seite()->url();
  // The click at y 10 hits the form's button and the one at y 50 hits the web link at top 40.
  t.klicken(10, 10);
  t.klicken(10, 50);
  // There is no event to wait for when nothing should happen, so a fixed pause stands in for the
  // wait.
  QTest::qWait(800);
  QVERIFY(t.shellAufrufe().isEmpty());
  QCOMPARE(t.fenster()->seite()->url(), vorher);
  QVERIFY(!t.sitzung().endet());
}

void ViewerDateienTest::postFormularSagtDassEsNichtGesendetWird() {
  // A "post" goes nowhere; the reader is told so in the window's language, once per sending,
  // and nothing reaches the network or the desktop's browser.
  QTcpServer server;
  QVERIFY(server.listen(QHostAddress::LocalHost));
  const std::string adresse = "http://127.0.0.1:" + std::to_string(server.serverPort());
  const std::string knopf = "STYLE=\"position:absolute;left:0;width:120px;height:24px;top:";
  const std::string formulare =
      "<FORM METHOD=\"post\" ACTION=\"" + adresse + "/post\"><INPUT TYPE=hidden NAME=q VALUE=x>"
      "<INPUT TYPE=submit VALUE=post " + knopf + "0\"></FORM>"
      "<FORM METHOD=\"get\" ACTION=\"https://pagora.example/find\"><INPUT TYPE=hidden NAME=q VALUE=y>"
      "<INPUT TYPE=submit VALUE=get " + knopf + "40px\"></FORM>";
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Forms", formulare)}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // Switching to language 1 shows that the note follows the window's current language.
  t.fenster()->menSpracheClick(1);
  t.klicken(10, 10);
  QTRY_COMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.meldungen().first().text,
           QStringLiteral("Dieses Formular kann von hier aus nicht gesendet werden."));
  // The message belongs to the viewer window, not to a stray top-level dialog.
  QCOMPARE(t.meldungen().first().besitzer, t.fenster());
  QVERIFY(!t.meldungen().first().fehlerSymbol);
  // A "get" to a web address still goes to the browser, without the note.
  t.klicken(10, 50);
  QTRY_COMPARE(t.shellAufrufe().size(), 1);
  // A further wait confirms that the get button adds no second note.
  QTest::qWait(300);
  QCOMPARE(t.meldungen().size(), 1);
  QCOMPARE(t.fenster()->windowTitle(), QStringLiteral("Forms"));
  QVERIFY(!server.hasPendingConnections());
  QVERIFY(!server.waitForNewConnection(200));
}

void ViewerDateienTest::bildLinksZeigenDasBild_data() {
  QTest::addColumn<QString>("name");
  // True means the link shows the member in the view; false means it is offered for download
  // instead.
  QTest::addColumn<bool>("gezeigt");  // false: offered for download
  QTest::newRow("GIF") << QStringLiteral("BILD.GIF") << true;
  QTest::newRow("PNG") << QStringLiteral("BILD.PNG") << true;
  // Names in mixed and lower case check that the picture type is recognised regardless of case.
  QTest::newRow("SVG") << QStringLiteral("bild.svg") << true;
  QTest::newRow("WebP") << QStringLiteral("Bild.webp") << true;
  QTest::newRow("an archive") << QStringLiteral("PACK.ZIP") << false;
}

void ViewerDateienTest::bildLinksZeigenDasBild() {
  // A link to a picture shows it in the view, whatever picture type the view can display.
  QFETCH(QString, name);
  QFETCH(bool, gezeigt);
  Lauf lauf({{"", ""}, {"INDEX.HTM", seite("Start", linkAn(0, 0, "?3", "picture"))}, {name.toStdString(), "x"}});
  TestSitzung& t = *lauf.t;
  QVERIFY(t.meldungen().isEmpty());
  // A click that produces neither outcome is repeated, up to ten times, each waiting at most 1.5
  // seconds for the page to change or a download to appear.
  for (int versuch = 0; versuch < 10 && t.fenster()->seite()->url().query() != QStringLiteral("3") &&
                        t.downloads().isEmpty();
       ++versuch) {
    t.klicken(10, 10);
    const auto entschieden = [&] {
      return t.fenster()->seite()->url().query() == QStringLiteral("3") || !t.downloads().isEmpty();
    };
    if (QTest::qWaitFor(entschieden, 1500)) break;
  }
  if (gezeigt) {
    QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("3"));
    QVERIFY(t.downloads().isEmpty());
  } else {
    // Downloads are recorded under lowercase names, and the page stays on query 2.
    QCOMPARE(t.downloads(), QStringList{name.toLower()});
    QCOMPARE(t.fenster()->seite()->url().query(), QStringLiteral("2"));
  }
  QVERIFY(t.meldungen().isEmpty());
}

void ViewerDateienTest::echterSpielerBleibtStillBeiKeinemTon() {
  // The real device (no audio hardware on test machines) with a member that is no audio.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", "<BGSOUND SRC=\"?3\" LOOP=-1>" + linkAn(0, 0, "?4", "next"))},
             {"KEIN.WAV", std::string(5000, 'x')},
             {"NEXT.HTM", seite("Next", "")}},
            {}, [](SitzungsOptionen& o) { o.dateiDienste.klangGeraet = nullptr; });
  TestSitzung& t = *lauf.t;
  // A copy is made even though the member holds no audio.
  QTRY_VERIFY(!t.sitzung().dateiDienste()->klang().KlangDatei().isEmpty());
  const QString kopie = t.sitzung().dateiDienste()->klang().KlangDatei();
  // The real player gets a second to fail, and a failure must not produce a message.
  QTest::qWait(1000);
  QVERIFY(t.meldungen().isEmpty());
  t.klicken(10, 10);
  QVERIFY(t.warteAufSeite(QStringLiteral("4")));
  // Leaving the page must remove the copy even after a failed play.
  QTRY_VERIFY(!QFileInfo::exists(kopie));
  QVERIFY(!t.sitzung().endet());
}

// A WAV file of `dauerMs` milliseconds of silence (8 kHz, mono, 8 bit).
std::string stilleWav(int dauerMs) {
  // One byte per sample at 8000 samples per second gives 8 bytes per millisecond, so 1000 ms is
  // 8000 data bytes.
  const std::uint32_t n = static_cast<std::uint32_t>(8 * dauerMs);
  std::string w = "RIFF";
  // WAV header fields are little-endian, so each value is written lowest byte first.
  const auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto le16 = [&](std::uint16_t v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>(v >> 8);
  };
  // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
  // data.
  le32(36 + n);
  w += "WAVEfmt ";
  le32(16);
  le16(1);     // PCM
  le16(1);     // mono
  le32(8000);  // samples per second
  le32(8000);  // bytes per second
  le16(1);     // block size
  le16(8);     // bits per sample
  w += "data";
  le32(n);
  // For 8-bit PCM the value 128 is the midpoint, so the samples are silence.
  w += std::string(n, static_cast<char>(128));
  return w;
}

void ViewerDateienTest::echterSpielerSpieltZweimalUndRaeumtAuf() {
  // The real device reports the end of each play even without audio hardware: two plays, then
  // the copy goes. A second of sound, so that a loaded machine still sees the copy before both
  // plays are over.
  Lauf lauf({{"", ""},
             {"INDEX.HTM", seite("Start", "<BGSOUND SRC=\"?3\" LOOP=2>")},
             {"STILLE.WAV", stilleWav(1000)}},
            {}, [](SitzungsOptionen& o) { o.dateiDienste.klangGeraet = nullptr; });
  TestSitzung& t = *lauf.t;
  // The test watches the player's state directly rather than a command log.
  KlangSteuerung& klang = t.sitzung().dateiDienste()->klang();
  QTRY_VERIFY(!klang.KlangDatei().isEmpty());
  const QString kopie = klang.KlangDatei();
  // The repeat counter falls to zero as the two plays end; fifteen seconds allows for a slow
  // machine.
  QTRY_COMPARE_WITH_TIMEOUT(klang.KlangWiederholungen(), 0, 15000);
  // By then the copy may already be gone, but only together with its recorded name.
  QVERIFY(QFileInfo::exists(kopie) || klang.KlangDatei().isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(klang.KlangDatei().isEmpty(), 15000);
  QVERIFY(!QFileInfo::exists(kopie));
  QVERIFY(klang.KlangQuelle().isEmpty());
  QVERIFY(t.meldungen().isEmpty());
}

void ViewerDateienTest::verknuepfungNurVomBlossenViewer() {
  // The association goes into the test's own XDG folders, never the user's.
  QTemporaryDir xdg;
  const QByteArray altDaten = qgetenv("XDG_DATA_HOME");
  const QByteArray altConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_DATA_HOME", xdg.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
  int pruefungen = 0;
  const auto anpassen = [&](const QString& programm) {
    // programm is captured by value, since the adjuster is called later, after the caller's
    // argument has gone.
    return [&, programm](SitzungsOptionen& o) {
      o.assoziationPruefen = [&, programm] {
        ++pruefungen;
        // The user's locations follow the redirected XDG variables, and the database refresh is
        // replaced by a no-op so no outside tool runs.
        VerknuepfungsOrte orte = VerknuepfungsOrte::desBenutzers();
        orte.mimeDatenbankAktualisieren = [](const QString&) {};
        orte.systemDatenOrdner.clear();  // nothing installed: the test's folders only
        // Each call is counted, so the test can tell whether the session ever asked for the
        // association.
        AssoziationPruefen(DateiArt::Container, programm, QStringLiteral("Pagorun"), orte);
      };
    };
  };
  const std::vector<TestMitglied> site{{"", ""}, {"INDEX.HTM", seite("Start", "x")}};
  {
    TestOrdner ordner;
    const auto pgx = ordner.pfad("site.pgx");
    containerSchreiben(pgx, site, testKopf());
    TestSitzung t(ordner.programmDatei(), anpassen(ordner.programmDatei()));
    t.starten({QString::fromStdString(pgx.string())});
    QVERIFY(t.fenster()->isVisible());
    QCOMPARE(pruefungen, 1);
    QFile desktop(xdg.filePath(QStringLiteral("data/applications/pagorun.desktop")));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    // The written desktop entry starts the viewer program given to the check, with the opened file
    // as its argument.
    QVERIFY(desktop.readAll().contains(("Exec=\"" + ordner.programmDatei() + "\" %f").toUtf8()));
    QVERIFY(QFile::exists(xdg.filePath(QStringLiteral("config/mimeapps.list"))));
  }
  {
    // An executable output shows its own container and never asks.
    TestOrdner ordner;
    const auto ausgabe = ordner.pfad("tour");
    // Passing the program file makes the output an executable carrying its own container.
    containerSchreiben(ausgabe, site, testKopf(), ordner.programmDatei().toStdString());
    const QString programm = QString::fromStdString(ausgabe.string());
    TestSitzung t(programm, anpassen(programm));
    // No arguments: the executable shows the container it carries.
    t.starten({});
    QVERIFY(t.fenster()->isVisible());
    // Still one: the executable output never ran the check.
    QCOMPARE(pruefungen, 1);
  }
  qputenv("XDG_DATA_HOME", altDaten);
  qputenv("XDG_CONFIG_HOME", altConfig);
  if (altDaten.isEmpty()) qunsetenv("XDG_DATA_HOME");
  if (altConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
}

void ViewerDateienTest::signalRaeumtDenOrdnerAuf_data() {
  QTest::addColumn<int>("signal");
  // Each row sends a different termination signal, and all must end with the same clean-up.
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGINT") << SIGINT;
  QTest::newRow("SIGHUP") << SIGHUP;
}

void ViewerDateienTest::signalRaeumtDenOrdnerAuf() {
  // A real viewer (an executable output) whose page left a copy in its private folder, ended by
  // the system: the folder goes with it, and a folder a killed run left behind goes at the next
  // start.
  QFETCH(int, signal);
  TestOrdner ordner;
  const auto ausgabe = ordner.pfad("tour");
  containerSchreiben(ausgabe,
                     {{"", ""}, {"INDEX.HTM", seite("Start", "<BGSOUND SRC=\"?3\" LOOP=-1>")},
                      {"KEIN.WAV", std::string(5000, 'x')}},
                     testKopf(), PAGORUN_PROGRAMM);
  QTemporaryDir tmp;
  // A folder named like a private folder and holding a lock file stands for one a killed run left
  // behind.
  const QString alt = tmp.filePath(QStringLiteral("pagorun-Left01"));
  QVERIFY(QDir().mkpath(alt));
  QFile sperre(alt + QStringLiteral("/.lock"));
  QVERIFY(sperre.open(QIODevice::WriteOnly));
  sperre.close();

  QProcess prozess;
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  // TMPDIR points the viewer's private folders into tmp, where the test can find them.
  umgebung.insert(QStringLiteral("TMPDIR"), tmp.path());
  prozess.setProcessEnvironment(umgebung);
  prozess.setProcessChannelMode(QProcess::MergedChannels);
  prozess.start(QString::fromStdString(ausgabe.string()), {});
  QVERIFY(prozess.waitForStarted());
  // Collects the wav copies in every pagorun-* folder under tmp, so exactly one means the viewer
  // is running and has made its copy.
  const auto kopien = [&] {
    QStringList gefunden;
    for (const QString& o : QDir(tmp.path()).entryList({QStringLiteral("pagorun-*")}, QDir::Dirs)) {
      for (const QString& d : QDir(tmp.filePath(o)).entryList({QStringLiteral("*.wav")}, QDir::Files)) {
        gefunden << tmp.filePath(o) + u'/' + d;
      }
    }
    return gefunden;
  };
  // If no copy appears within a minute, the viewer is killed and its output and the folder listing
  // go into the failure message.
  if (!QTest::qWaitFor([&] { return kopien().size() == 1; }, 60000)) {
    ::kill(static_cast<pid_t>(prozess.processId()), SIGKILL);
    prozess.waitForFinished(5000);
    QFAIL(qPrintable(QStringLiteral("no copy in %1 (%2); the viewer said: %3")
                         .arg(tmp.path(), QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden).join(u' '),
                              QString::fromLocal8Bit(prozess.readAll()))));
  }
  // By the time the copy exists, the leftover folder from a killed run is gone.
  QVERIFY(!QFileInfo::exists(alt));
  const QString folder = QFileInfo(kopien().constFirst()).absolutePath();
  // The signal comes from outside the viewer, as the system would send it.
  QVERIFY(::kill(static_cast<pid_t>(prozess.processId()), signal) == 0);
  QVERIFY(prozess.waitForFinished(30000));
  QCOMPARE(prozess.exitStatus(), QProcess::NormalExit);
  // A normal exit with code 128 plus the signal shows the viewer handled the signal and exited
  // itself; SIGTERM (15) gives 143.
  QCOMPARE(prozess.exitCode(), 128 + signal);
  QVERIFY(!QFileInfo::exists(folder));
}

// The macro supplies the test program's main function for this class.
PAGORA_VIEWER_TEST_MAIN(ViewerDateienTest)
#include "viewer_dateien_test.moc"

// The build progress window: the question before replacing an output, the build on a worker
// thread, Cancel, the finish state, Execute, and the file list.
#include "frm_erstellen.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSettings>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "ausserhalb.h"
#include "berichte.h"
#include "header.h"
#include "frm_datei_liste.h"
#include "pfade.h"
#include "web_ausgabe.h"
#include "systemfehler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include "zugang.h"

namespace pagora {

namespace {

// Each kText number is an entry of the editor's text table, read through text(); kFortschrittMs is
// instead the interval in milliseconds at which the timer refreshes the progress panels.
constexpr int kTextErstellen = 31;
constexpr int kTextAbbruch = 25;
constexpr int kTextAktuelleDatei = 27;
constexpr int kTextAusfuehren = 29;
constexpr int kTextAusgabedatei = 30;
constexpr int kTextDateiNichtGefunden = 47;
constexpr int kTextAusgabeFehlt = 53;
constexpr int kTextAusgabeWeg = 167;
constexpr int kTextDateiFehlt = 56;
constexpr int kTextFuerPgxNoetig = 60;
constexpr int kTextGroesse = 78;
constexpr int kTextWindowsStandard = 139;
constexpr int kFortschrittMs = 50;
constexpr int kTextBerichtKopieren = 203;
constexpr int kTextBerichtSpeichern = 204;
constexpr int kTextOrdnerOeffnen = 205;
constexpr int kTextTextdateien = 206;
constexpr int kTextBerichtNichtGespeichert = 207;
// closeEvent writes the window geometry under this key and geometrieLaden reads it back.
const char* const kGeometrieSchluessel = "Erstellen/Geometrie";

// A fresh settings object on each call; the fixed organisation and application names make every
// read and write here use the same store.
QSettings einstellungen() { return QSettings(QStringLiteral("Korvel"), QStringLiteral("Pagora")); }

// Writes `text` to `pfad` (created or replaced); 0 or the errno of the step that failed.
int textSchreiben(const QString& pfad, const QByteArray& text) {
  // O_TRUNC replaces an existing file's content and O_CREAT makes a missing one with mode 0644,
  // reduced by the umask; O_CLOEXEC keeps the descriptor out of programs started later.
  const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  qsizetype geschrieben = 0;
  int err = 0;
  // Loops because write may take fewer bytes than offered; EINTR retries the same rest, and any
  // other error stops and is kept. Empty text skips the loop and leaves an empty file.
  while (geschrieben < text.size()) {
    const ssize_t n = ::write(fd, text.constData() + geschrieben, static_cast<size_t>(text.size() - geschrieben));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    geschrieben += n;
  }
  // A close failure is reported only when no write failed before it, so the first failing step's
  // errno is the one returned.
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// A sunken framed label for one value; plain text format shows a path containing markup characters
// literally.
QLabel* panel(QWidget* eltern, const char* name) {
  auto* p = new QLabel(eltern);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->setFrameShadow(QFrame::Sunken);
  p->setMinimumWidth(360);
  p->setTextFormat(Qt::PlainText);
  return p;
}

}  // namespace

// Only prepares the window: the build starts in AusgabeErstellen. The two helper paths come from
// the program folder, every button but Cancel starts hidden until a successful build, and
// WA_DeleteOnClose makes the window delete itself once closed.
TfrmErstellen::TfrmErstellen(const OffenesProjekt& projekt, int sprachIndex, EditorDienste dienste,
                             QString programmOrdner, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_projekt(projekt), m_sprachIndex(sprachIndex), m_dienste(std::move(dienste)),
      m_programmOrdner(std::move(programmOrdner)) {
  m_umfeld.pagorun = stdPfad(m_programmOrdner + QStringLiteral("/pagorun-front"));
  m_umfeld.portabel = stdPfad(m_programmOrdner + QStringLiteral("/pagorun-portable"));
  setObjectName(QStringLiteral("frmErstellen"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(text(kTextErstellen) + QStringLiteral("..."));

  auto* raster = new QGridLayout;
  auto* lblAusgabedatei = new QLabel(text(kTextAusgabedatei) + u':', this);
  lblAusgabedatei->setObjectName(QStringLiteral("lblAusgabedatei"));
  m_lblAusgabedatei = lblAusgabedatei;
  auto* lblAktuelleDatei = new QLabel(text(kTextAktuelleDatei), this);
  lblAktuelleDatei->setObjectName(QStringLiteral("lblAktuelleDatei"));
  auto* lblGroesse = new QLabel(text(kTextGroesse), this);
  lblGroesse->setObjectName(QStringLiteral("lblGroesse"));
  m_lblGroesse = lblGroesse;
  m_pnlAusgabedatei = panel(this, "pnlAusgabedatei");
  m_pnlAktuelleDatei = panel(this, "pnlAktuelleDatei");
  m_pnlGroesse = panel(this, "pnlGroesse");
  raster->addWidget(lblAusgabedatei, 0, 0);
  raster->addWidget(m_pnlAusgabedatei, 0, 1);
  raster->addWidget(lblAktuelleDatei, 1, 0);
  raster->addWidget(m_pnlAktuelleDatei, 1, 1);
  raster->addWidget(lblGroesse, 2, 0);
  raster->addWidget(m_pnlGroesse, 2, 1);
  raster->setColumnStretch(1, 1);
  m_pbFortschritt = new QProgressBar(this);
  m_pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
  m_pbFortschritt->setTextVisible(false);
  // A range of 0 to 1 at 0 draws an empty bar; AusgabeErstellen switches to 0 to 0, the busy
  // indicator, and a successful build shows 1 of 1, a full bar.
  m_pbFortschritt->setRange(0, 1);
  m_pbFortschritt->setValue(0);
  raster->addWidget(m_pbFortschritt, 3, 0, 1, 2);

  m_sbAbbruch = new QPushButton(text(kTextAbbruch), this);
  m_sbAbbruch->setObjectName(QStringLiteral("sbAbbruch"));
  m_sbAusfuehren = new QPushButton(text(kTextAusfuehren), this);
  m_sbAusfuehren->setObjectName(QStringLiteral("sbAusfuehren"));
  m_sbFertig = new QPushButton(text(kTextFertig), this);
  m_sbFertig->setObjectName(QStringLiteral("sbFertig"));
  m_sbBerichtKopieren = new QPushButton(text(kTextBerichtKopieren), this);
  m_sbBerichtKopieren->setObjectName(QStringLiteral("sbBerichtKopieren"));
  m_sbBerichtSpeichern = new QPushButton(text(kTextBerichtSpeichern), this);
  m_sbBerichtSpeichern->setObjectName(QStringLiteral("sbBerichtSpeichern"));
  m_sbOrdnerOeffnen = new QPushButton(text(kTextOrdnerOeffnen), this);
  m_sbOrdnerOeffnen->setObjectName(QStringLiteral("sbOrdnerOeffnen"));
  m_sbAusfuehren->hide();
  m_sbFertig->hide();
  for (QPushButton* k : {m_sbBerichtKopieren, m_sbBerichtSpeichern, m_sbOrdnerOeffnen}) k->hide();
  // Return presses the focused button, as Space does.
  for (QPushButton* k : {m_sbAbbruch, m_sbAusfuehren, m_sbFertig, m_sbBerichtKopieren, m_sbBerichtSpeichern,
                         m_sbOrdnerOeffnen}) {
    k->setAutoDefault(true);
  }
  // A screen reader hears that the build has finished; the panel beside it shows it.
  m_ansage = new QLabel(this);
  m_ansage->setObjectName(QStringLiteral("ansage"));
  // Zero size and hidden: the label exists only to carry the finish text to a screen reader
  // through ansagen.
  m_ansage->setFixedSize(0, 0);
  m_ansage->hide();
  ansageMarkieren(m_ansage);
  connect(m_sbAbbruch, &QPushButton::clicked, this, &TfrmErstellen::sbAbbruchClick);
  connect(m_sbAusfuehren, &QPushButton::clicked, this, &TfrmErstellen::sbAusfuehrenClick);
  connect(m_sbFertig, &QPushButton::clicked, this, &TfrmErstellen::sbFertigClick);
  connect(m_sbBerichtKopieren, &QPushButton::clicked, this, &TfrmErstellen::berichtKopieren);
  connect(m_sbBerichtSpeichern, &QPushButton::clicked, this, &TfrmErstellen::berichtSpeichern);
  connect(m_sbOrdnerOeffnen, &QPushButton::clicked, this, &TfrmErstellen::ausgabeOrdnerOeffnen);
  // The window opens with the focus on Cancel, drawn as keyboard focus so that it shows.
  m_sbAbbruch->setFocus();
  tastaturFokusZeigen(this);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(m_sbBerichtKopieren);
  knoepfe->addWidget(m_sbBerichtSpeichern);
  knoepfe->addWidget(m_sbOrdnerOeffnen);
  knoepfe->addStretch(1);
  knoepfe->addWidget(m_sbAusfuehren);
  knoepfe->addWidget(m_sbAbbruch);
  knoepfe->addWidget(m_sbFertig);

  m_memAusserhalb = new QPlainTextEdit(this);
  m_memAusserhalb->setObjectName(QStringLiteral("memAusserhalb"));
  m_memAusserhalb->setReadOnly(true);
  // Long paths wrap: the window keeps its width and nothing needs scrolling sideways.
  m_memAusserhalb->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_memAusserhalb->setMinimumHeight(120);
  m_memAusserhalb->hide();

  // The window can be resized: the report takes what room there is.
  auto* aussen = new QVBoxLayout(this);
  aussen->addLayout(raster);
  aussen->addWidget(m_memAusserhalb, 1);
  aussen->addStretch(0);
  aussen->addLayout(knoepfe);

  // Shows the size text for zero bytes until the first progress refresh.
  m_pnlGroesse->setText(QString::fromStdString(groesseText(0)));
  // Polls the worker's shared state on the window's thread instead of having the worker post each
  // file, so the display costs at most one update per interval however fast files pass.
  m_anzeige = new QTimer(this);
  m_anzeige->setInterval(kFortschrittMs);
  connect(m_anzeige, &QTimer::timeout, this, &TfrmErstellen::fortschrittZeigen);
}

// The worker's lambdas use this window, so the thread must have ended before the members go;
// m_thread may already be null, which delete accepts.
TfrmErstellen::~TfrmErstellen() {
  abbrechenUndWarten();
  delete m_thread;
}

QString TfrmErstellen::text(int nummer) const { return editorQText(nummer, m_sprachIndex); }

// Without a message service the box is simply not shown.
void TfrmErstellen::meldung(const EditorMeldungsBox& box) {
  if (m_dienste.meldung) m_dienste.meldung(this, box);
}

// An existing output is replaced only after Yes; No, closing the box, or a missing message service
// (taken as No) closes the window without building.
void TfrmErstellen::AusgabeErstellen() {
  const TProjektOptionen& p = m_projekt.Projekt;
  const QString ausgabe = qPfad(p.Ausgabedatei);
  // Paths keep their real case: on this file system a lower-cased path names another file.
  m_pnlAusgabedatei->setText(ausgabe);
  if (QFileInfo::exists(ausgabe)) {
    EditorMeldung frage;
    frage.text = kTextUeberschreiben;
    frage.symbol = MeldungSymbol::Frage;
    frage.argumente = {std::string(getrimmt(p.Ausgabedatei))};
    EditorMeldungsBox box = editorMeldungsBox(frage, m_sprachIndex);
    // Overrides the buttons editorMeldungsBox chose, so the question always offers Yes and No
    // only.
    box.knoepfe = QMessageBox::Yes | QMessageBox::No;
    const auto antwort = m_dienste.meldung ? m_dienste.meldung(this, box) : QMessageBox::No;
    if (antwort != QMessageBox::Yes) {
      close();
      return;
    }
  }
  ErstellenEinstellungen einstellungen;
  einstellungen.pagorun = m_umfeld.pagorun;
  einstellungen.weitereEingaben = m_umfeld.weitereEingaben;
  einstellungen.portabel = m_umfeld.portabel;
  einstellungen.sprachIndex = m_sprachIndex;

  // The settings are captured by value, so the worker never reads m_umfeld. The progress callback
  // runs on the worker and writes under m_stand; an empty file name keeps the last one shown. The
  // result moves into a queued call, so m_ergebnis is set and buildBeendet runs on the window's
  // thread.
  m_thread = QThread::create([this, einstellungen] {
    ErstellenErgebnis ergebnis = pagora::AusgabeErstellen(
        m_projekt, m_abbruch,
        [this](const std::string& datei, std::uint64_t groesse) {
          const std::lock_guard<std::mutex> sperre(m_stand);
          if (!datei.empty()) m_aktuelleDatei = datei;
          m_groesseBytes = groesse;
        },
        einstellungen);
    QMetaObject::invokeMethod(
        this, [this, ergebnis = std::move(ergebnis)]() mutable {
          m_ergebnis = std::move(ergebnis);
          buildBeendet();
        },
        Qt::QueuedConnection);
  });
  // Busy indicator and timer go first, so the display is already running when the worker starts.
  m_pbFortschritt->setRange(0, 0);
  m_anzeige->start();
  m_thread->start();
}

// Copies the shared values under the lock and updates the widgets after releasing it, so the
// worker never waits on drawing.
void TfrmErstellen::fortschrittZeigen() {
  std::string datei;
  std::uint64_t groesse = 0;
  {
    const std::lock_guard<std::mutex> sperre(m_stand);
    datei = m_aktuelleDatei;
    groesse = m_groesseBytes;
  }
  m_pnlAktuelleDatei->setText(qPfad(datei));
  m_pnlGroesse->setText(QString::fromStdString(groesseText(groesse)));
}

// The worker has posted this call as its last step, so wait returns promptly. beendet is emitted
// in every case, even after the window was closed or without a result; only then does the window
// stop.
void TfrmErstellen::buildBeendet() {
  if (m_thread != nullptr) {
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
  }
  m_anzeige->stop();
  emit beendet();
  if (m_geschlossen || !m_ergebnis) return;
  const ErstellenErgebnis& e = *m_ergebnis;
  const QString programm = QCoreApplication::applicationFilePath();
  switch (e.status) {
    // One last refresh, then the result's final size replaces the polled one and the finish text
    // replaces the file name and is announced. Cancel gives way to Execute, Done and the report
    // buttons, and the focus goes to Done.
    case ErstellenStatus::Fertig: {
      fortschrittZeigen();
      m_pnlGroesse->setText(QString::fromStdString(groesseText(e.groesseBytes)));
      m_pnlAktuelleDatei->setText(QString::fromStdString(fertigText(editorTextLookup(m_sprachIndex))));
      ansagen(m_ansage, m_pnlAktuelleDatei->text());
      ausserhalbZeigen(e);
      m_pbFortschritt->setRange(0, 1);
      m_pbFortschritt->setValue(1);
      m_sbAbbruch->setEnabled(false);
      m_sbAbbruch->hide();
      m_sbAusfuehren->show();
      m_sbFertig->show();
      for (QPushButton* k : {m_sbBerichtKopieren, m_sbBerichtSpeichern, m_sbOrdnerOeffnen}) k->show();
      m_sbFertig->setFocus();
      return;
    }
    // A cancelled build closes the window without a message.
    case ErstellenStatus::Abgebrochen:
      close();
      return;
    // The report is shown before closing; the running program's path goes into its text.
    case ErstellenStatus::AusgabeFehler: {
      const Bericht b = AusgabeFehlerBericht(m_sprachIndex, stdPfad(programm), e);
      meldung({qPfad(b.titel), qPfad(b.text), QMessageBox::Critical, QMessageBox::Ok});
      close();
      return;
    }
    case ErstellenStatus::Fehler: {
      // The build worked on a copy of the project: the editor and its unsaved changes stay.
      const Bericht b = FehlerBericht(m_sprachIndex, stdPfad(programm), e.meldung, e.typName, e.ort);
      meldung({qPfad(b.titel), qPfad(b.text), QMessageBox::Critical, QMessageBox::Ok});
      close();
      return;
    }
  }
}

// The second entry of the file list gives the site folder; with fewer than two entries it is
// empty. When there are no lines the report box stays hidden.
void TfrmErstellen::ausserhalbZeigen(const ErstellenErgebnis& e) {
  const std::string siteOrdner = e.DateiListe.size() > 1 ? ordnerVon(e.DateiListe[1]) : std::string();
  const std::vector<std::string> zeilen =
      ausserhalbZeilen(e.outside, siteOrdner, kAusserhalbVerweise, ausserhalbTexteEditor(m_sprachIndex));
  if (zeilen.empty()) return;
  QStringList text;
  for (const std::string& zeile : zeilen) text << QString::fromStdString(zeile);
  m_memAusserhalb->setPlainText(text.join(u'\n'));
  m_memAusserhalb->show();
}

// Only raises the flag and disables the button; the window closes later, when buildBeendet
// receives the Abgebrochen result.
void TfrmErstellen::sbAbbruchClick() {
  // The build notices it at its next check point and ends without an output.
  m_abbruch = true;
  m_sbAbbruch->setEnabled(false);
}

void TfrmErstellen::sbFertigClick() { close(); }

// Used by the destructor and closeEvent; with no thread running it just sets the flag and returns.
void TfrmErstellen::abbrechenUndWarten() {
  m_abbruch = true;
  if (m_thread != nullptr) m_thread->wait();
}

// Web outputs go to xdg-open, a PGX container to the viewer in the program folder, and any other
// output is started as a program itself. The viewer is checked before the output, so a missing
// viewer is reported even when the output is gone as well.
void TfrmErstellen::sbAusfuehrenClick() {
  QString ausgabe = qPfad(std::string(getrimmt(m_projekt.Projekt.Ausgabedatei)));
  // A web output opens in the desktop's web browser: a folder at its index page.
  if (webAusgabe(m_projekt.Projekt.AusgabedateiArt)) {
    // For example an output "/home/u/site" of the web-folder kind opens "/home/u/site/index.html";
    // a single web file opens as it is.
    if (m_projekt.Projekt.AusgabedateiArt == std::string(1, kAusgabeWebOrdner)) ausgabe += QStringLiteral("/index.html");
    if (!QFileInfo(ausgabe).isFile()) {
      EditorMeldung m;
      m.text = kTextAusgabeWeg;
      m.argumente = {stdPfad(ausgabe)};
      meldung({text(kTextDateiNichtGefunden), QString::fromStdString(meldungText(m, m_sprachIndex)),
               QMessageBox::Critical, QMessageBox::Ok});
      return;
    }
    if (m_dienste.starten) m_dienste.starten(QStringLiteral("xdg-open"), {ausgabe});
    return;
  }
  // The suffix is compared in capitals, so "Demo.pgx" and "Demo.PGX" both count as containers.
  const bool container = QFileInfo(ausgabe).suffix().toUpper() == QStringLiteral("PGX");
  const QString viewer = m_programmOrdner + QStringLiteral("/pagorun");
  if (container && !QFileInfo(viewer).isFile()) {
    EditorMeldung m;
    m.text = kTextDateiFehlt;
    m.argumente = {"pagorun"};
    meldung({text(kTextWindowsStandard),
             QString::fromStdString(meldungText(m, m_sprachIndex)) + QStringLiteral("\n\n") + text(kTextFuerPgxNoetig),
             QMessageBox::Critical, QMessageBox::Ok});
    return;
  }
  if (!QFileInfo(ausgabe).isFile()) {
    // The viewer's container has its own text; an executable output says plainly that the file
    // built a moment ago is gone.
    EditorMeldung m;
    m.text = container ? kTextAusgabeFehlt : kTextAusgabeWeg;
    m.argumente = {stdPfad(ausgabe)};
    meldung({text(kTextDateiNichtGefunden), QString::fromStdString(meldungText(m, m_sprachIndex)),
             QMessageBox::Critical, QMessageBox::Ok});
    return;
  }
  if (!m_dienste.starten) return;
  if (container) {
    m_dienste.starten(viewer, {ausgabe});
  } else {
    m_dienste.starten(ausgabe, {});
  }
}

// Only after a successful build, shown by the visible Done button, and with a non-empty list; the
// list dialog is modal and blocks until it is closed.
void TfrmErstellen::DateiListeZeigen() {
  if (!fertig() || !m_sbFertig->isVisible() || m_ergebnis->DateiListe.empty()) return;
  TfrmDateiListe liste(m_sprachIndex, this);
  liste.zeilenSetzen(dateiListeZeilen(m_ergebnis->DateiListe));
  liste.exec();
}

// False when nothing was saved or the saved data could not be restored, leaving the caller to
// choose a size.
bool TfrmErstellen::geometrieLaden() {
  const QByteArray geometrie = einstellungen().value(QLatin1String(kGeometrieSchluessel)).toByteArray();
  return !geometrie.isEmpty() && restoreGeometry(geometrie);
}

// Output path line, size line, the finish text, then a blank line and the outside report when
// there is one; the text always ends with a newline.
QString TfrmErstellen::berichtText() const {
  QStringList zeilen;
  zeilen << m_lblAusgabedatei->text() + u' ' + m_pnlAusgabedatei->text();
  zeilen << m_lblGroesse->text() + u' ' + m_pnlGroesse->text();
  zeilen << m_pnlAktuelleDatei->text();
  if (!m_memAusserhalb->toPlainText().isEmpty()) zeilen << QString() << m_memAusserhalb->toPlainText();
  return zeilen.join(u'\n') + u'\n';
}

void TfrmErstellen::berichtKopieren() {
  if (!fertig()) return;
  QGuiApplication::clipboard()->setText(berichtText());
}

// Suggests the output's name with ".txt" beside it, e.g. "/home/u/Demo.pgx" gives
// "/home/u/Demo.txt"; the caption drops the button's "...". The chosen path is trimmed, and an
// empty one means cancelled. A failed write reports the path with the system's text for the errno.
void TfrmErstellen::berichtSpeichern() {
  if (!fertig() || !m_dienste.dateiWaehlen) return;
  DateiDialog dialog;
  dialog.art = DateiDialog::Art::Speichern;
  // Copies the text first because remove changes the string it is called on.
  dialog.titel = QString(text(kTextBerichtSpeichern)).remove(QStringLiteral("..."));
  const QFileInfo ausgabe(m_pnlAusgabedatei->text());
  dialog.vorgabe = ausgabe.absolutePath() + u'/' + ausgabe.completeBaseName() + QStringLiteral(".txt");
  dialog.filter = text(kTextTextdateien) + QStringLiteral(" (*.txt)");
  const QString ziel = m_dienste.dateiWaehlen(this, dialog).trimmed();
  if (ziel.isEmpty()) return;
  if (const int err = textSchreiben(ziel, berichtText().toUtf8()); err != 0) {
    EditorMeldung m;
    m.text = kTextBerichtNichtGespeichert;
    m.symbol = MeldungSymbol::Fehler;
    m.argumente = {stdPfad(ziel), systemFehlerText(err, m_sprachIndex)};
    meldung(editorMeldungsBox(m, m_sprachIndex));
  }
}

// Opens the folder that holds the output, taken from the path in the output panel.
void TfrmErstellen::ausgabeOrdnerOeffnen() {
  if (!fertig() || !m_dienste.oeffnen) return;
  m_dienste.oeffnen(QUrl::fromLocalFile(QFileInfo(m_pnlAusgabedatei->text()).absolutePath()));
}

void TfrmErstellen::keyPressEvent(QKeyEvent* event) {
  // The test only requires Control among the modifiers, so Ctrl+Shift+L also shows the list; every
  // other key besides Esc goes to the base class.
  if (event->key() == Qt::Key_L && (event->modifiers() & Qt::ControlModifier)) {
    DateiListeZeigen();
    return;
  }
  // Esc closes a finished build's window; while the build runs only Cancel stops it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Esc is consumed even while the build runs, so it never reaches the base class.
    if (m_sbFertig->isVisible()) close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// m_geschlossen makes the geometry save and the geschlossen signal happen once per window, however
// often close is called, and tells buildBeendet to leave a closed window alone. Geometry is stored
// only while the window is still visible.
void TfrmErstellen::closeEvent(QCloseEvent* event) {
  // Closing while the build runs stops it first: nothing unfinished stays behind.
  abbrechenUndWarten();
  if (!m_geschlossen) {
    if (isVisible()) {
      QSettings s = einstellungen();
      s.setValue(QLatin1String(kGeometrieSchluessel), saveGeometry());
    }
    m_geschlossen = true;
    emit geschlossen();
  }
  event->accept();
}

}  // namespace pagora

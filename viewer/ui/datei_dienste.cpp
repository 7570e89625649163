// Background sounds, downloads and form submissions of one run.
#include "datei_dienste.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "datei_schreiben.h"
#include "failure.h"
#include "frm_download.h"
#include "klang_spieler.h"
#include "link_regeln.h"
#include "meldungen.h"
#include "mitglied_speicher.h"
#include "offene_kopien.h"
#include "sprache.h"
#include "temp_speichern.h"

namespace pagora {

namespace {

// The file part of a member name: the window shows the whole name, files take only this.
QString dateiTeil(const QString& name) {
  return QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

// Streams member n as the viewer's downloads do: in bounded memory, checked at the end.
DateiFueller mitgliedFueller(const MitgliedSpeicher& speicher, std::size_t n) {
  return [&speicher, n](const std::function<bool(std::string_view)>& schreiben) {
    return speicher.DateiStreamen(n, schreiben);
  };
}

}  // namespace

QString SpeicherOrt::vorschlag(const QString& name) const {
  QString ordner = m_ordner;
  if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
    // Asked each time: the desktop's choice (user-dirs.dirs) may change while the viewer runs.
    ordner = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A folder that does not exist would leave the dialog in the current folder, which is the
    // container's: browsers make the Downloads folder, and so does the viewer.
    if (ordner.isEmpty() || !QDir().mkpath(ordner)) ordner = QDir::homePath();
  }
  return QDir(ordner).filePath(name);
}

void SpeicherOrt::gewaehlt(const QString& pfad) {
  const QString ordner = QFileInfo(pfad).absolutePath();
  if (!ordner.isEmpty()) m_ordner = ordner;
}

void mitgliedSpeichernUnter(const MitgliedSpeicher& speicher, std::size_t n, const QString& name,
                            SpeicherOrt& ort, const SpeichernDialog& dialog, const Sprache& sprache,
                            Meldungen& meldungen, QWidget* besitzer) {
  const QString ziel = dialog(besitzer, ort.vorschlag(name));
  if (ziel.isEmpty() || meldungen.endet()) return;
  ort.gewaehlt(ziel);
  if (!dateiSchreiben(ziel, mitgliedFueller(speicher, n))) meldungen.ausrufWarnung(sprache.text(48), besitzer);
}

QString speichernDialogZeigen(QWidget* besitzer, const QString& vorschlag) {
  QFileDialog dialog(besitzer);
  dialog.setObjectName(QStringLiteral("dlgSave"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Folder and name as a full path: a bare name would be taken relative to the current folder.
  dialog.setDirectory(QFileInfo(vorschlag).absolutePath());
  dialog.selectFile(vorschlag);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

DateiDienste::DateiDienste(const MitgliedSpeicher& speicher, const Sprache& sprache,
                           Meldungen& meldungen, ShellOeffner shell, OffeneKopien& offeneKopien,
                           SpeicherOrt& speicherOrt, DateiDiensteOptionen optionen, QObject* parent)
    : QObject(parent),
      m_speicher(speicher),
      m_sprache(sprache),
      m_meldungen(meldungen),
      m_shell(std::move(shell)),
      m_offeneKopien(offeneKopien),
      m_speicherOrt(speicherOrt),
      m_optionen(std::move(optionen)),
      m_tempOrdner(m_optionen.tempBasis) {
  auto beiEnde = [this] {
    m_meldungen.bewacht(ViewerLocation::kSoundFertig, [&] { m_klang->abspielEnde(); });
  };
  if (m_optionen.klangGeraet) {
    m_geraet = m_optionen.klangGeraet(beiEnde);
  } else {
    m_geraet = std::make_unique<KlangSpieler>(beiEnde);
  }
  m_klang = std::make_unique<KlangSteuerung>(*m_geraet, m_speicher, m_tempOrdner);
  m_klang->beiZuGross([this](const QString& name) {
    QString text = m_sprache.text(kTextZuGrossZumAbspielen);
    text.replace(QLatin1String("%s"), name.toLower());
    m_meldungen.ausrufWarnung(text, nullptr);
  });
  if (!m_optionen.downloadZeigen) {
    m_optionen.downloadZeigen = [](TfrmDownload& fenster) { return fenster.exec() == QDialog::Accepted; };
  }
  if (!m_optionen.speichernDialog) m_optionen.speichernDialog = speichernDialogZeigen;
}

DateiDienste::~DateiDienste() { aufraeumen(); }

void DateiDienste::seiteBedient(const QUrl& ansicht, const QByteArray& html) {
  const std::vector<HintergrundKlang> klaenge = hintergrundKlaenge(html);
  if (klaenge.empty()) return;
  const QString name = ansicht.adjusted(QUrl::RemoveFragment).toString();
  // Raised after the page's request has been answered, never inside it.
  QTimer::singleShot(0, this, [this, klaenge, name] {
    for (const HintergrundKlang& k : klaenge) {
      m_meldungen.bewacht(ViewerLocation::kSoundAnfrage, [&] {
        m_klang->HTMLSoundRequest(k.quelle, k.loop, false, name);
        if (m_klang->KlangQuelle() == name) m_klangQuelleSrc = k.quelle;
      });
    }
  });
}

void DateiDienste::seiteErsetzt() {
  if (m_klang->KlangQuelle().isEmpty()) return;
  // Every frame of the page goes, the one that holds the sound included.
  m_meldungen.bewacht(ViewerLocation::kSoundAnfrage, [&] {
    m_klang->HTMLSoundRequest(m_klangQuelleSrc, 0, true, m_klang->KlangQuelle());
  });
}

void DateiDienste::herunterladen(int n, const QString& name, QWidget* besitzer) {
  m_meldungen.bewacht(ViewerLocation::kLinkKlick, [&] {
    TfrmDownload fenster(m_sprache, name, besitzer);
    if (!m_optionen.downloadZeigen(fenster)) return;
    if (fenster.rbDateiOeffnen()->isChecked()) {
      oeffnen(n, name, besitzer);
    } else if (fenster.rbDateiSpeichern()->isChecked()) {
      speichern(n, name, besitzer);
    }
  });
}

void DateiDienste::oeffnen(int n, const QString& name, QWidget* besitzer) {
  QString kopie = name;
  const QString ordner = m_tempOrdner.pfad();
  if (ordner.isEmpty() || !TempSpeichern(mitgliedFueller(m_speicher, static_cast<std::size_t>(n)), kopie, ordner)) {
    QString text = m_sprache.text(47);
    text.replace(QLatin1String("%s"), name);
    m_meldungen.ausrufWarnung(text, besitzer);
    return;
  }
  m_offeneKopien.hinzufuegen(kopie);
  // A copy that would run as a program is shown in its folder instead of being started.
  const QUrl ziel = sichereShellUrl(QUrl::fromLocalFile(kopie));
  if (!m_shell(ziel)) {
    // No program takes it: the reader gets the folder holding the copy to choose one.
    m_shell(QUrl::fromLocalFile(QFileInfo(kopie).absolutePath()));
  }
}

void DateiDienste::speichern(int n, const QString& name, QWidget* besitzer) {
  mitgliedSpeichernUnter(m_speicher, static_cast<std::size_t>(n), dateiTeil(name), m_speicherOrt,
                         m_optionen.speichernDialog, m_sprache, m_meldungen, besitzer);
}

void DateiDienste::formularGesendet(const QUrl& adresse) {
  if (!formularAnBrowser(adresse, m_speicher.kopf())) return;
  m_shell(adresse);
}

void DateiDienste::formularAbgelehnt(QWidget* besitzer) {
  m_meldungen.ausrufWarnung(m_sprache.text(kTextFormularNichtGesendet), besitzer);
}

void DateiDienste::aufraeumen() noexcept {
  try {
    m_klang->KlangStoppen();
  } catch (...) {
    // The end goes on; a copy that stays goes with the folder below.
  }
  m_offeneKopien.alleLoeschen();
  m_tempOrdner.entfernen();
}

}  // namespace pagora

// The main window's printing, page search, clipboard, context menu, save image and About.
#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QBuffer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QWebEngineView>

#include "datei_dienste.h"
#include "drucken.h"
#include "frm_info.h"
#include "frm_viewer.h"
#include "link_regeln.h"
#include "meldungen.h"
#include "mitglied_speicher.h"
#include "seiten_anfrage.h"
#include "seiten_suche.h"
#include "sprach_datum.h"
#include "sprache.h"

namespace pagora {

namespace {

// Indices into m_sprache's texts, read when a print starts.
constexpr int kTextDruckVorbereiten = 73;
constexpr int kTextSeiteVon = 84;

// The member number of a source "?N" (anchor allowed), or 0.
std::size_t mitgliedAusQuelle(const QString& quelle) {
  // Only a source that starts with '?' names a member. For example, "?12#top" loses its anchor and
  // gives 12, while "?x" fails to parse and gives 0, which callers treat as no member.
  if (!quelle.startsWith(QLatin1Char('?'))) return 0;
  QString zahl = quelle.mid(1);
  const qsizetype anker = zahl.indexOf(QLatin1Char('#'));
  if (anker >= 0) zahl.truncate(anker);
  bool ok = false;
  const qulonglong n = zahl.trimmed().toULongLong(&ok);
  return ok ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

void TfrmViewer::bearbeitenVerbinden() {
  m_dateiSpeichernDialog = speichernDialogZeigen;
  connect(this, &TfrmViewer::druckenAngefordert, this, [this] { sbDruckenClick(); });
  connect(this, &TfrmViewer::textsucheAngefordert, this, [this] { menTextsuchenClick(); });
  connect(this, &TfrmViewer::ueberAngefordert, this, [this] { menUeberClick(); });
  connect(m_popLinkKopieren, &QAction::triggered, this, [this] { popLinkKopierenClick(); });
  connect(m_popBildSpeichernUnter, &QAction::triggered, this, [this] { popBildSpeichernUnterClick(); });
}

// Nothing happens while the program ends, while a print is still running, or when the
// configuration turns printing off. The printer is made once and kept, so the dialog opens with
// the settings last used.
void TfrmViewer::sbDruckenClick() {
  if (m_meldungen.endet() || m_druckt || !m_konfiguration.sbDrucken) return;
  if (!m_drucker) m_drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
  m_drucker->setFromTo(1, 1);
  QPrintDialog dialog(m_drucker.get(), this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  // A chosen range from 2 to 5 becomes druckenAuf(2, 5). Any other choice prints 1 to 9999, which
  // stands for every page.
  dialog.setMinMax(1, 9999);
  if (dialog.exec() != QDialog::Accepted || m_meldungen.endet()) return;
  const bool bereich = m_drucker->printRange() == QPrinter::PageRange;
  druckenAuf(*m_drucker, bereich ? m_drucker->fromPage() : 1, bereich ? m_drucker->toPage() : 9999);
}

void TfrmViewer::druckenAuf(QPrinter& drucker, int von, int bis) {
  // m_druckt stays true until the completion callback clears it, so a second print cannot start
  // while the first is running.
  if (m_meldungen.endet() || m_druckt) return;
  m_meldungen.bewacht(ViewerLocation::kDrucken, [&] {
    m_druckt = true;
    // The PDF is made and delivered in the background: a busy note, and the window goes on.
    if (m_druckAnzeige == nullptr) {
      // The busy note is made once. With range 0 to 0 it shows no percentage, and it has no cancel
      // button. Auto close and auto reset are off, so it stays open until the callback hides it.
      m_druckAnzeige = new QProgressDialog(this);
      m_druckAnzeige->setObjectName(QStringLiteral("druckAnzeige"));
      m_druckAnzeige->setWindowModality(Qt::NonModal);
      m_druckAnzeige->setCancelButton(nullptr);
      m_druckAnzeige->setRange(0, 0);
      m_druckAnzeige->setMinimumDuration(0);
      m_druckAnzeige->setAutoClose(false);
      m_druckAnzeige->setAutoReset(false);
    }
    m_druckAnzeige->setWindowTitle(windowTitle());
    m_druckAnzeige->setLabelText(m_sprache.text(kTextDruckVorbereiten));
    m_druckAnzeige->show();
    const int sprache = m_sprache.sprachIndex();
    DruckRahmen rahmen{dokumentTitel(), datumInSprache(QDate::currentDate(), sprache), m_sprache.text(kTextSeiteVon)};
    seiteDrucken(seite(), this, drucker, von, bis, std::move(rahmen), m_sprache.text(61),
                 [this, lebt = m_lebt](const QString& fehler) {
                   if (!*lebt) return;
                   m_druckt = false;
                   m_druckAnzeige->hide();
                   // A warning is shown only when the trimmed error text is not empty.
                   // druckenFertig is emitted in every case, with the untrimmed text.
                   if (!fehler.trimmed().isEmpty()) m_meldungen.warnungZeigen(fehler.trimmed(), this);
                   emit druckenFertig(fehler);
                 });
  });
}

void TfrmViewer::menTextsuchenClick() {
  if (m_meldungen.endet()) return;
  if (m_seitenSuche == nullptr) m_seitenSuche = new SeitenSuche(seite(), m_sprache, m_meldungen, this);
  m_seitenSuche->oeffnen(seite()->selectedText());
}

void TfrmViewer::HTMLRightClick(const QUrl& link, const QUrl& bild, bool bildGeladen) {
  // An image only counts when it is shown: a member whose bytes decode as a picture.
  m_popBildSpeichernUnter->setEnabled(false);
  // The save entry starts disabled, so an image from an earlier right-click never leaves it
  // enabled. It is enabled again only for a member whose bytes can be read as an image.
  if (!bild.isEmpty() && bildGeladen && m_speicher != nullptr) {
    const QString quelle = QString::fromStdString(linkTextAusUrl(bild, m_ordner, seite()->url())).trimmed();
    const std::size_t n = mitgliedAusQuelle(quelle);
    // Member numbers run from 1 to mitgliederAnzahl(). A source of 0 or one past the end is not
    // loaded.
    if (n >= 1 && n <= m_speicher->mitgliederAnzahl()) {
      m_meldungen.bewacht(ViewerLocation::kBildSpeichern, [&] {
        QByteArray daten = m_speicher->DateiLaden(n);
        QBuffer puffer(&daten);
        puffer.open(QIODevice::ReadOnly);
        if (QImageReader(&puffer).canRead()) {
          m_bildQuelle = quelle;
          m_popBildSpeichernUnter->setEnabled(true);
        }
      });
    } else if (!quelle.isEmpty()) {
      // A source that names no member is still kept, but the save entry stays disabled for it.
      m_bildQuelle = quelle;
    }
  }
  m_linkKopieren = link.isEmpty()
                       ? QString()
                       : QString::fromStdString(linkTextAusUrl(link, m_ordner, seite()->url())).trimmed();
  // Links to members, which start with '?', cannot be copied; only other link texts can.
  m_popLinkKopieren->setEnabled(!m_linkKopieren.isEmpty() && !m_linkKopieren.startsWith(QLatin1Char('?')));
}

void TfrmViewer::popLinkKopierenClick() {
  if (m_meldungen.endet() || m_linkKopieren.isEmpty()) return;
  // m_eigeneZwischenablage is true only while this window writes its own text to the clipboard.
  m_eigeneZwischenablage = true;
  QGuiApplication::clipboard()->setText(m_linkKopieren);
  m_eigeneZwischenablage = false;
}

void TfrmViewer::popBildSpeichernUnterClick() {
  if (m_meldungen.endet() || m_speicher == nullptr || m_speicherOrt == nullptr) return;
  const std::size_t n = mitgliedAusQuelle(m_bildQuelle);
  if (n == 0) return;
  m_meldungen.bewacht(ViewerLocation::kBildSpeichern, [&] {
    // The proposed file name is the member's stored name in lower case.
    const QString name = QString::fromUtf8(m_speicher->DateiName(n)).toLower();
    mitgliedSpeichernUnter(*m_speicher, n, name, *m_speicherOrt, m_dateiSpeichernDialog, m_sprache,
                           m_meldungen, this);
  });
}

void TfrmViewer::menUeberClick() {
  if (m_meldungen.endet()) return;
  // External links are offered in the About window only when a container is open and its header
  // field is exactly "0".
  const bool externeLinks = m_speicher != nullptr && m_speicher->kopf().EinschraenkungenExterneLinks == "0";
  TfrmInfo info(m_sprache, externeLinks, m_shell, this);
  info.exec();
}

}  // namespace pagora

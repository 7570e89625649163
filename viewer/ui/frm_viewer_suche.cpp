// The main window's full-text search: the panel, a run on worker threads, and opening a hit.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QShortcut>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include <chrono>
#include <thread>

#include "feld_zahl.h"
#include "frm_viewer.h"
#include "meldungen.h"
#include "mitglied_speicher.h"
#include "rahmen_ziel.h"
#include "seiten_anfrage.h"
#include "sprach_datum.h"
#include "sprache.h"
#include "volltext_lauf.h"
#include "zugang.h"

namespace pagora {

namespace {

constexpr int kTextKeineTreffer = 70;
// "Hits: %s", and "Hits: %s (stopped)" for a search the reader stopped.
constexpr int kTextTrefferZahl = 82;
constexpr int kTextTrefferZahlAngehalten = 83;
// While a search runs, the list and the progress bar are brought up to date at most this often
// (the first hits and the end at once): each update lays out and paints the panel, and that
// work would otherwise take the processor from the search itself.
constexpr auto kAnzeigeAbstand = std::chrono::milliseconds(100);

// Return, Enter and Space on the hit list open the selected hit, as a click does; the arrow keys
// only move the selection.
class TrefferTasten : public QObject {
 public:
  TrefferTasten(QListView* liste, std::function<void(int)> oeffnen)
      : QObject(liste), m_liste(liste), m_oeffnen(std::move(oeffnen)) {
    liste->installEventFilter(this);
  }

  bool eventFilter(QObject* objekt, QEvent* ereignis) override {
    if (objekt == m_liste && ereignis->type() == QEvent::KeyPress) {
      const int taste = static_cast<QKeyEvent*>(ereignis)->key();
      if ((taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Space) &&
          m_liste->currentIndex().isValid()) {
        m_oeffnen(m_liste->currentIndex().row());
        return true;
      }
    }
    return QObject::eventFilter(objekt, ereignis);
  }

 private:
  QListView* m_liste;
  std::function<void(int)> m_oeffnen;
};

}  // namespace

void TfrmViewer::sucheVerbinden() {
  m_menVolltextsuche->setCheckable(true);
  m_popVolltextsuche->setCheckable(true);
  connect(this, &TfrmViewer::volltextUmschaltenAngefordert, this, [this] { menVolltextsucheClick(); });
  connect(this, &TfrmViewer::volltextSuchenAngefordert, this,
          [this](const QString& text) { volltextSuchen(text); });
  connect(m_sbSuchenClose, &QToolButton::clicked, this, [this] { menVolltextsucheClick(); });
  connect(m_edSuchen, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_sbSucheStarten->setEnabled(!text.trimmed().isEmpty() && !m_suchLauf);
  });
  // A new search stops the running one first.
  connect(m_edSuchen, &QLineEdit::returnPressed, this, [this] {
    volltextSucheStoppen();
    sbSucheStartenClick();
  });
  // Escape anywhere in the panel stops a running search at once.
  auto* stopp = new QShortcut(QKeySequence(Qt::Key_Escape), m_pnlSuchen);
  stopp->setContext(Qt::WidgetWithChildrenShortcut);
  connect(stopp, &QShortcut::activated, this, [this] { volltextSucheStoppen(); });
  connect(m_sbSucheStarten, &QToolButton::clicked, this, [this] { sbSucheStartenClick(); });
  connect(m_lbSuchergebnis, &QListView::clicked, this,
          [this](const QModelIndex& index) { lbSuchergebnisClick(index.row()); });
  new TrefferTasten(m_lbSuchergebnis, [this](int zeile) { lbSuchergebnisClick(zeile); });
  m_suchAnzeige.setSingleShot(true);
  connect(&m_suchAnzeige, &QTimer::timeout, this, [this] { suchFundeZeigen(); });
}

void TfrmViewer::menVolltextsucheClick() {
  if (m_meldungen.endet()) return;
  const bool zeigen = m_pnlSuchen->isHidden();
  if (!zeigen) volltextSucheStoppen();
  m_pnlSuchen->setVisible(zeigen);
  m_menVolltextsuche->setChecked(zeigen);
  m_popVolltextsuche->setChecked(zeigen);
  if (zeigen) m_edSuchen->setFocus();
}

void TfrmViewer::sbSuchenClick() {
  if (m_meldungen.endet()) return;
  if (m_menVolltextsuche->isVisible()) {
    menVolltextsucheClick();
  } else if (m_menTextsuchen->isVisible()) {
    emit textsucheAngefordert();
  }
}

void TfrmViewer::volltextSuchen(const QString& text) {
  menVolltextsucheClick();
  if (m_meldungen.endet() || m_pnlSuchen->isHidden()) return;
  volltextSucheStoppen();
  m_edSuchen->setText(text);
  if (m_sbSucheStarten->isEnabled()) sbSucheStartenClick();
}

void TfrmViewer::sbSucheStartenClick() {
  if (m_meldungen.endet() || !m_sbSucheStarten->isEnabled() || m_suchLauf || m_speicher == nullptr) {
    return;
  }
  m_meldungen.bewacht(ViewerLocation::kDateiLaden, [&] {
    const QString text = m_edSuchen->text().trimmed();
    const bool grossKlein = m_cbSuchenCaseSensitive->isChecked();
    // The old hits go at once, before the pages of a first search are gathered, which can take
    // a while in a large container.
    m_suchAnzeige.stop();
    m_suchNeu.clear();
    m_suchTreffer->leeren();
    m_lblKeineTreffer->hide();
    m_pbSuchen->setValue(0);
    trefferZahlZeigen(false);
    m_lbSuchergebnis->repaint();
    // The open container does not change: its searchable pages are gathered once.
    if (!m_suchSeitenGelesen) {
      m_suchSeiten = durchsuchbareSeiten(*m_speicher, static_cast<std::size_t>(std::max(
                                                          1, zahlAusText(m_speicher->kopf().StartNummer))));
      m_suchSeitenGelesen = true;
    }
    std::vector<SuchSeite> seiten = m_suchSeiten;
    m_sbSucheStarten->setEnabled(false);
    m_suchGesamtBytes = 0;
    m_suchErledigtBytes = 0;
    for (const SuchSeite& s : seiten) m_suchGesamtBytes += s.gespeicherteBytes;
    m_suchGezeigt = {};
    if (!seiten.empty()) {
      // Their results reach this thread only after this function has returned.
      const MitgliedSpeicher* speicher = m_speicher;
      m_suchLauf = std::make_unique<VolltextSuchLauf>(
          std::move(seiten), [speicher](std::size_t n) { return speicher->DateiLaden(n); }, text,
          grossKlein, std::max(1u, std::thread::hardware_concurrency()), [this] {
            // From a worker: one pending hand-over at a time is enough.
            if (!m_suchAbholenAngestossen.exchange(true)) {
              QMetaObject::invokeMethod(this, [this] { suchFundeAbholen(); }, Qt::QueuedConnection);
            }
          });
      QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    if (!m_suchLauf) {
      m_pbSuchen->setValue(100);
      m_sbSucheStarten->setEnabled(true);
      keineTrefferZeigen();
    }
  });
}

void TfrmViewer::suchFundeAbholen() {
  m_suchAbholenAngestossen = false;
  if (!m_suchLauf || m_meldungen.endet()) return;
  for (SuchFund& fund : m_suchLauf->abholen()) {
    if (fund.fehler) {
      const Meldung meldung = *fund.fehler;
      volltextSucheStoppen();
      m_meldungen.melden(meldung);
      return;
    }
    m_suchErledigtBytes += fund.gespeicherteBytes;
    if (fund.treffer) m_suchNeu.push_back({fund.mitglied, std::move(fund.titel), std::move(fund.auszug)});
  }
  if (m_suchLauf->fertig()) {
    volltextSucheBeenden(false);
    m_pbSuchen->setValue(100);
    keineTrefferZeigen();
    return;
  }
  const auto seitdem = std::chrono::steady_clock::now() - m_suchGezeigt;
  if (seitdem >= kAnzeigeAbstand) {
    suchFundeZeigen();
  } else if (!m_suchAnzeige.isActive()) {
    m_suchAnzeige.start(std::chrono::ceil<std::chrono::milliseconds>(kAnzeigeAbstand - seitdem));
  }
}

void TfrmViewer::suchFundeZeigen() {
  m_suchAnzeige.stop();
  m_suchGezeigt = std::chrono::steady_clock::now();
  m_suchTreffer->anhaengen(std::move(m_suchNeu));
  m_suchNeu.clear();
  trefferZahlZeigen(false);
  if (m_suchGesamtBytes > 0) {
    m_pbSuchen->setValue(static_cast<int>(100.0 * static_cast<double>(m_suchErledigtBytes) /
                                          static_cast<double>(m_suchGesamtBytes)));
  }
}

void TfrmViewer::keineTrefferZeigen() {
  // The outcome of a finished search, shown and announced: no page, or how many.
  if (m_suchTreffer->rowCount() == 0) {
    ansagen(m_lblKeineTreffer, m_sprache.text(kTextKeineTreffer));
  } else {
    m_lblKeineTreffer->hide();
    ansagen(m_lblTrefferZahl, m_lblTrefferZahl->text());
  }
}

void TfrmViewer::volltextSucheStoppen() { volltextSucheBeenden(true); }

void TfrmViewer::volltextSucheBeenden(bool angehalten) {
  if (!m_suchLauf) return;
  m_suchLauf->abbrechen();
  m_suchLauf.reset();
  // The hits handed over so far stay listed.
  suchFundeZeigen();
  trefferZahlZeigen(angehalten);
  QGuiApplication::restoreOverrideCursor();
  m_sbSucheStarten->setEnabled(!m_edSuchen->text().trimmed().isEmpty());
}

void TfrmViewer::trefferZahlZeigen(bool angehalten) {
  m_trefferAngehalten = angehalten;
  m_lblTrefferZahl->setText(textMitWerten(m_sprache.text(angehalten ? kTextTrefferZahlAngehalten : kTextTrefferZahl),
                                          {QString::number(m_suchTreffer->rowCount())}));
  m_lblTrefferZahl->show();
}

void TfrmViewer::lbSuchergebnisClick(int index) {
  if (m_meldungen.endet() || m_speicher == nullptr || index < 0 ||
      index >= m_suchTreffer->rowCount()) {
    return;
  }
  m_meldungen.bewacht(ViewerLocation::kLinkKlick, [&] {
    const TrefferOrt ort = trefferOrt(*m_speicher, m_suchTreffer->mitglieder()[static_cast<std::size_t>(index)],
                                      quelleAusUrl(seite()->url()));
    trefferSuchen(m_edSuchen->text().trimmed(), m_cbSuchenCaseSensitive->isChecked());
    if (!ort.rahmen.empty()) {
      // The frameset is shown again with the hit in the author's frame.
      m_anfragen->rahmenZielSetzen(ort.rahmen, ort.link);
      QUrl url = seite()->url();
      url.setFragment(QString());
      seite()->load(url);
    } else if (!linkOeffnen(ort.link)) {
      disconnect(m_trefferSuche);
    }
  });
}

void TfrmViewer::trefferSuchen(const QString& text, bool grossKlein) {
  disconnect(m_trefferSuche);
  m_trefferSuche = connect(this, &TfrmViewer::seiteGeladen, this, [this, text, grossKlein] {
    disconnect(m_trefferSuche);
    if (m_meldungen.endet() || text.isEmpty()) return;
    // Ending the find turns its match into the page's selection.
    seite()->findText(text,
                      grossKlein ? QWebEnginePage::FindCaseSensitively : QWebEnginePage::FindFlags(),
                      [this](const QWebEngineFindTextResult&) { seite()->findText(QString()); });
  });
}

}  // namespace pagora

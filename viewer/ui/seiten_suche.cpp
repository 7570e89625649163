// The page search's dialog over the view's own find function.
#include "seiten_suche.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <string_view>

#include "fenster_platz.h"
#include "meldungen.h"
#include "sprache.h"

namespace pagora {

namespace {

constexpr int kTextTitel = 14;
// Title-bar icon, buttons and padding beside the caption.
constexpr int kTitelLeisteZugabePx = 160;

}  // namespace

SeitenSuche::SeitenSuche(QWebEnginePage* seite, const Sprache& sprache, Meldungen& meldungen,
                         QWidget* besitzer)
    : QDialog(besitzer), m_seite(seite), m_sprache(sprache), m_meldungen(meldungen) {
  setObjectName(QStringLiteral("FindDialog"));
  setModal(false);
  auto* spalte = new QVBoxLayout(this);
  auto* zeile = new QHBoxLayout;
  auto* beschriftung = new QLabel;
  beschriftung->setObjectName(QStringLiteral("lblText"));
  m_edText = new QLineEdit;
  beschriftung->setBuddy(m_edText);
  zeile->addWidget(beschriftung);
  zeile->addWidget(m_edText, 1);
  spalte->addLayout(zeile);
  m_cbGrossKlein = new QCheckBox;
  spalte->addWidget(m_cbGrossKlein);
  auto* knoepfe = new QDialogButtonBox;
  m_btnWeiter = knoepfe->addButton(QString(), QDialogButtonBox::ActionRole);
  m_btnWeiter->setDefault(true);
  m_btnAbbrechen = knoepfe->addButton(QString(), QDialogButtonBox::RejectRole);
  spalte->addWidget(knoepfe);
  connect(m_btnWeiter, &QPushButton::clicked, this, &SeitenSuche::weitersuchen);
  connect(m_btnAbbrechen, &QPushButton::clicked, this, &QDialog::hide);
  connect(m_edText, &QLineEdit::textChanged, this,
          [this](const QString& t) { m_btnWeiter->setEnabled(!t.isEmpty()); });
  beschriften();
}

void SeitenSuche::beschriften() {
  setWindowTitle(m_sprache.text(14));
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblText"))) l->setText(m_sprache.text(38) + QLatin1Char(':'));
  m_cbGrossKlein->setText(m_sprache.text(39));
  m_btnWeiter->setText(m_sprache.text(40));
  m_btnAbbrechen->setText(m_sprache.text(2));
}

void SeitenSuche::oeffnen(const QString& text) {
  beschriften();
  m_edText->setText(text);
  m_btnWeiter->setEnabled(!text.isEmpty());
  // Wide enough for the caption in every language (window titles are often bold), with room for
  // the title bar's icon and buttons.
  QFont titel = font();
  titel.setBold(true);
  const QFontMetrics mass(titel);
  int breite = 0;
  for (int k = 0; k < kSprachenAnzahl; ++k) {
    if (const auto eintrag = m_sprache.tabelle().gespeichert(kTextTitel + kSprachSchritt * k)) {
      const std::string_view t = eintrag->size() > 4 ? eintrag->substr(4) : std::string_view();
      breite = std::max(breite, mass.horizontalAdvance(
                                    QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))));
    }
  }
  setMinimumWidth(breite + kTitelLeisteZugabePx);
  adjustSize();
  platzieren();
  show();
  raise();
  activateWindow();
  m_edText->setFocus();
  m_edText->selectAll();
}

void SeitenSuche::platzieren() {
  QWidget* fenster = parentWidget();
  QWebEngineView* ansicht = m_seite.isNull() ? nullptr : QWebEngineView::forPage(m_seite);
  if (fenster == nullptr || ansicht == nullptr) return;
  const QScreen* schirm = fenster->screen();
  if (schirm == nullptr) return;
  const QRect inhalt(ansicht->mapToGlobal(QPoint(0, 0)), ansicht->size());
  // The frame around this window is not known before it is shown: as on most desktops.
  const QSize rahmen = isVisible() ? frameGeometry().size() - geometry().size() : QSize(2, 30);
  const QPoint ecke =
      beiseitePlatz(schirm->availableGeometry(), fenster->frameGeometry(), inhalt, size() + rahmen);
  move(ecke);
}

void SeitenSuche::weitersuchen() {
  const QString text = m_edText->text();
  if (m_meldungen.endet() || m_seite.isNull() || text.isEmpty() || m_sucht) return;
  const bool grossKlein = m_cbGrossKlein->isChecked();
  const QWebEnginePage::FindFlags flags =
      grossKlein ? QWebEnginePage::FindCaseSensitively : QWebEnginePage::FindFlags();
  // The view's find goes on from its current match (or the selection, when a find begins) and
  // goes round to the start by itself; a lone match that was already selected is nothing new.
  const bool weiter = m_sitzungAktiv && text == m_sitzungText && flags == m_sitzungFlags;
  const bool schonGewaehlt =
      weiter || m_seite->selectedText().compare(text, grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
  m_sitzungAktiv = true;
  m_sitzungText = text;
  m_sitzungFlags = flags;
  m_sucht = true;
  QPointer<SeitenSuche> selbst(this);
  m_seite->findText(text, flags, [selbst, schonGewaehlt](const QWebEngineFindTextResult& r) {
    if (selbst.isNull()) return;
    selbst->m_sucht = false;
    selbst->m_aktiverTreffer = r.activeMatch();
    const int treffer = r.numberOfMatches();
    if (treffer == 0 || (treffer == 1 && schonGewaehlt)) {
      selbst->m_meldungen.ausrufWarnung(selbst->m_sprache.text(24), selbst->parentWidget());
      emit selbst->gesucht(false);
      return;
    }
    emit selbst->gesucht(true);
  });
}

void SeitenSuche::findenBeenden() {
  if (!m_sitzungAktiv || m_seite.isNull()) return;
  m_sitzungAktiv = false;
  // Ending the find makes its current match the page's selection.
  m_seite->findText(QString());
}

void SeitenSuche::hideEvent(QHideEvent* event) {
  findenBeenden();
  QDialog::hideEvent(event);
}

}  // namespace pagora

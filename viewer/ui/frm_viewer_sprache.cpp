// The main window's languages: captions, the language menu and switching languages.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include "failure.h"
#include "frm_beenden.h"
#include "frm_viewer.h"
#include "meldungen.h"
#include "sprache.h"

namespace pagora {

void TfrmViewer::SpracheAnwenden() {
  const Sprache& s = m_sprache;
  m_menDatei->setTitle(s.text(9));
  m_menExit->setText(s.text(10));
  if (m_menOeffnen != nullptr) m_menOeffnen->setText(s.text(74));
  if (m_menLetzte != nullptr) m_menLetzte->setTitle(s.text(75));
  m_menBearbeiten->setTitle(s.text(11));
  m_menKopieren->setText(s.text(12));
  m_menAllesauswaehlen->setText(s.text(13));
  m_menTextsuchen->setText(s.text(14));
  m_menVolltextsuche->setText(s.text(37));
  m_menAnsicht->setTitle(s.text(71));
  m_menDunkel->setText(s.text(72));
  zoomTitelSetzen();
  // The keys are the window's; the entries show them in their second column.
  const auto mitTaste = [](const QString& text, const QKeySequence& taste) {
    return text + QLatin1Char('\t') + taste.toString(QKeySequence::NativeText);
  };
  m_menGroesser->setText(mitTaste(s.text(87), QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  m_menKleiner->setText(mitTaste(s.text(88), QKeySequence(Qt::CTRL | Qt::Key_Minus)));
  m_menNormalgroesse->setText(mitTaste(s.text(89), QKeySequence(Qt::CTRL | Qt::Key_0)));
  m_druckenTaste->setText(s.text(85));
  m_menSprache->setTitle(s.text(15));
  m_menUeber->setTitle(s.text(16));
  m_menUeber2->setText(s.text(17));
  m_popZurueck->setText(s.text(3));
  m_popVorwaerts->setText(s.text(4));
  m_popBildSpeichernUnter->setText(s.text(19));
  m_popKopieren->setText(s.text(12));
  m_popLinkKopieren->setText(s.text(36));
  m_popAllesAuswaehlen->setText(s.text(13));
  m_popTextSuchen->setText(s.text(14));
  m_popVolltextsuche->setText(s.text(37));
  m_popUeber->setText(s.text(17));
  m_popBeenden->setText(s.text(10));
  m_sbZurueck->setText(s.text(3));
  m_sbVorwaerts->setText(s.text(4));
  m_sbStartseite->setText(s.text(6));
  if (m_sbSuchen != nullptr) {  // gone when neither search is offered
    m_sbSuchen->setText(s.text(7));
  }
  m_sbDrucken->setText(s.text(8));
  m_lblVolltextsuche->setText(s.text(37));
  m_lblSuchenNach->setText(s.text(38) + QLatin1Char(':'));
  m_cbSuchenCaseSensitive->setText(s.text(39));
  m_sbSucheStarten->setText(s.text(40));
  m_lblSuchergebnis->setText(s.text(41) + QLatin1Char(':'));
  if (!m_lblTrefferZahl->isHidden()) trefferZahlZeigen(m_trefferAngehalten);
  // The exit-button window keeps the language it was created in: it is labelled only once.
  if (m_frmBeenden != nullptr && m_frmBeenden->windowTitle().isEmpty()) {
    m_frmBeenden->beschriften(s.text(10));
  }
  setWindowTitle(dokumentTitel());
}

void TfrmViewer::SprachMenueAufbauen() {
  int index = 0;
  for (const std::string& name : m_sprache.sprachNamen()) {
    QAction* eintrag = m_menSprache->addAction(QString::fromStdString(name));
    eintrag->setCheckable(true);
    m_sprachGruppe->addAction(eintrag);
    connect(eintrag, &QAction::triggered, this, [this, index] { menSpracheClick(index); });
    ++index;
  }
}

void TfrmViewer::menSpracheClick(int index) {
  const QList<QAction*> eintraege = m_menSprache->actions();
  if (m_meldungen.endet() || index < 0 || index >= eintraege.size()) {
    return;
  }
  // A text that fails its check ends the program with the fixed defect message.
  m_meldungen.bewacht(ViewerLocation::kLinkKlick, [&] {
    m_sprache.spracheWaehlen(index);
    SpracheAnwenden();
  });
  for (QAction* eintrag : eintraege) {
    eintrag->setChecked(false);
  }
  eintraege[index]->setChecked(true);
}

}  // namespace pagora

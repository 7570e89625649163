// The main window's languages: captions, the language menu and switching languages.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QKeySequence>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <utility>
#include <vector>

#include "failure.h"
#include "frm_beenden.h"
#include "frm_viewer.h"
#include "meldungen.h"
#include "menue_kuerzel.h"
#include "sprache.h"

namespace pagora {

namespace {

constexpr int kTextSchliessen = 200;
constexpr int kTextNavigationsleiste = 201;
constexpr int kTextLogo = 202;

// A caption without the Alt-letter mark a text may carry ("&&" stays a plain "&").
std::string ohneKuerzel(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
  t.remove(QLatin1Char('&'));
  t.replace(QChar(0xE000), QLatin1Char('&'));
  return t.toStdString();
}

// Sets the captions of one menu (or of the menu bar) with Alt letters that do not clash,
// chosen anew for the language.
void mitKuerzelnSetzen(const std::vector<std::pair<QAction*, QString>>& eintraege) {
  std::vector<std::string> texte;
  texte.reserve(eintraege.size());
  for (const auto& e : eintraege) texte.push_back(ohneKuerzel(e.second));
  const std::vector<std::string> mit = mitKuerzeln(texte);
  for (std::size_t i = 0; i < eintraege.size(); ++i) {
    eintraege[i].first->setText(QString::fromStdString(mit[i]));
  }
}

}  // namespace

void TfrmViewer::SpracheAnwenden() {
  const Sprache& s = m_sprache;
  mitKuerzelnSetzen({{m_menDatei->menuAction(), s.text(9)},
                     {m_menBearbeiten->menuAction(), s.text(11)},
                     {m_menAnsicht->menuAction(), s.text(71)},
                     {m_menSprache->menuAction(), s.text(15)},
                     {m_menUeber->menuAction(), s.text(16)}});
  {
    std::vector<std::pair<QAction*, QString>> datei;
    if (m_menOeffnen != nullptr) datei.emplace_back(m_menOeffnen, s.text(74));
    if (m_menLetzte != nullptr) datei.emplace_back(m_menLetzte->menuAction(), s.text(75));
    datei.emplace_back(m_druckenTaste, s.text(85));
    datei.emplace_back(m_menExit, s.text(10));
    mitKuerzelnSetzen(datei);
  }
  mitKuerzelnSetzen({{m_menKopieren, s.text(12)},
                     {m_menAllesauswaehlen, s.text(13)},
                     {m_menTextsuchen, s.text(14)},
                     {m_menVolltextsuche, s.text(37)}});
  // Dark pages and the zoom menu, whose title shows the level.
  zoomTitelSetzen();
  {
    // The keys are the window's; the entries show them in their second column.
    const std::vector<std::string> zoom =
        mitKuerzeln({ohneKuerzel(s.text(87)), ohneKuerzel(s.text(88)), ohneKuerzel(s.text(89))});
    const auto mitTaste = [](const std::string& text, const QKeySequence& taste) {
      return QString::fromStdString(text) + QLatin1Char('\t') + taste.toString(QKeySequence::NativeText);
    };
    m_menGroesser->setText(mitTaste(zoom[0], QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    m_menKleiner->setText(mitTaste(zoom[1], QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    m_menNormalgroesse->setText(mitTaste(zoom[2], QKeySequence(Qt::CTRL | Qt::Key_0)));
  }
  mitKuerzelnSetzen({{m_menUeber2, s.text(17)}});
  mitKuerzelnSetzen({{m_popZurueck, s.text(3)},
                     {m_popVorwaerts, s.text(4)},
                     {m_popBildSpeichernUnter, s.text(19)},
                     {m_popKopieren, s.text(12)},
                     {m_popLinkKopieren, s.text(36)},
                     {m_popAllesAuswaehlen, s.text(13)},
                     {m_popTextSuchen, s.text(14)},
                     {m_popVolltextsuche, s.text(37)},
                     {m_popUeber, s.text(17)},
                     {m_popBeenden, s.text(10)}});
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
  // A list takes no name from its label.
  m_lbSuchergebnis->setAccessibleName(m_lblSuchergebnis->text());
  // The close button shows "X"; a screen reader says what it does.
  m_sbSuchenClose->setAccessibleName(s.text(kTextSchliessen));
  m_sbSuchenClose->setToolTip(s.text(kTextSchliessen));
  m_toolBar->setAccessibleName(s.text(kTextNavigationsleiste));
  m_toolBar->setWindowTitle(s.text(kTextNavigationsleiste));
  m_htmlToolbarLogo->setAccessibleName(s.text(kTextLogo));
  // The exit-button window keeps the language it was created in: it is labelled only once.
  if (m_frmBeenden != nullptr && m_frmBeenden->windowTitle().isEmpty()) {
    m_frmBeenden->beschriften(s.text(10));
  }
  setWindowTitle(dokumentTitel());
}

void TfrmViewer::SprachMenueAufbauen() {
  int index = 0;
  // The languages' own names, each with an Alt letter of its own.
  for (const std::string& name : mitKuerzeln(m_sprache.sprachNamen())) {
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

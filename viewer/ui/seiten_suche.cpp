// The page search's dialog over the view's own find function.
#include "seiten_suche.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

#include "meldungen.h"
#include "sprache.h"

namespace pagora {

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
  show();
  raise();
  activateWindow();
  m_edText->setFocus();
  m_edText->selectAll();
}

void SeitenSuche::weitersuchen() {
  const QString text = m_edText->text();
  if (m_meldungen.endet() || m_seite.isNull() || text.isEmpty() || m_sucht) return;
  const bool grossKlein = m_cbGrossKlein->isChecked();
  const Qt::CaseSensitivity fall = grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // What was selected before: a single match that is this selection is nothing new.
  const bool schonGewaehlt = m_seite->selectedText().compare(text, fall) == 0;
  m_sucht = true;
  QPointer<SeitenSuche> selbst(this);
  m_seite->findText(text, grossKlein ? QWebEnginePage::FindCaseSensitively : QWebEnginePage::FindFlags(),
                    [selbst, schonGewaehlt](const QWebEngineFindTextResult& ergebnis) {
                      if (selbst.isNull()) return;
                      selbst->m_sucht = false;
                      const int treffer = ergebnis.numberOfMatches();
                      if (treffer > 0 && !selbst->m_seite.isNull()) {
                        // Ending the find makes its match the page's selection; the next find
                        // goes on from there.
                        selbst->m_seite->findText(QString());
                      }
                      if (treffer == 0 || (treffer == 1 && schonGewaehlt)) {
                        selbst->m_meldungen.ausrufWarnung(selbst->m_sprache.text(24),
                                                          selbst->parentWidget());
                        emit selbst->gesucht(false);
                        return;
                      }
                      emit selbst->gesucht(true);
                    });
}

}  // namespace pagora

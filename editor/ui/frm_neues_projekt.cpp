// The new-project dialog.
#include "frm_neues_projekt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frm_haupt.h"
#include "vorschau.h"

namespace pagora {

// Builds the dialog with the main window's texts; the wizard choice starts checked, so OK alone
// starts the wizard.
TfrmNeuesProjekt::TfrmNeuesProjekt(TfrmHaupt& haupt)
    : QDialog(&haupt, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_haupt(haupt) {
  setObjectName(QStringLiteral("frmNeuesProjekt"));
  setWindowTitle(haupt.text(98) + QStringLiteral("..."));
  auto* gb = new QGroupBox(haupt.text(106) + u':', this);
  gb->setObjectName(QStringLiteral("gbNeuesProjekt"));
  auto* lbl = new QLabel(haupt.text(99), gb);
  lbl->setObjectName(QStringLiteral("lblNeuesProjekt"));
  QFont fett = lbl->font();
  fett.setBold(true);
  lbl->setFont(fett);
  m_rbWizard = new QRadioButton(haupt.text(94), gb);
  m_rbWizard->setObjectName(QStringLiteral("rbNeuesProjektWizard"));
  m_rbWizard->setChecked(true);
  m_rbLeereVorlage = new QRadioButton(haupt.text(28), gb);
  m_rbLeereVorlage->setObjectName(QStringLiteral("rbNeuesProjektLeereVorlage"));
  auto* gbLayout = new QVBoxLayout(gb);
  gbLayout->addWidget(lbl);
  gbLayout->addWidget(m_rbWizard);
  gbLayout->addWidget(m_rbLeereVorlage);

  auto* sbAbbruch = new QPushButton(haupt.text(25), this);
  sbAbbruch->setObjectName(QStringLiteral("sbAbbruch"));
  auto* sbOK = new QPushButton(haupt.text(102), this);
  sbOK->setObjectName(QStringLiteral("sbOK"));
  sbOK->setDefault(true);
  connect(sbAbbruch, &QPushButton::clicked, this, &QDialog::reject);
  // OK goes through sbOKClick, not accept, so the save question comes before the dialog closes.
  connect(sbOK, &QPushButton::clicked, this, &TfrmNeuesProjekt::sbOKClick);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(sbAbbruch);
  knoepfe->addWidget(sbOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gb);
  layout->addLayout(knoepfe);
  // At least 298 by 161, larger when the chosen language's texts need more room.
  setFixedSize(sizeHint().expandedTo(QSize(298, 161)));
}

void TfrmNeuesProjekt::sbOKClick() {
  // Unsaved changes are asked about first; Cancel there leaves the open project as it is.
  if (!m_haupt.aenderungenSichern()) {
    reject();
    return;
  }
  // The dialog is hidden while the wizard's own modal loop runs, and accepted only after
  // WizardZeigen returns.
  if (m_rbWizard->isChecked()) {
    m_haupt.NeuesProjekt();
    hide();
    m_haupt.WizardZeigen();
    accept();
    return;
  }
  // The blank template takes the same steps as menAlsLeereVorlageClick: reset, enable the project
  // commands, empty the preview.
  m_haupt.NeuesProjekt();
  accept();
  m_haupt.ProjektBefehleAktivieren();
  m_haupt.HTML()->leeren();
}

void TfrmNeuesProjekt::keyPressEvent(QKeyEvent* event) {
  // F1 opens the new-project help page in the interface language, at its first topic; every other
  // key, Escape included, goes to QDialog.
  if (event->key() == Qt::Key_F1) {
    m_haupt.HilfeAnzeigen(m_haupt.hilfeSeite(hilfe::kNeuesProjekt), QLatin1String(hilfe::kNeuesProjektThemen[0]));
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pagora

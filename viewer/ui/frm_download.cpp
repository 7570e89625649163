// The download window: its controls, texts and place on the screen.
#include "frm_download.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "sprache.h"
#include "werkzeug_fenster.h"

namespace pagora {

namespace {

// Builds a modal window asking whether one named file is opened or saved. The constructor takes
// every caption from the language table, stacks the labels, two radio buttons and Cancel/OK in one
// column, fixes the window at the column's size and centres it on the primary screen. OK accepts
// and Cancel rejects. The chosen way is not part of that result: it is read from the radio buttons
// through their accessors.
constexpr int kMindestBreitePx = 340;

}  // namespace

TfrmDownload::TfrmDownload(const Sprache& sprache, const QString& dateiname, QWidget* parent)
    : QDialog(parent) {
  werkzeugFensterOhneKnoepfe(this);
  setObjectName(QStringLiteral("frmDownload"));
  setWindowTitle(sprache.text(42));
  // Application-modal: no other window of the application takes input while this one is open.
  setWindowModality(Qt::ApplicationModal);

  m_lblDownload = new QLabel(sprache.text(43), this);
  m_lblDownload->setObjectName(QStringLiteral("lblDownload"));
  m_lblDateiname = new QLabel(dateiname, this);
  m_lblDateiname->setObjectName(QStringLiteral("lblDateiname"));
  // A member name is shown as it is, never read as markup.
  m_lblDateiname->setTextFormat(Qt::PlainText);
  QFont fett = m_lblDateiname->font();
  fett.setBold(true);
  m_lblDateiname->setFont(fett);
  QPalette palette = m_lblDateiname->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  m_lblDateiname->setPalette(palette);
  m_lblVerfahren = new QLabel(sprache.text(44), this);
  m_lblVerfahren->setObjectName(QStringLiteral("lblVerfahren"));
  m_rbDateiOeffnen = new QRadioButton(sprache.text(45), this);
  m_rbDateiOeffnen->setObjectName(QStringLiteral("rbDateiOeffnen"));
  m_rbDateiSpeichern = new QRadioButton(sprache.text(46), this);
  m_rbDateiSpeichern->setObjectName(QStringLiteral("rbDateiSpeichern"));
  // Both radio buttons share a parent, so Qt makes them exclusive: exactly one is checked from the
  // start.
  m_rbDateiSpeichern->setChecked(true);
  m_btnAbbrechen = new QPushButton(sprache.text(2), this);
  m_btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
  m_btnOK = new QPushButton(sprache.text(1), this);
  m_btnOK->setObjectName(QStringLiteral("btnOK"));
  // As default button, OK is pressed by Enter anywhere in the window, which accepts it.
  m_btnOK->setDefault(true);
  connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

  auto* spalte = new QVBoxLayout(this);
  spalte->addWidget(m_lblDownload);
  spalte->addWidget(m_lblDateiname);
  spalte->addSpacing(8);
  spalte->addWidget(m_lblVerfahren);
  spalte->addWidget(m_rbDateiOeffnen);
  spalte->addWidget(m_rbDateiSpeichern);
  spalte->addSpacing(8);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(m_btnAbbrechen);
  knoepfe->addWidget(m_btnOK);
  spalte->addLayout(knoepfe);
  // The layout holds the window at its size hint, so the user cannot resize it.
  spalte->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(kMindestBreitePx);
  // The size is final before centring, so width() and height() below are the real ones.
  adjustSize();

  if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
    const QRect flaeche = schirm->geometry();
    // Example: a screen at x 0 and 1920 wide with a 340-pixel window gives left (1920 - 340) / 2 =
    // 790. Without a primary screen the window keeps Qt's placement.
    move(flaeche.x() + (flaeche.width() - width()) / 2,
         flaeche.y() + (flaeche.height() - height()) / 2);
  }
}

}  // namespace pagora

// The file-extension dialog and its character filter.
#include "frm_dateityp.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor_dienste.h"
#include "texte.h"

#include <algorithm>

namespace pagora {

namespace {

constexpr int kMaxZeichen = 5;
// Room of a title bar beside its caption: icon, buttons and margins.
constexpr int kTitelleisteRand = 140;

}  // namespace

QString endungBereinigt(const QString& text) {
  QString rein = text;
  // From the last character to the first, as the removal shifts what follows.
  for (qsizetype i = rein.size() - 1; i >= 0; --i) {
    const QChar c = rein.at(i);
    if (c.unicode() < 128 && std::string_view(kVerboteneEndungsZeichen).find(static_cast<char>(c.unicode())) != std::string_view::npos) {
      rein.remove(i, 1);
    }
  }
  return rein.toUpper();
}

TfrmDateityp::TfrmDateityp(int sprachIndex, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmDateityp"));
  const QString titel = editorQText(146, sprachIndex);
  setWindowTitle(titel);
  auto* lblDateiendung = new QLabel(titel + u':', this);
  lblDateiendung->setObjectName(QStringLiteral("lblDateiendung"));
  m_edDateityp = new QLineEdit(this);
  m_edDateityp->setObjectName(QStringLiteral("edDateityp"));
  m_edDateityp->setMaxLength(kMaxZeichen);
  auto* sbAbbruch = new QPushButton(editorQText(25, sprachIndex), this);
  sbAbbruch->setObjectName(QStringLiteral("sbAbbruch"));
  m_sbOK = new QPushButton(editorQText(102, sprachIndex), this);
  m_sbOK->setObjectName(QStringLiteral("sbOK"));
  m_sbOK->setEnabled(false);
  // Enter is OK only while OK is enabled; the buttons take no Enter of their own.
  sbAbbruch->setAutoDefault(false);
  m_sbOK->setAutoDefault(false);
  connect(m_edDateityp, &QLineEdit::textChanged, this, &TfrmDateityp::textGeaendert);
  connect(m_edDateityp, &QLineEdit::returnPressed, this, &TfrmDateityp::sbOKClick);
  connect(m_sbOK, &QPushButton::clicked, this, &TfrmDateityp::sbOKClick);
  connect(sbAbbruch, &QPushButton::clicked, this, &QDialog::reject);

  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(sbAbbruch);
  knoepfe->addWidget(m_sbOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblDateiendung);
  layout->addWidget(m_edDateityp);
  layout->addLayout(knoepfe);
  // A fixed size, wide enough for the caption in either language beside the title bar's
  // buttons, so that switching languages never clips it.
  int breite = 218;
  for (int sprache : {kSprachIndexEnglisch, kSprachIndexDeutsch}) {
    const QString caption = editorQText(146, sprache);
    QFont fett = font();
    fett.setBold(true);
    breite = std::max(breite, QFontMetrics(fett).horizontalAdvance(caption) + kTitelleisteRand);
  }
  setFixedSize(breite, std::max(114, sizeHint().height()));
}

void TfrmDateityp::textGeaendert(const QString& text) {
  const QString rein = endungBereinigt(text);
  if (rein != text) {
    const int cursor = m_edDateityp->cursorPosition() - static_cast<int>(text.size() - rein.size());
    m_edDateityp->setText(rein);  // comes back here once, with nothing left to change
    m_edDateityp->setCursorPosition(std::max(0, cursor));
    return;
  }
  m_sbOK->setEnabled(!rein.isEmpty());
}

void TfrmDateityp::sbOKClick() {
  if (m_sbOK->isEnabled()) accept();
}

QString TfrmDateityp::dateityp() const { return m_edDateityp->text(); }

}  // namespace pagora

// The exit-button window: its button and keeping it on the screen.
#include "frm_beenden.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "fenster_konfiguration.h"

namespace pagora {

TfrmBeenden::TfrmBeenden(QWidget* hauptfenster)
    : QWidget(hauptfenster, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_btnClose(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmBeenden"));
  setFixedSize(kBreitePx, kHoehePx);
  m_btnClose->setObjectName(QStringLiteral("btnClose"));
  m_btnClose->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_btnClose);
  connect(m_btnClose, &QPushButton::clicked, hauptfenster, &QWidget::close);
}

void TfrmBeenden::beschriften(const QString& text) {
  setWindowTitle(text);
  m_btnClose->setText(text);
}

void TfrmBeenden::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const QScreen* schirm = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (schirm == nullptr) {
    return;
  }
  // Qt reports the move after the fact: a position off the screen is corrected at once.
  const QRect rahmen = frameGeometry();
  const QRect s = schirm->geometry();
  const Position jetzt{rahmen.x(), rahmen.y()};
  const Position geklemmt =
      beendenFensterKlemmen(jetzt, rahmen.width(), rahmen.height(), s.width(), s.height());
  if (!(geklemmt == jetzt)) {
    move(geklemmt.linksPx, geklemmt.obenPx);
  }
}

}  // namespace pagora

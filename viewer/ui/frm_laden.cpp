// The splash window: picture, size and position.
#include "frm_laden.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace pagora {

TfrmLaden::TfrmLaden(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_imgSplash(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Starting..."));
  setCursor(Qt::WaitCursor);
  const QPixmap bild(QStringLiteral(":/pagorun/splash.png"));
  m_imgSplash->setPixmap(bild);
  m_imgSplash->setGeometry(0, 0, bild.width(), bild.height());
  setFixedSize(bild.size());
  if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
    const QRect flaeche = schirm->geometry();
    // Halves rounded towards zero, as integer division does.
    move(flaeche.x() + (flaeche.width() - width()) / 2,
         flaeche.y() + (flaeche.height() - height()) / 2);
  }
}

}  // namespace pagora

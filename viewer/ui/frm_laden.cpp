// The splash window: picture, size and position.
#include "frm_laden.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

// Q_INIT_RESOURCE names a function of the global namespace.
static void viewerRessourcen() { Q_INIT_RESOURCE(viewer_ui); }

namespace pagora {

void viewerBilderLaden() {
  static const bool geladen = [] {
    viewerRessourcen();
    return true;
  }();
  (void)geladen;
}

TfrmLaden::TfrmLaden(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_imgSplash(new QLabel(this)) {
  viewerBilderLaden();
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

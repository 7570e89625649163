// What readers expect of any desktop reader: history keys and mouse buttons, zoom, a harmless F5.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class QWebEngineView;
class QWidget;

namespace pagora {

// A tool-bar picture: the desktop theme's icon `name` (freedesktop naming), else the picture of
// that name bundled with the viewer.
QIcon knopfBild(const QString& name);

// The zoom factor one step from `faktor` (in the direction of `richtung`, +1 or -1), on the
// usual browser ladder between 25 % and 500 %.
double zoomSchritt(double faktor, int richtung);

// Gives the page view of `fenster` the readers' habits: Alt+Left / Alt+Right and the mouse's
// back and forward buttons go back and forward, Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel
// zoom the page, and F5 or Ctrl+R do nothing (a reload would only repeat what is shown). The
// history steps go through `zurueck` and `vorwaerts`, which keep the window's own rules.
class LeserGewohnheiten : public QObject {
  Q_OBJECT

 public:
  LeserGewohnheiten(QWidget* fenster, QWebEngineView* ansicht, std::function<void()> zurueck,
                    std::function<void()> vorwaerts);

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void beobachten(QObject* objekt);
  void zoomen(int richtung);

  QWebEngineView* m_ansicht;
  std::function<void()> m_zurueck;
  std::function<void()> m_vorwaerts;
};

}  // namespace pagora

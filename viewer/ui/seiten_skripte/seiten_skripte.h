// Pages' own scripts in the page view: turning them on for a container whose author let them
// run, and telling the reader's own clicks and keys from what a script does by itself.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QEvent;
class QWebEnginePage;
class QWidget;

namespace pagora {

// How long after the reader's click or key a navigation counts as the reader's own. Browsers
// keep such a user activation for a few seconds; a short time suffices for a click's link.
inline constexpr int kLeserHandlungMs = 1000;

// Turns the scripts of `seite` on or off. On: scripts run and keep their storage in memory
// only (the profile is off the record), and when `kopierenGesperrt` a script added to every
// frame before the page's own stops copy and cut events and hides the clipboard interface,
// so that no script takes text out when copying is off. Windows, clipboard access and plug-ins
// stay off either way.
void seitenSkripteEinrichten(QWebEnginePage* seite, bool erlaubt, bool kopierenGesperrt);

// Watches the page view (and the widgets the engine adds to it) for the reader's clicks and
// keys.
class LeserHandlung : public QObject {
 public:
  explicit LeserHandlung(QWidget* ansicht);

  // True within kLeserHandlungMs after the reader's last click or key in the view.
  bool kuerzlich() const;

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void beobachten(QObject* objekt);
  QElapsedTimer m_letzte;
};

}  // namespace pagora

// The key lock: the keyboard grabbed for the viewer's main window while the author's option is on.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace pagora {

// Grabs the keyboard for a window, or releases whatever grab is held when given nullptr.
using TastaturGreifer = std::function<void(QWidget* fenster)>;

// The real grab: QWidget::grabKeyboard, and releaseKeyboard on the widget holding it.
void tastaturGreifen(QWidget* fenster);

// The key lock of one viewer run. Engaged, the keyboard belongs to the main window (or to the
// viewer's own modal window that borrows it); released on every path by which the viewer ends.
class TastenSperre {
 public:
  explicit TastenSperre(TastaturGreifer greifer = tastaturGreifen);
  ~TastenSperre();
  TastenSperre(const TastenSperre&) = delete;
  TastenSperre& operator=(const TastenSperre&) = delete;

  // FensterEinrichten: engages the lock for `hauptfenster` (an) or releases it (aus).
  void setzen(bool an, QWidget* hauptfenster);
  // Releases the lock when it is engaged; does nothing otherwise. Safe to call on every end path.
  void loesen();
  bool aktiv() const noexcept { return m_aktiv; }

  // A modal window of the viewer that needs the keys while the lock is engaged (the password
  // window) takes the grab and gives it back to the main window; nothing when not engaged.
  void leihen(QWidget* fenster);
  void zurueckgeben();

 private:
  TastaturGreifer m_greifer;
  QPointer<QWidget> m_hauptfenster;
  bool m_aktiv = false;
};

}  // namespace pagora

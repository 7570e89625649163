// The exit-button window beside a maximized viewer without border.
#pragma once

#include <QWidget>

class QPushButton;

namespace pagora {

// TfrmBeenden: a tool window without border icons, client area 104 x 33, filled by btnClose.
// Its owner is the main window (it stays in front of it and lives as long as it); the window
// is kept on the screen whenever it moves.
class TfrmBeenden : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBreitePx = 104;
  static constexpr int kHoehePx = 33;

  // `hauptfenster` owns the window; a click on the button closes it (through its close query).
  explicit TfrmBeenden(QWidget* hauptfenster);

  // Window caption and button caption (text 10).
  void beschriften(const QString& text);

  QPushButton* btnClose() const noexcept { return m_btnClose; }

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  QPushButton* m_btnClose;
};

}  // namespace pagora

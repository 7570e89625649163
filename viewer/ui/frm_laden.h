// The splash window shown while the viewer starts and opens its container.
#pragma once

#include <QWidget>

class QLabel;

namespace pagora {

// Registers the viewer's pictures (splash, tool-bar fallbacks), which live in this static
// library and would otherwise be dropped by the linker. Safe to call more than once.
void viewerBilderLaden();

// A borderless window with the hour-glass cursor that holds one picture and takes exactly
// its size, centred on the screen. It is not the application's main window.
class TfrmLaden : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLaden(QWidget* parent = nullptr);

  QLabel* imgSplash() const noexcept { return m_imgSplash; }

 private:
  QLabel* m_imgSplash;
};

}  // namespace pagora

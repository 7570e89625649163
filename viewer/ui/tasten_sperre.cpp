// The key lock over the keyboard grab.
#include "tasten_sperre.h"

namespace pagora {

// With a window it grabs; with nullptr it releases whichever widget holds the grab.
void tastaturGreifen(QWidget* fenster) {
  if (fenster != nullptr) {
    fenster->grabKeyboard();
  } else if (QWidget* greifer = QWidget::keyboardGrabber()) {
    greifer->releaseKeyboard();
  }
}

TastenSperre::TastenSperre(TastaturGreifer greifer) : m_greifer(std::move(greifer)) {}

TastenSperre::~TastenSperre() { loesen(); }

void TastenSperre::setzen(bool an, QWidget* hauptfenster) {
  m_hauptfenster = hauptfenster;
  m_aktiv = an;
  m_greifer(an ? hauptfenster : nullptr);
}

void TastenSperre::loesen() {
  // Makes repeated calls, such as the destructor's after an explicit loesen, release only once.
  if (!m_aktiv) {
    return;
  }
  m_aktiv = false;
  m_greifer(nullptr);
}

void TastenSperre::leihen(QWidget* fenster) {
  if (m_aktiv) {
    m_greifer(fenster);
  }
}

void TastenSperre::zurueckgeben() {
  // The QPointer is null once the main window is destroyed, so no grab goes to a dead widget.
  if (m_aktiv && m_hauptfenster) {
    m_greifer(m_hauptfenster);
  }
}

}  // namespace pagora

// Test helper: what a screen reader would miss in a window's accessible tree.
#pragma once

#include <QStringList>

class QWidget;

namespace pagora::test {

// Walks the accessible tree of `fenster` (shown parts only) and lists every fault as one line:
// an interactive control (button, check box, radio button, text field, list, combo box, spin
// box, menu entry) without a role or without a name, and two fields of the window (text fields,
// lists, combo boxes, spin boxes, check boxes) with the same name. Empty when there is none.
QStringList zugangsMaengel(QWidget* fenster);

}  // namespace pagora::test

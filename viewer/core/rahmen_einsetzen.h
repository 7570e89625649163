// Putting the start parameter's frame references into the frame definitions of a frameset page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// RahmenEinsetzen: walks `seite` and finds <FRAME SRC="…" (case-insensitive; IFRAME and
// FRAMESET do not match; one blank between FRAME and SRC, SRC first, TAB/LF/CR allowed after
// the blank, after SRC and after "=", the value in double quotes). Each found value is replaced
// by "?" + the first item of `rahmen` (an empty item keeps the value), and that item is removed;
// once `rahmen` is empty the values stay. Returns the page.
std::string RahmenEinsetzen(std::string_view seite, std::vector<std::string>& rahmen);

}  // namespace pagora

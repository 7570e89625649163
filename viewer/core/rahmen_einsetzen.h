// Putting the start parameter's frame references into the frame definitions of a frameset page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// RahmenEinsetzen: walks `seite` and, inside tags, finds FRAME SRC="…" (case-insensitive; the
// word may stand inside IFRAME; FRAMESET does not match; one blank between FRAME and SRC, SRC
// first, TAB/LF/CR allowed after the blank, after SRC and after "=", the value in double
// quotes). Each found value is replaced by "?" + the first item of `rahmen` (empty item: empty
// value), and that item is removed; once `rahmen` is empty the values stay. Returns the page.
std::string RahmenEinsetzen(std::string_view seite, std::vector<std::string>& rahmen);

}  // namespace pagora

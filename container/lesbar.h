// Texts from files that someone else made, made safe to show on a terminal or in a box.
#pragma once

#include <string>
#include <string_view>

namespace pagora {

// `text` with every control character (bytes below 32 and 127) and every byte that is not part
// of valid UTF-8 written as \xNN (upper-case hex). Valid UTF-8 stays as it is, so names in any
// language read normally, while nothing can move a cursor, set a title or change a colour.
std::string lesbar(std::string_view text);
// lesbar(text) appended to `ziel`.
void lesbarAnhaengen(std::string& ziel, std::string_view text);

// Whether `text` needs no escaping: lesbar(text) == text.
bool istLesbar(std::string_view text);

}  // namespace pagora

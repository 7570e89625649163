// Alt-letter mnemonics for the captions of one menu, in either language.
#pragma once

#include <string>
#include <vector>

namespace pagora {

// Each caption of one menu (or of the menu bar) with "&" put before a letter that no caption
// before it has taken (case-blind): the first letter of the caption if free, else the first free
// initial of a later word, else the first free letter or digit. Only ASCII letters and digits
// serve, so UTF-8 text stays whole. An "&" already in a caption is doubled, so it shows as
// itself. A caption without a free letter gets no mnemonic. Captions are UTF-8.
std::vector<std::string> mitKuerzeln(const std::vector<std::string>& captions);

}  // namespace pagora

// The data of the editor's text table, kept apart from its lookup.
#pragma once

#include <array>
#include <cstddef>

#include "texte.h"

namespace pagora {

// How many numbers of 0..262 hold a text.
inline constexpr std::size_t kTextAnzahl = 174;

// The texts, ordered by number.
extern const std::array<TextEintrag, kTextAnzahl> kTextTabelle;

}  // namespace pagora

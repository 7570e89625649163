// The compiled language table, generated at build time from texts/viewer_texts.txt.
#pragma once

#include <cstddef>

namespace pagora {

struct SprachRoh {
  int nummer;            // n + 1000 × language
  const char* gespeichert;  // tag + text, UTF-8
  std::size_t laenge;
};

extern const SprachRoh kSprachRoh[];
extern const std::size_t kSprachRohAnzahl;

}  // namespace pagora

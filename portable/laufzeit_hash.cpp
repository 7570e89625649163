// XXH3-128 of the runtime archive and of its frames.
#include <xxhash.h>

#include <new>

#include "laufzeit_format.h"

namespace pagora::laufzeit {

Hasher::Hasher() : m_state(XXH3_createState()) {
  // A failed allocation is thrown, so every constructed Hasher holds a state.
  if (m_state == nullptr) throw std::bad_alloc();
  XXH3_128bits_reset(static_cast<XXH3_state_t*>(m_state));
}

Hasher::~Hasher() { XXH3_freeState(static_cast<XXH3_state_t*>(m_state)); }

void Hasher::update(const void* data, std::size_t n) {
  XXH3_128bits_update(static_cast<XXH3_state_t*>(m_state), data, n);
}

// Digests the current state without resetting it. The high 64 bits come first, each half as 16 hex
// digits from the top nibble down, giving the 32 characters istHash accepts.
std::string Hasher::hex() {
  const XXH128_hash_t h = XXH3_128bits_digest(static_cast<XXH3_state_t*>(m_state));
  static constexpr char kZiffern[] = "0123456789abcdef";
  std::string t;
  for (std::uint64_t teil : {h.high64, h.low64}) {
    for (int i = 15; i >= 0; --i) t.push_back(kZiffern[(teil >> (4 * i)) & 0xf]);
  }
  return t;
}

}  // namespace pagora::laufzeit

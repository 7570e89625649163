// Large buffers mapped on their own, with transparent huge pages.
#include "grosser_puffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace pagora {

namespace {

constexpr std::size_t kSeite = std::size_t{2} << 20;

std::size_t aufgerundet(std::size_t bytes) noexcept { return (bytes + kSeite - 1) & ~(kSeite - 1); }

}  // namespace

void* grossAnfordern(std::size_t bytes) {
  if (bytes < kGrossAbBytes) return ::operator new(bytes);
  if (bytes > static_cast<std::size_t>(-1) - 2 * kSeite) throw std::bad_alloc();
  const std::size_t laenge = aufgerundet(bytes);
  // One huge page more than needed, so that an aligned start lies inside; the rest goes back.
  void* roh = ::mmap(nullptr, laenge + kSeite, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (roh == MAP_FAILED) throw std::bad_alloc();
  const auto anfang = reinterpret_cast<std::uintptr_t>(roh);
  const std::uintptr_t ausgerichtet = (anfang + kSeite - 1) & ~static_cast<std::uintptr_t>(kSeite - 1);
  if (ausgerichtet > anfang) ::munmap(roh, ausgerichtet - anfang);
  const std::uintptr_t ende = anfang + laenge + kSeite;
  if (ende > ausgerichtet + laenge) {
    ::munmap(reinterpret_cast<void*>(ausgerichtet + laenge), ende - (ausgerichtet + laenge));
  }
  void* p = reinterpret_cast<void*>(ausgerichtet);
  // Only advice: without huge pages the buffer works as well, with more faults.
  ::madvise(p, laenge, MADV_HUGEPAGE);
  return p;
}

void grossFreigeben(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kGrossAbBytes) {
    ::operator delete(p);
    return;
  }
  ::munmap(p, aufgerundet(bytes));
}

}  // namespace pagora

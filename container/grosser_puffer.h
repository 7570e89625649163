// Memory for the large buffers of opening a container (the member table and its records).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace pagora {

// Allocations of at least kGrossAbBytes are mapped on their own, aligned to and rounded up to
// 2 MB, and marked for transparent huge pages: a table of a million members then costs a few
// dozen page faults instead of some fourteen thousand, which on a virtual machine is most of
// opening it.
// Smaller ones go to operator new. Throws std::bad_alloc when no memory is left.
inline constexpr std::size_t kGrossAbBytes = std::size_t{2} << 20;
void* grossAnfordern(std::size_t bytes);
// Releases what grossAnfordern(bytes) gave, with the same `bytes`.
void grossFreigeben(void* p, std::size_t bytes) noexcept;

// An allocator over grossAnfordern. Elements are default-initialised, not value-initialised:
// a buffer resized to be read into is not zero-filled first.
template <class T>
struct GrossAllokator {
  using value_type = T;
  GrossAllokator() noexcept = default;
  template <class U>
  GrossAllokator(const GrossAllokator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(grossAnfordern(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { grossFreigeben(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<A&&>(args)...);
  }
  template <class U>
  bool operator==(const GrossAllokator<U>&) const noexcept {
    return true;
  }
};

// Bytes read from a file, not zero-filled before the read.
using GrossPuffer = std::vector<char, GrossAllokator<char>>;

}  // namespace pagora

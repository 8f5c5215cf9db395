#pragma once
// Replaces the global allocation functions of the test program that includes this header (in one
// file only), so that its tests can watch or refuse allocations: every size asked for is handed
// first to ObserveAllocation, which the including file defines and which may throw std::bad_alloc.
#include <cstddef>
#include <cstdlib>
#include <new>

void ObserveAllocation(std::size_t size);

// GCC sees malloc/free behind the replaced operators and warns of a mismatch that is none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ObserveAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

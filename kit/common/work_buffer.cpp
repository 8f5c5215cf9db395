/*
 * Serves small requests from malloc and large ones from aligned_alloc, so one free releases
 * either.
 */
#include "common/work_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace kit {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void* AllocateWorkMemory(std::size_t bytes) {
  if (bytes < kHugePage) {
    // malloc(0) may return null, which would look like exhaustion.
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
  }
  // Keeps the size a multiple of the alignment: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure changes nothing but speed
  return p;
}

void FreeWorkMemory(void* memory) noexcept { std::free(memory); }

}  // namespace kit

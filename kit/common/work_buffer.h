#pragma once
// Work arrays for long profiles. Large arrays are aligned to 2 MiB and marked for transparent huge
// pages: on virtual machines the first touch of every 4 KiB page is costly, and a 10^6-point
// filter touches tens of megabytes.
#include <cstddef>
#include <new>
#include <vector>

namespace kit {

void* AllocateWorkMemory(std::size_t bytes);
void FreeWorkMemory(void* memory) noexcept;

template <class T>
struct WorkAllocator {
  using value_type = T;
  WorkAllocator() = default;
  template <class U>
  WorkAllocator(const WorkAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateWorkMemory(count * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { FreeWorkMemory(p); }
  template <class U>
  bool operator==(const WorkAllocator<U>&) const noexcept { return true; }
};

template <class T>
using WorkVector = std::vector<T, WorkAllocator<T>>;

}  // namespace kit

#include <sys/mman.h>

#include <cstdint>

#include "core/data_file_memory.h"

namespace core::data_file_detail {

void ReserveLargeColumn(std::vector<double>& column, size_t n) {
  column.reserve(n);
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (n * sizeof(double) < 4 * kHugePage) return;
  const auto first = reinterpret_cast<uintptr_t>(column.data());
  const uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (first + n * sizeof(double)) & ~(kHugePage - 1);
  // Only a hint: where it is refused, the column is filled with ordinary pages.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace core::data_file_detail

namespace core {

std::vector<double> MakeLargeColumn(size_t n, double fill) {
  std::vector<double> column;
  data_file_detail::ReserveLargeColumn(column, n);
  column.assign(n, fill);
  return column;
}

}  // namespace core

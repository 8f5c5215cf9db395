#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/data_file_memory.h"

namespace core::data_file_detail {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Maps the pages of [begin, end) before anything is written there, on several threads at once.
// The kernel clears every fresh page it hands out, and on these machines that clearing is most of
// what a large fresh column costs; one thread clears about 0.7 GB/s, so a column of 10^7 doubles
// spends a tenth of a second there unless the work is spread. Only a hint: where the system
// refuses to populate, the pages fault in when the column is filled, as they would anyway.
void PopulateInParallel(uintptr_t begin, uintptr_t end) {
  const auto chunks = static_cast<int64_t>((end - begin + kHugePage - 1) / kHugePage);
#pragma omp parallel for schedule(static)
  for (int64_t i = 0; i < chunks; ++i) {
    const uintptr_t from = begin + static_cast<uintptr_t>(i) * kHugePage;
    const uintptr_t to = from + kHugePage < end ? from + kHugePage : end;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  }
}

}  // namespace

void ReserveLargeColumn(std::vector<double>& column, size_t n) {
  column.reserve(n);
  if (n * sizeof(double) < 4 * kHugePage) return;
  const auto first = reinterpret_cast<uintptr_t>(column.data());
  const uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (first + n * sizeof(double)) & ~(kHugePage - 1);
  // Only a hint: where it is refused, the column is filled with ordinary pages.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void PopulateLargeColumn(std::vector<double>& column, size_t n) {
  ReserveLargeColumn(column, n);
  if (n * sizeof(double) < 4 * kHugePage) return;
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(column.data());
  // Whole pages only: the partial pages at the ends belong to the allocator's bookkeeping too.
  const uintptr_t begin = (first + page - 1) & ~(page - 1);
  const uintptr_t end = (first + n * sizeof(double)) & ~(page - 1);
  if (end > begin) PopulateInParallel(begin, end);
}

}  // namespace core::data_file_detail

namespace core {

std::vector<double> MakeLargeColumn(size_t n, double fill) {
  std::vector<double> column;
  data_file_detail::PopulateLargeColumn(column, n);
  column.assign(n, fill);
  return column;
}

}  // namespace core

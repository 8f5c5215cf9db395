#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/data_file_memory.h"

namespace core::data_file_detail {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr uintptr_t kSmallPiece = uintptr_t{256} << 10;
// Below this a room is faulted in where it is written: a parallel start would cost more.
constexpr size_t kParallelRoom = size_t{1} << 20;

// Maps the pages of [begin, end) before anything is written there, on several threads at once.
// The kernel clears every fresh page it hands out, and on these machines that clearing is most of
// what a large fresh column costs; one thread clears about 0.7 GB/s, so a column of 10^7 doubles
// spends a tenth of a second there unless the work is spread. Only a hint: where the system
// refuses to populate, the pages fault in when the column is filled, as they would anyway.
void PopulateInParallel(uintptr_t begin, uintptr_t end) {
  // Huge-page pieces where the room is large enough to get huge pages, smaller ones otherwise so
  // that a room of a few megabytes still spreads over the cores.
  const uintptr_t piece = end - begin >= 16 * kHugePage ? kHugePage : kSmallPiece;
  const auto chunks = static_cast<int64_t>((end - begin + piece - 1) / piece);
#pragma omp parallel for schedule(static)
  for (int64_t i = 0; i < chunks; ++i) {
    const uintptr_t from = begin + static_cast<uintptr_t>(i) * piece;
    const uintptr_t to = from + piece < end ? from + piece : end;
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  }
}

// From two huge pages on, a room surely holds a whole one. A column of 10^6 samples (8 MB) is worth
// it: on these machines the first touch of each small page costs about as much as a wide filter over
// the whole column, and a step's fresh result column would pay that on every run.
void AdviseHugePages(const void* data, size_t bytes) {
  if (bytes < 2 * kHugePage) return;
  const auto first = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (first + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (first + bytes) & ~(kHugePage - 1);
  // Only a hint: where it is refused, the room is filled with ordinary pages.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void ReserveLargeColumn(std::vector<double>& column, size_t n) {
  column.reserve(n);
  AdviseHugePages(column.data(), n * sizeof(double));
}

void PopulateLargeColumn(std::vector<double>& column, size_t n) {
  column.reserve(n);
  PrepareLargeRoom(column.data(), n * sizeof(double));
}

}  // namespace core::data_file_detail

namespace core {

void PrepareLargeRoom(const void* data, size_t bytes) {
  if (bytes < data_file_detail::kParallelRoom) return;
  data_file_detail::AdviseHugePages(data, bytes);
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(data);
  // Whole pages only: the partial pages at the ends belong to the allocator's bookkeeping too.
  const uintptr_t begin = (first + page - 1) & ~(page - 1);
  const uintptr_t end = (first + bytes) & ~(page - 1);
  if (end > begin) data_file_detail::PopulateInParallel(begin, end);
}

std::vector<double> MakeLargeColumn(size_t n, double fill) {
  std::vector<double> column;
  data_file_detail::PopulateLargeColumn(column, n);
  column.assign(n, fill);
  return column;
}

}  // namespace core

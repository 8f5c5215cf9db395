#pragma once
#include <cstddef>
#include <vector>

namespace core::data_file_detail {

// Gives a column room for n doubles, backed by huge pages where the system offers them, so that
// filling millions of values takes a few page faults instead of thousands.
void ReserveLargeColumn(std::vector<double>& column, size_t n);
// As ReserveLargeColumn, and maps the room's pages at once, on several threads: for a column that
// is filled as a whole right after (a result, a raw-double read), not one that may stay short.
void PopulateLargeColumn(std::vector<double>& column, size_t n);

}  // namespace core::data_file_detail

namespace core {

// Makes bytes of fresh room at data ready for writing at once, on several threads, backed by huge
// pages where the system offers them; small rooms are left as they are. For an array that is
// written as a whole right after: its page faults would otherwise come one by one on one thread.
void PrepareLargeRoom(const void* data, size_t bytes);

// A new column of n samples, each fill, in that large-column memory.
std::vector<double> MakeLargeColumn(size_t n, double fill);

}  // namespace core

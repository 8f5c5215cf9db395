/*
 * Finds the whole lines in a run of bytes and converts single lines into spans that the caller
 * owns.
 */
#include "core/data_file_rows.h"

#include <algorithm>

#include "core/data_file.h"
#include "core/data_file_cells.h"

namespace core {

size_t WholeLinesLength(std::string_view bytes) {
  // For "1\n2\n3" the last line feed is at 3, so 4 is returned and "3" is left over.
  const size_t last = bytes.rfind('\n');
  return last == std::string_view::npos ? 0 : last + 1;
}

size_t ConvertTextRow(std::string_view line, std::span<double> values) {
  size_t k = 0;
  data_file_detail::ForEachTextCell(line, [&](std::string_view cell) {
    if (k >= values.size()) return false;
    values[k++] = ParseCellNumber(cell);
    return true;
  });
  return k;
}

void ConvertCsvRow(std::string_view line, std::span<double> values, std::span<uint8_t> present) {
  // Clearing first keeps a reused buffer from showing the previous line's cells.
  std::fill(values.begin(), values.end(), 0.0);
  std::fill(present.begin(), present.end(), uint8_t{0});
  data_file_detail::ForEachCsvCell(line, [&](size_t k, std::string_view cell) {
    // Only values is checked here, so present must be at least as long.
    if (k >= values.size()) return false;
    // The CSV reader's rule: a cell holding ":" is a time of day.
    values[k] = cell.find(':') != std::string_view::npos ? ParseTimeOfDay(cell) : ParseCellNumber(cell);
    present[k] = 1;
    return true;
  });
}

bool HoldsEnoughDataLines(const std::vector<std::string_view>& lines, bool csv) {
  return data_file_detail::MakeTableLayout(lines, lines.size(), csv).enoughData;
}

}  // namespace core

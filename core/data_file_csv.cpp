// The CSV reader: ";" cells, every column at its final length (one row per data line, missing
// cells 0.0), rows parsed in an OpenMP loop. Each row writes only its own row of every column and
// row 0 alone writes the column kinds, so the result does not depend on the number of threads.
#include <cstdint>

#include "core/data_file.h"
#include "core/data_file_cells.h"
#include "core/data_file_memory.h"

namespace core {
namespace data_file_detail {
namespace {

// One ":" anywhere makes a time cell. This is decided cell by cell, so a column may mix times and
// plain numbers.
template <class Ch>
bool IsTimeCell(std::basic_string_view<Ch> cell) {
  return cell.find(Ch(':')) != std::basic_string_view<Ch>::npos;
}

// Fills rows from firstRow on in columns that are already sized. All columns must be as long as
// the first, whose length bounds the rows, and kinds needs an entry per column.
template <class Ch>
void ParseRows(const std::basic_string_view<Ch>* lines, size_t count, size_t firstRow,
               std::vector<std::vector<double>>& columns, std::vector<int>& kinds) {
  const size_t columnCount = columns.size();
  const size_t rowCount = columnCount > 0 ? columns.front().size() : 0;
  if (firstRow >= rowCount) return;
  // Surplus lines are dropped: with 10 rows and firstRow 8, a count of 5 becomes 2. Subtracting
  // cannot wrap, as firstRow is below rowCount here.
  if (count > rowCount - firstRow) count = rowCount - firstRow;
  std::vector<double*> columnData(columnCount);
  // These pointers stay valid only while no column is resized, so the loop writes elements and
  // never appends.
  for (size_t k = 0; k < columnCount; ++k) columnData[k] = columns[k].data();
  int* const kindData = kinds.data();
  const int64_t n = static_cast<int64_t>(count);
  // Small tables are not worth waking the thread team for.
#pragma omp parallel for schedule(static) if (n >= 512)
  for (int64_t i = 0; i < n; ++i) {
    const size_t row = firstRow + static_cast<size_t>(i);
    // Empty cells are not passed on, so their elements keep the value they had: "1;;3" writes
    // columns 0 and 2 only.
    ForEachCsvCell(lines[i], [&](size_t k, std::basic_string_view<Ch> cell) {
      // Cells beyond the column count are ignored; returning false ends the calls for this line.
      if (k >= columnCount) return false;
      if (IsTimeCell(cell)) {
        columnData[k][row] = ParseTimeOfDay(cell);
        // row counts from the start of the table, not of this call, so a call with firstRow above
        // 0 leaves the kinds alone.
        if (row == 0) kindData[k] = kColumnTimeOfDay;
      } else {
        columnData[k][row] = ParseCellNumber(cell);
      }
      return true;
    });
  }
}

}  // namespace

void ParseCsvRows(const std::string_view* lines, size_t count, size_t firstRow,
                  std::vector<std::vector<double>>& columns, std::vector<int>& kinds) {
  ParseRows(lines, count, firstRow, columns, kinds);
}
void ParseCsvRows(const std::wstring_view* lines, size_t count, size_t firstRow,
                  std::vector<std::vector<double>>& columns, std::vector<int>& kinds) {
  ParseRows(lines, count, firstRow, columns, kinds);
}

}  // namespace data_file_detail

namespace {

// The first data line fixes the number of columns; longer lines lose their extra cells and shorter
// ones leave zeros.
template <class Ch>
std::vector<std::vector<double>> ParseCsv(const std::vector<std::basic_string_view<Ch>>& lines,
                                          std::vector<std::wstring>& labels, std::vector<int>& kinds,
                                          bool& result) {
  using namespace data_file_detail;
  std::vector<std::vector<double>> columns;
  TableLayout layout = MakeTableLayout(lines, lines.size(), true);
  if (!layout.enoughData) {
    result = false;
    return columns;
  }
  const size_t rowCount = lines.size() - layout.firstData;
  columns.resize(layout.columnCount);
  for (auto& column : columns) {
    // Has to precede assign, which would otherwise allocate the column's memory itself.
    ReserveLargeColumn(column, rowCount);
    column.assign(rowCount, 0.0);
  }
  // Must be sized before parsing, which writes to kinds by column index.
  kinds.assign(layout.columnCount, kColumnNumber);
  labels = std::move(layout.labels);
  ParseCsvRows(lines.data() + layout.firstData, rowCount, 0, columns, kinds);
  return columns;
}

}  // namespace

std::vector<std::vector<double>> ParseCsvColumns(const std::vector<std::string_view>& lines,
                                                 std::vector<std::wstring>& labels,
                                                 std::vector<int>& kinds, bool& result) {
  return ParseCsv(lines, labels, kinds, result);
}

std::vector<std::vector<double>> ParseCsvColumns(const std::vector<std::wstring>& lines,
                                                 std::vector<std::wstring>& labels,
                                                 std::vector<int>& kinds, bool& result) {
  // The views point into the strings of lines, which outlive the call; the results hold their own
  // numbers and label texts.
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  return ParseCsv(views, labels, kinds, result);
}

}  // namespace core

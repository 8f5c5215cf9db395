// The whitespace text reader: columns cut at blanks and tabs; a shorter line adds only to its
// first series, so the series may end with different lengths.
#include "core/data_file.h"
#include "core/data_file_cells.h"
#include "core/data_file_memory.h"

namespace core {
namespace data_file_detail {
namespace {

// The caller fixes the number of columns: a row never adds one, and cells past the last column are
// dropped. With two columns, the line "1 2 3" appends 1 and 2 and leaves out the 3; a line that
// yields no cell appends nothing.
template <class Ch>
void AppendRows(const std::basic_string_view<Ch>* lines, size_t count, std::vector<std::vector<double>>& columns) {
  const size_t columnCount = columns.size();
  for (size_t j = 0; j < count; ++j) {
    size_t k = 0;
    ForEachTextCell(lines[j], [&](std::basic_string_view<Ch> cell) {
      if (k >= columnCount) return false;
      columns[k++].push_back(ParseCellNumber(cell));
      return true;
    });
  }
}

}  // namespace

void AppendTextRows(const std::string_view* lines, size_t count, std::vector<std::vector<double>>& columns) {
  AppendRows(lines, count, columns);
}
void AppendTextRows(const std::wstring_view* lines, size_t count, std::vector<std::vector<double>>& columns) {
  AppendRows(lines, count, columns);
}

}  // namespace data_file_detail

namespace {

// On success result keeps the value the caller gave it, since only the failure path writes it. On
// failure the returned list is empty and labels is left untouched.
template <class Ch>
std::vector<std::vector<double>> ParseText(const std::vector<std::basic_string_view<Ch>>& lines,
                                           std::vector<std::wstring>& labels, bool& result) {
  using namespace data_file_detail;
  std::vector<std::vector<double>> columns;
  TableLayout layout = MakeTableLayout(lines, lines.size(), false);
  if (!layout.enoughData) {
    result = false;
    return columns;
  }
  columns.resize(layout.columnCount);
  // A row adds at most one value to a column, so the number of lines from firstData on is an upper
  // bound for each column's length.
  for (auto& column : columns) ReserveLargeColumn(column, lines.size() - layout.firstData);
  labels = std::move(layout.labels);
  AppendTextRows(lines.data() + layout.firstData, lines.size() - layout.firstData, columns);
  return columns;
}

}  // namespace

std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::string_view>& lines,
                                                  std::vector<std::wstring>& labels, bool& result) {
  return ParseText(lines, labels, result);
}

std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::wstring>& lines,
                                                  std::vector<std::wstring>& labels, bool& result) {
  // The views point into the strings of lines, which outlive this call, so no text is copied.
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  return ParseText(views, labels, result);
}

}  // namespace core

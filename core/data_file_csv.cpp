// The CSV reader: ";" cells, every column at its final length (one row per data line, missing
// cells 0.0), rows parsed in one OpenMP loop. Each row writes only its own row of every column and
// the first data row alone writes the column kinds, so the result does not depend on the number
// of threads.
#include <cstdint>

#include "core/data_file.h"
#include "core/data_file_cells.h"

namespace core {
namespace {

using namespace data_file_detail;

template <class Ch>
bool IsTimeCell(std::basic_string_view<Ch> cell) {
  return cell.find(Ch(':')) != std::basic_string_view<Ch>::npos;
}

template <class Ch>
std::vector<std::vector<double>> ParseCsv(const std::vector<std::basic_string_view<Ch>>& lines,
                                          std::vector<std::wstring>& labels, std::vector<int>& kinds,
                                          bool& result) {
  std::vector<std::vector<double>> columns;
  std::wstring header;
  const bool hasHeader = lines.empty() || IsHeaderLine(header = DecodeLine(lines.front()));
  const size_t firstData = hasHeader ? 1 : 0;
  if (lines.size() < firstData + 2) {
    result = false;
    return columns;
  }
  const size_t columnCount = ForEachCsvCell(lines[firstData], [](size_t, auto) { return true; });
  const size_t rowCount = lines.size() - firstData;
  columns.assign(columnCount, std::vector<double>(rowCount, 0.0));
  kinds.assign(columnCount, kColumnNumber);
  labels = hasHeader ? LabelsFromHeader(header, columnCount, IsCsvSeparator<wchar_t>)
                     : std::vector<std::wstring>(columnCount);

  std::vector<double*> columnData(columnCount);
  for (size_t k = 0; k < columnCount; ++k) columnData[k] = columns[k].data();
  const int64_t rows = static_cast<int64_t>(rowCount);
#pragma omp parallel for schedule(static)
  for (int64_t j = 0; j < rows; ++j) {
    ForEachCsvCell(lines[firstData + static_cast<size_t>(j)], [&](size_t k, std::basic_string_view<Ch> cell) {
      if (k >= columnCount) return false;
      if (IsTimeCell(cell)) {
        columnData[k][j] = ParseTimeOfDay(cell);
        if (j == 0) kinds[k] = kColumnTimeOfDay;
      } else {
        columnData[k][j] = ParseCellNumber(cell);
      }
      return true;
    });
  }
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
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  return ParseCsv(views, labels, kinds, result);
}

}  // namespace core

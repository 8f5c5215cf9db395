// The whitespace text reader: columns cut at blanks and tabs; a shorter line adds only to its
// first series, so the series may end with different lengths.
#include "core/data_file.h"
#include "core/data_file_cells.h"

namespace core {
namespace {

using namespace data_file_detail;

template <class Ch>
std::vector<std::vector<double>> ParseText(const std::vector<std::basic_string_view<Ch>>& lines,
                                           std::vector<std::wstring>& labels, bool& result) {
  std::vector<std::vector<double>> columns;
  std::wstring header;
  const bool hasHeader = lines.empty() || IsHeaderLine(header = DecodeLine(lines.front()));
  const size_t firstData = hasHeader ? 1 : 0;
  if (lines.size() < firstData + 2) {
    result = false;
    return columns;
  }
  size_t columnCount = 0;
  ForEachTextCell(lines[firstData], [&](auto) { return ++columnCount, true; });
  columns.resize(columnCount);
  for (auto& column : columns) column.reserve(lines.size() - firstData);
  labels = hasHeader ? LabelsFromHeader(header, columnCount, IsTextSeparator<wchar_t>)
                     : std::vector<std::wstring>(columnCount);
  for (size_t j = firstData; j < lines.size(); ++j) {
    size_t k = 0;
    ForEachTextCell(lines[j], [&](std::basic_string_view<Ch> cell) {
      if (k >= columnCount) return false;
      columns[k++].push_back(ParseCellNumber(cell));
      return true;
    });
  }
  return columns;
}

}  // namespace

std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::string_view>& lines,
                                                  std::vector<std::wstring>& labels, bool& result) {
  return ParseText(lines, labels, result);
}

std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::wstring>& lines,
                                                  std::vector<std::wstring>& labels, bool& result) {
  const std::vector<std::wstring_view> views(lines.begin(), lines.end());
  return ParseText(views, labels, result);
}

}  // namespace core

#pragma once
// Cell, header and label rules shared by the text and CSV readers, for byte lines (std::string_view)
// and wide lines (std::wstring_view) alike. Only ASCII characters take part in numbers and
// separators, so byte lines need no decoding except for the header line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"

namespace core::data_file_detail {

inline constexpr wchar_t kSectionSign = L'\u00A7';  // "§" separates labels in a header line

template <class Ch>
bool IsAsciiSpace(Ch c) {
  return c == Ch(' ') || c == Ch('\t') || c == Ch('\n') || c == Ch('\r') || c == Ch('\v') || c == Ch('\f');
}

// Calls fn(cell) for every maximal run of characters outside the separators; no cell is empty.
template <class Ch, class IsSeparator, class Fn>
void ForEachToken(std::basic_string_view<Ch> line, IsSeparator isSeparator, Fn&& fn) {
  const size_t n = line.size();
  size_t pos = 0;
  while (pos < n) {
    while (pos < n && isSeparator(line[pos])) ++pos;
    if (pos == n) break;
    size_t end = pos;
    while (end < n && !isSeparator(line[end])) ++end;
    if (!fn(line.substr(pos, end - pos))) return;
    pos = end;
  }
}

template <class Ch>
bool IsTextSeparator(Ch c) {
  return c == Ch(' ') || c == Ch('\t');
}

// Cells of a text line: runs of blanks and tabs separate them.
template <class Ch, class Fn>
void ForEachTextCell(std::basic_string_view<Ch> line, Fn&& fn) {
  ForEachToken(line, IsTextSeparator<Ch>, fn);
}

// Cells of a CSV line: every ";" ends a cell, so an empty cell keeps the columns after it in
// place (it reads as a missing cell), and empty cells after the last non-empty one are no cells.
// Calls fn(index, cell) for the non-empty cells until fn returns false; returns the number of
// cells of the whole line.
template <class Ch, class Fn>
size_t ForEachCsvCell(std::basic_string_view<Ch> line, Fn&& fn) {
  size_t index = 0;
  size_t count = 0;
  size_t pos = 0;
  bool wanted = true;
  const size_t n = line.size();
  while (pos <= n) {
    size_t end = pos;
    while (end < n && line[end] != Ch(';')) ++end;
    if (end > pos) {
      if (wanted) wanted = fn(index, line.substr(pos, end - pos));
      count = index + 1;
    }
    ++index;
    pos = end + 1;
  }
  return count;
}

// The header test: an ASCII letter other than "e"/"E" (so that exponent notation stays data) or "§".
inline bool IsHeaderLine(std::wstring_view line) {
  for (const wchar_t c : line) {
    if (c == kSectionSign) return true;
    if (((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) && c != L'e' && c != L'E') return true;
  }
  return false;
}

inline std::wstring DecodeLine(std::wstring_view line) { return std::wstring(line); }
inline std::wstring DecodeLine(std::string_view line) { return platform::DecodeNarrowText(line); }

// Labels from a decoded header line: one column takes the whole line; else the names at "§" (runs
// counting as one) or, without one, the cells at the reader's separators. A CSV header is cut by
// the rule of its data lines, so that an empty name keeps the names after it over their columns
// ("a;;c" names columns 0 and 2). A leading "#" is dropped first.
inline std::vector<std::wstring> LabelsFromHeader(std::wstring_view header, size_t columnCount, bool csv) {
  std::vector<std::wstring> labels(columnCount);
  if (!header.empty() && header.front() == L'#') header.remove_prefix(1);
  if (columnCount == 1) {
    labels[0] = std::wstring(header);
    return labels;
  }
  size_t k = 0;
  auto take = [&](std::wstring_view token) {
    if (k >= columnCount) return false;
    labels[k++] = std::wstring(token);
    return true;
  };
  if (header.find(kSectionSign) != std::wstring_view::npos) {
    ForEachToken(header, [](wchar_t c) { return c == kSectionSign; }, take);
  } else if (csv) {
    ForEachCsvCell(header, [&](size_t index, std::wstring_view cell) {
      if (index >= columnCount) return false;
      labels[index] = std::wstring(cell);
      return true;
    });
  } else {
    ForEachToken(header, IsTextSeparator<wchar_t>, take);
  }
  return labels;
}

// Where the data of a table start, how many columns it has and their labels, from its first line,
// its first data line and its number of lines.
struct TableLayout {
  bool enoughData = false;  // at least 2 data lines
  size_t firstData = 0;     // 1 after a header line
  size_t columnCount = 0;
  std::vector<std::wstring> labels;
};

// lines holds the table's first lines (at least the first two, or all when fewer).
template <class Ch>
TableLayout MakeTableLayout(const std::vector<std::basic_string_view<Ch>>& lines, size_t lineCount, bool csv) {
  TableLayout layout;
  std::wstring header;
  const bool hasHeader = lineCount == 0 || IsHeaderLine(header = DecodeLine(lines.front()));
  layout.firstData = hasHeader ? 1 : 0;
  if (lineCount < layout.firstData + 2) return layout;
  layout.enoughData = true;
  const auto firstData = lines[layout.firstData];
  if (csv) {
    layout.columnCount = ForEachCsvCell(firstData, [](size_t, auto) { return true; });
  } else {
    ForEachTextCell(firstData, [&](auto) { return ++layout.columnCount, true; });
  }
  layout.labels = hasHeader ? LabelsFromHeader(header, layout.columnCount, csv)
                            : std::vector<std::wstring>(layout.columnCount);
  return layout;
}

// Text rows in file order: cell k is appended to column k (k below the column count).
void AppendTextRows(const std::string_view* lines, size_t count, std::vector<std::vector<double>>& columns);
void AppendTextRows(const std::wstring_view* lines, size_t count, std::vector<std::vector<double>>& columns);

// CSV rows firstRow, firstRow + 1, ... of columns that already have their final length rowCount.
// Rows are parsed in parallel; row 0 marks the time-of-day columns in kinds.
void ParseCsvRows(const std::string_view* lines, size_t count, size_t firstRow,
                  std::vector<std::vector<double>>& columns, std::vector<int>& kinds);
void ParseCsvRows(const std::wstring_view* lines, size_t count, size_t firstRow,
                  std::vector<std::vector<double>>& columns, std::vector<int>& kinds);

}  // namespace core::data_file_detail

#pragma once
// What a tab exports: the rows and series of the text table (Export to file, Ctrl+C), the copies
// for Export to new tab / existing tab, and the MAT file of all series.
//
// Rows run from m_visibleFirst up to the last sample of the shortest checked series (never past a
// series' end); without checked series the table keeps one empty line per visible sample.
#include <span>
#include <string>
#include <vector>

#include "tab/tab_model.h"

namespace core {
class AtomicFileWriter;
class MatFileData;
}  // namespace core

namespace tab {

// Sample rows first..last (both included); empty when last < first.
struct ExportRows {
  int first = 0;
  int last = -1;
  bool empty() const { return last < first; }
  size_t count() const { return empty() ? 0 : static_cast<size_t>(last - first) + 1; }
};

// Indices of the checked series, in list order.
std::vector<size_t> CheckedSeries(const SGTabModel& model);
// The rows of the text table and of the tab copies for the given checked series.
ExportRows ExportRowRange(const SGTabModel& model, const std::vector<size_t>& checked);

// One value as "%*.*f" with width w and precision 15 - w in the "C" locale, where
// w = trunc(log(v) / log(10)), or 0 when that is negative or not finite. A negative precision
// (w above 15) means the default of six decimals, as printf takes it.
void AppendExportValue(std::string& out, double v);
std::string FormatExportValue(double v);

// The text table: the header (names of the checked series joined by "§", only when one is
// named), then one line per row with the values joined by tabs. Lines end with lineEnd.
// UTF-8. TextTableBytes builds it in memory (the clipboard); WriteTextTable streams it, row blocks
// formatted in parallel and written in order, so a large table is never held whole.
std::string TextTableBytes(const SGTabModel& model, std::string_view lineEnd);
void WriteTextTable(const SGTabModel& model, std::string_view lineEnd, core::AtomicFileWriter& out);
// The text table with "\n" line ends, as the clipboard takes it.
std::wstring VisibleDataText(const SGTabModel& model);

// Copies of the checked series over the export rows, and their names (Export to new tab and to an
// existing tab).
struct SeriesCopies {
  std::vector<std::vector<double>> samples;
  std::vector<std::wstring> names;
};
SeriesCopies CopyCheckedRows(const SGTabModel& model);

// The MAT export: every series, checked or not, full length, borrowed from the model (which must
// outlive the data), under MAT names repaired for writing.
core::MatFileData MatExportData(const SGTabModel& model);
// Writes the MAT export as a level-4 file; false (old file kept, nothing left behind) on failure,
// with the system's cause in error when given.
bool WriteMatExport(const SGTabModel& model, const std::string& path, int* error = nullptr);
// Writes the text table (UTF-8, CR LF); false (old file kept, nothing left behind) on failure,
// with the system's cause in error when given.
bool WriteTextTableFile(const SGTabModel& model, const std::string& path, int* error = nullptr);

}  // namespace tab

/*
 * Cuts clipboard text into clean lines, parses them into columns and installs these as both the
 * loaded and the displayed series before the model rebuilds.
 */
#include "tab/tab_paste.h"

#include "core/data_file.h"
#include "core/utilities.h"

namespace tab {
namespace {

constexpr wchar_t kWhiteSpace[] = L" \t\r\n\v\f";

}  // namespace

std::vector<std::wstring> PasteLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  for (std::wstring& line : core::SplitString(text, L"\n")) {
    const size_t first = line.find_first_not_of(kWhiteSpace);
    if (first == std::wstring::npos) continue;
    const size_t last = line.find_last_not_of(kWhiteSpace);
    // For " 1 2\r" first is 1 and last is 3, so the length of 3 keeps "1 2".
    lines.push_back(line.substr(first, last - first + 1));
  }
  return lines;
}

bool PasteText(SGTabModel& model, const std::wstring& text) {
  if (text.empty()) return false;
  const std::vector<std::wstring> lines = PasteLines(text);
  // Must come before the parse, which writes the new names straight into the model.
  model.Reset();
  bool result = true;
  std::vector<std::vector<double>> columns = core::ParseTextColumns(lines, model.m_names, result);
  model.m_rawSeries.assign(std::make_move_iterator(columns.begin()), std::make_move_iterator(columns.end()));
  columns.clear();
  model.m_names.resize(model.m_rawSeries.size());
  model.m_displayedSeries = model.m_rawSeries;
  model.m_seriesCountAtLoad = static_cast<int>(model.m_rawSeries.size());
  // The column kinds stay empty: only the index-series option can make a pasted column the index.
  model.RebuildAfterLoad(true, false);
  // True means the dataset was replaced, even if parsing gave no series.
  return true;
}

}  // namespace tab

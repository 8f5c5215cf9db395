// The tab's dataset: construction, reset, index series, common length, adding, creating and
// removing series, and the question before discarding changes.
#include "tab/tab_model.h"

#include <algorithm>
#include <cmath>

#include "core/data_file_memory.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "tab/tab_strings.h"

namespace tab {

SGTabModel::SGTabModel(SGTabHost* host, double xScale, double xOffset)
    : m_xScale(xScale), m_xOffset(xOffset), m_host(host) {
  m_readout = core::LoadLocalizedString(kStringInvalid);
  m_title = core::LoadLocalizedString(kStringDataset);
  // A new tab already has the default index of its 100 samples.
  SetDefaultIndex(m_sampleCount);
  Reset();
}

void SGTabModel::SetPlotSize(int width, int height) {
  m_plotWidth = width;
  m_plotHeight = height;
}

void SGTabModel::SetView(const ViewRange& v) {
  m_viewXMin = v.xMin;
  m_viewXMax = v.xMax;
  m_viewYMax = v.yMax;
  m_viewYMin = v.yMin;
}

void SGTabModel::Reset() {
  m_viewXMin = m_fullXMin = 0.0;
  m_viewXMax = m_fullXMax = 100.0;
  m_viewYMax = m_fullYMax = 100.0;
  m_viewYMin = m_fullYMin = 0.0;
  m_zoomStart = {-1, -1};
  m_panStart = {-1, -1};
  m_visibleFirst = 0;
  m_visibleLast = 100;
  m_selectedSeries = -1;
  m_seriesCountAtLoad = 0;
  // The name stands in sessions for "no file" and stays English in every language; the label shows it.
  m_fileName = core::LoadLocalizedString(kStringNoFileOpened, core::kLanguageEnglish);
  m_fileLabel = core::LoadLocalizedString(kStringNoFileOpened);
  m_rawSeries.clear();
  m_steps.clear();
  m_names.clear();
  m_columnKinds.clear();
  m_displayedSeries.clear();
  // The statistics describe series that are gone.
  ClearStatistics();
  m_abbottShown = false;
  // No shading may outlive the series that asked for it.
  m_shade = false;
  m_startUpMark = m_runOffMark = 0;
  m_seriesList.clear();
  UpdateCursor(false, true);
  UpdateAxisLabels();
  if (m_host) {
    m_host->GridLabelsChanged();
    m_host->SeriesRowsChanged();
  }
}

void SGTabModel::SetDefaultIndex(int n) {
  const auto count = static_cast<size_t>(std::max(n, 0));
  // Room made ready on all cores for a long index, written once, instead of faulted in page by page
  // and cleared before it is filled.
  m_indexX.clear();
  core::data_file_detail::PopulateLargeColumn(m_indexX, count);
  for (size_t i = 0; i < count; ++i) m_indexX.push_back(static_cast<double>(i + 1));
  m_indexMap.Assign(m_indexX);
}

void SGTabModel::TruncateToCommonLength() {
  if (m_rawSeries.empty()) {
    m_sampleCount = kDefaultSampleCount;
    return;
  }
  size_t m = m_rawSeries.front().size();
  for (const auto& series : m_rawSeries) m = std::min(m, series.size());
  m_sampleCount = static_cast<int>(m);
  for (auto& series : m_rawSeries) series = series.Prefix(m);
  for (auto& series : m_displayedSeries) series = series.Prefix(m);
  // The index keeps one entry per sample.
  if (m_indexX.size() > m) m_indexX.resize(m);
  m_indexMap.Truncate(m);
}

void SGTabModel::AppendListRow(size_t series) {
  SeriesListRow row;
  row.checked = true;
  row.texts[eColumnNumber] = std::to_wstring(series + 1);
  if (series < m_names.size()) row.texts[eColumnName] = m_names[series];
  m_seriesList.push_back(std::move(row));
}

void SGTabModel::UpdateHeaderCheck() {
  const bool anyChecked = std::any_of(m_seriesList.begin(), m_seriesList.end(), [](const auto& r) { return r.checked; });
  const bool allChecked = std::all_of(m_seriesList.begin(), m_seriesList.end(), [](const auto& r) { return r.checked; });
  if (anyChecked && allChecked) m_headerAllChecked = true;
  if (!anyChecked) m_headerAllChecked = false;
}

void SGTabModel::AddSeries(std::vector<double> samples, std::wstring name) {
  AddSeries(core::SampleBuffer(std::move(samples)), std::move(name));
}

void SGTabModel::AddSeries(core::SampleBuffer samples, std::wstring name) {
  // A file column's index gives x values to its own samples only: a longer series is cut to it.
  if (m_indexColumn >= 1 && samples.size() > m_indexX.size()) samples = samples.Prefix(m_indexX.size());
  m_names.push_back(std::move(name));
  m_rawSeries.push_back(std::move(samples));
  m_displayedSeries.push_back(m_rawSeries.back());
  TruncateToCommonLength();
  // The default index has one value per sample: a series longer than the tab's index (a new tab
  // has 1..100, one whose series were all removed keeps theirs) lengthens it.
  if (m_indexColumn == 0 && m_indexX.size() != static_cast<size_t>(m_sampleCount)) SetDefaultIndex(m_sampleCount);
  m_steps.emplace_back();
  AppendListRow(m_rawSeries.size() - 1);
  UpdateHeaderCheck();
  if (m_host) m_host->SeriesRowsChanged();
  // The pass measures the full ranges over the samples its view covers, then shows the full x range:
  // a zoomed view (or the bounds of the index before this series changed it) would build the full
  // y range, and the statistics shown under the whole x range, from part of the samples.
  m_viewXMin = m_indexX.empty() ? 0.0 : m_indexX.front();
  m_viewXMax = m_indexX.empty() ? 0.0 : m_indexX.back();
  UpdateStatistics(true);
  UpdateCursor(false, true);
}

void SGTabModel::AddSeriesSet(std::vector<std::vector<double>> sequences, std::vector<std::wstring> names) {
  if (sequences.empty()) return;
  SetDefaultIndex(static_cast<int>(sequences.front().size()));
  for (size_t i = 0; i < sequences.size(); ++i) {
    AddSeries(std::move(sequences[i]), i < names.size() ? std::move(names[i]) : std::wstring());
  }
  UpdateStatistics(true);
  UpdateCursor(false, true);
  ViewToFullRanges();
  // A single sample has an x span of 0, which no plot can show: the view is kept valid as any other.
  ClampView(false);
}

void SGTabModel::CreateSeries(int kind, double value) {
  const size_t n = static_cast<size_t>(std::max(m_sampleCount, 0));
  std::vector<double> samples;
  switch (kind) {
    case kCreateConstant:
      samples.assign(n, value);
      break;
    case kCreateCounter:
      samples.resize(n);
      for (size_t i = 0; i < n; ++i) samples[i] = static_cast<double>(value == 0 ? i : i + 1);
      break;
    case kCreateCopy: {
      if (std::isnan(value)) return;
      const double number = std::trunc(value);
      if (number == -1) {
        samples.assign(n, 0.0);
      } else if (number >= 0 && number < static_cast<double>(m_displayedSeries.size())) {
        // Nobody changes a buffer in place, so the copy shares the source's samples.
        AddSeries(m_displayedSeries[static_cast<size_t>(number)].Prefix(n), std::wstring());
        return;
      } else {
        return;
      }
      break;
    }
    default:
      return;
  }
  AddSeries(std::move(samples), std::wstring());
}

void SGTabModel::RemoveStatisticsEntry(size_t i) {
  auto erase = [i](auto& list) {
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  };
  erase(m_statMax);
  erase(m_statMaxIndex);
  erase(m_statMin);
  erase(m_statMinIndex);
  erase(m_statMean);
  erase(m_statPeakToValley);
  erase(m_statStdDev);
}

void SGTabModel::RemoveSeries(unsigned i) {
  if (i >= m_rawSeries.size()) return;
  const auto at = static_cast<std::ptrdiff_t>(i);
  m_rawSeries.erase(m_rawSeries.begin() + at);
  if (i < m_displayedSeries.size()) m_displayedSeries.erase(m_displayedSeries.begin() + at);
  RemoveStatisticsEntry(i);
  if (i < m_steps.size()) m_steps.erase(m_steps.begin() + at);
  if (i < m_names.size()) m_names.erase(m_names.begin() + at);
  if (i < m_seriesList.size()) m_seriesList.erase(m_seriesList.begin() + at);
  for (size_t row = i; row < m_seriesList.size(); ++row) m_seriesList[row].texts[eColumnNumber] = std::to_wstring(row + 1);
  if (m_host) {
    m_host->SeriesRowsChanged();
    m_host->FocusPlot();
  }

  const ViewRange saved = View();
  ViewToFullRanges();
  UpdateAxisLabels();
  UpdateStatistics(true);
  SetView(saved);
  ClampView(false);
  // The measuring pass described the whole x range; the list describes the view that stays.
  if (XToIndex(m_viewXMin) != m_visibleFirst || XToIndex(m_viewXMax) != m_visibleLast) UpdateStatistics(false);
  // The removed series may have been the one that was shaded.
  UpdateRoughnessMarks();
  if (m_host) m_host->Redraw();
}

bool SGTabModel::HasFile() const {
  return m_fileName != core::LoadLocalizedString(kStringNoFileOpened, core::kLanguageEnglish);
}

bool SGTabModel::IsDataChanged() const {
  if (!HasFile()) return !m_rawSeries.empty();
  for (const auto& steps : m_steps) {
    if (!steps.empty()) return true;
  }
  return !m_rawSeries.empty() && static_cast<int>(m_rawSeries.size()) != m_seriesCountAtLoad;
}

bool SGTabModel::ConfirmDiscardChanges() {
  const int option = core::GetDisplayDataset().GetOption(core::SGOptions::eConfirmCloseTab);
  const bool ask = option == 2 || (option == 1 && IsDataChanged());
  if (!ask || !m_host) return true;
  return m_host->AskYesNo(core::LoadLocalizedString(kStringConfirmCloseTab));
}

}  // namespace tab

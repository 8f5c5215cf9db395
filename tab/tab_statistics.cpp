// The statistics pass of the series list, the range refresh after values or check states changed,
// and the check boxes of the rows and of the header.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/series_statistics.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "tab/tab_model.h"
#include "tab/tab_strings.h"
#include "tab/value_text.h"

namespace tab {
namespace {

constexpr int64_t kParallelSamples = int64_t{1} << 20;

// core::IsValidValue, written out so that the per-sample scan can inline it: finite, not
// +-InvalidValue, zero or normal.
inline bool IsValidSample(double x) {
  const double m = std::fabs(x);
  return m < core::InvalidValue && (m == 0.0 || m >= DBL_MIN);
}

// The extremes of the valid samples of series[first..last]. When the plain extremes are valid they
// are these (every other sample lies between them), so the second scan runs only for series that
// hold invalid samples at an extreme.
SeriesExtremes FindSeriesExtremes(std::span<const double> series, int first, int last, const calc::SeriesStatistics& s) {
  SeriesExtremes e;
  if (core::IsValidValue(s.max) && core::IsValidValue(s.min)) {
    e.max = s.max;
    e.min = s.min;
    e.any = true;
    return e;
  }
  const auto n = static_cast<int64_t>(series.size());
  const int64_t end = last < 0 || last >= n ? n - 1 : last;
  for (int64_t i = std::max<int64_t>(first, 0); i <= end; ++i) {
    const double x = series[static_cast<size_t>(i)];
    if (!IsValidSample(x)) continue;
    e.max = std::max(e.max, x);
    e.min = std::min(e.min, x);
    e.any = true;
  }
  return e;
}

}  // namespace

void SGTabModel::ClearStatistics() {
  m_statMax.clear();
  m_statMaxIndex.clear();
  m_statMin.clear();
  m_statMinIndex.clear();
  m_statMean.clear();
  m_statPeakToValley.clear();
  m_statStdDev.clear();
}

// "t (n = 3)" for an extreme that occurs 3 times, "t (X = 12)" for one at x value 12.
std::wstring SGTabModel::ExtremeText(double value, int index) const {
  const std::wstring invalid = core::LoadLocalizedString(kStringInvalid);
  if (!core::IsValidValue(value)) return invalid;
  const std::wstring t = core::FormatNumber(value, invalid);
  if (index < 0) return t + L" (n = " + std::to_wstring(-index) + L")";
  const double x = static_cast<size_t>(index) < m_indexX.size() ? m_indexX[static_cast<size_t>(index)] : core::InvalidValue;
  return t + L" (X = " + FormatValue(x, true) + L")";
}

void SGTabModel::UpdateStatistics(bool resetRanges) {
  if (m_host) m_host->SetWaitCursor(true);
  m_fullXMin = m_indexX.empty() ? 0.0 : m_indexX.front();
  m_fullXMax = m_indexX.empty() ? 0.0 : m_indexX.back();
  m_visibleFirst = XToIndex(m_viewXMin);
  m_visibleLast = XToIndex(m_viewXMax);
  if (resetRanges) {
    m_viewXMin = m_fullXMin;
    m_viewXMax = m_fullXMax;
    m_viewYMax = m_fullYMax;
    m_viewYMin = m_fullYMin;
  }

  const size_t count = std::min(m_displayedSeries.size(), m_seriesList.size());
  std::vector<calc::SeriesStatistics> stats(count);
  std::vector<SeriesExtremes> extremes(count);
  // Series are independent: one linear pass each, side by side once there is enough to share
  // (starting threads costs more than a short pass).
  const auto n = static_cast<int64_t>(count);
  const int64_t visible = std::max<int64_t>(int64_t{m_visibleLast} - m_visibleFirst + 1, 0);
  const bool parallel = n > 1 && visible * n >= kParallelSamples;
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
  for (int64_t i = 0; i < n; ++i) {
    const auto& series = m_displayedSeries[static_cast<size_t>(i)];
    stats[static_cast<size_t>(i)] = calc::ComputeSeriesStatistics(series, m_visibleFirst, m_visibleLast);
    if (m_seriesList[static_cast<size_t>(i)].checked) {
      extremes[static_cast<size_t>(i)] = FindSeriesExtremes(series, m_visibleFirst, m_visibleLast, stats[static_cast<size_t>(i)]);
    }
  }

  ShowStatistics(stats, extremes, resetRanges);
  if (m_host) m_host->SetWaitCursor(false);
}

void SGTabModel::ShowStatistics(std::span<const calc::SeriesStatistics> stats, std::span<const SeriesExtremes> extremes,
                                bool resetRanges) {
  ClearStatistics();
  m_checkedMax = -DBL_MAX;
  m_checkedMin = DBL_MAX;
  const size_t count = std::min(stats.size(), m_seriesList.size());
  const std::wstring invalid = core::LoadLocalizedString(kStringInvalid);
  bool anyValidChecked = false;
  for (size_t i = 0; i < count; ++i) {
    const calc::SeriesStatistics& s = stats[i];
    m_statMax.push_back(s.max);
    m_statMaxIndex.push_back(s.maxIndex);
    m_statMin.push_back(s.min);
    m_statMinIndex.push_back(s.minIndex);
    m_statMean.push_back(s.mean);
    m_statPeakToValley.push_back(s.peakToValley);
    m_statStdDev.push_back(s.stdDev);
    // The y range is made of valid samples only: one InvalidValue would push it out of sight.
    if (m_seriesList[i].checked && extremes[i].any) {
      m_checkedMax = std::max(m_checkedMax, extremes[i].max);
      m_checkedMin = std::min(m_checkedMin, extremes[i].min);
      anyValidChecked = true;
    }
    auto& texts = m_seriesList[i].texts;
    texts[eColumnMaximum] = ExtremeText(s.max, s.maxIndex);
    texts[eColumnMinimum] = ExtremeText(s.min, s.minIndex);
    texts[eColumnMean] = core::FormatNumber(s.mean, invalid);
    texts[eColumnPeakToValley] = core::FormatNumber(s.peakToValley, invalid);
    texts[eColumnStdDev] = core::FormatNumber(s.stdDev, invalid);
    texts[eColumnName] = i < m_names.size() ? m_names[i] : std::wstring();
  }

  if (resetRanges) {
    // Without a valid checked sample the full y range stays as it was.
    if (anyValidChecked) FullYRangeFromExtremes(m_checkedMax, m_checkedMin, m_fullYMax, m_fullYMin);
    ViewToFullRanges();
    UpdateAxisLabels();
  }
}

void SGTabModel::UpdateExtremeTexts() {
  const size_t count = std::min({m_seriesList.size(), m_statMax.size(), m_statMaxIndex.size(), m_statMin.size(),
                                 m_statMinIndex.size()});
  for (size_t i = 0; i < count; ++i) {
    m_seriesList[i].texts[eColumnMaximum] = ExtremeText(m_statMax[i], m_statMaxIndex[i]);
    m_seriesList[i].texts[eColumnMinimum] = ExtremeText(m_statMin[i], m_statMinIndex[i]);
  }
}

void SGTabModel::RefreshRanges() {
  const bool zoomed = IsViewZoomed();
  const ViewRange saved = View();
  ViewToFullRanges();
  UpdateStatistics(true);
  SetView(saved);
  // Over the same samples the second pass would repeat the first one exactly.
  if (XToIndex(m_viewXMin) != m_visibleFirst || XToIndex(m_viewXMax) != m_visibleLast) UpdateStatistics(false);
  if (!zoomed) {
    ViewToFullRanges();
    UpdateAxisLabels();
  }
}

void SGTabModel::SetSeriesChecked(unsigned i, bool checked) {
  if (i >= m_seriesList.size() || m_seriesList[i].checked == checked) return;
  m_seriesList[i].checked = checked;
  UpdateHeaderCheck();
  RefreshRanges();
  ClampView(false);
  if (m_host) m_host->Redraw();
}

void SGTabModel::ToggleAllChecks() {
  m_headerAllChecked = !m_headerAllChecked;
  bool changed = false;
  for (auto& row : m_seriesList) {
    changed = changed || row.checked != m_headerAllChecked;
    row.checked = m_headerAllChecked;
  }
  // One refresh for all rows: the rows changed together, and a pass per row would only repeat it.
  if (!changed) return;
  UpdateHeaderCheck();
  RefreshRanges();
  ClampView(false);
  if (m_host) m_host->Redraw();
}

}  // namespace tab

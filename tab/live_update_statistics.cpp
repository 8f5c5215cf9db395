#include <algorithm>
#include <cmath>

#include "core/utilities.h"
#include "tab/live_update_state.h"
#include "tab/tab_model.h"

namespace tab {

void RunningSeriesStatistics::Extend(std::span<const double> samples) {
  if (samples.empty()) return;
  const int64_t before = m_count;
  // Deviations are summed about the first sample, so that a large offset of small variations
  // (heights of 1e9 + 0.1) keeps its digits.
  if (before == 0) m_shift = std::isfinite(samples.front()) ? samples.front() : 0.0;
  const double meanBefore = before > 0 ? m_shiftedSum / static_cast<double>(before) : 0.0;
  double chunkSum = 0.0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double x = samples[i];
    m_extremes.Add(x, before + static_cast<int64_t>(i));
    m_sum += x;
    chunkSum += x - m_shift;
    if (core::IsValidValue(x)) {
      m_valid.max = std::max(m_valid.max, x);
      m_valid.min = std::min(m_valid.min, x);
      m_valid.any = true;
    }
  }
  const auto added = static_cast<int64_t>(samples.size());
  const double chunkMean = chunkSum / static_cast<double>(added);
  double chunkSquares = 0.0;
  for (const double x : samples) chunkSquares += (x - m_shift - chunkMean) * (x - m_shift - chunkMean);
  m_shiftedSum += chunkSum;
  m_count = before + added;
  if (before == 0) {
    m_squares = chunkSquares;
  } else {
    const double delta = chunkMean - meanBefore;
    m_squares += chunkSquares + delta * delta * static_cast<double>(before) * static_cast<double>(added) /
                                    static_cast<double>(m_count);
  }
}

calc::SeriesStatistics RunningSeriesStatistics::Statistics() const {
  calc::SeriesStatistics s;
  m_extremes.FillIn(s);
  s.mean = m_sum / static_cast<double>(m_count);
  s.stdDev = std::sqrt(m_squares / static_cast<double>(m_count - 1));
  return s;
}

// After a step appended samples to every series (the view is the whole x range again): the
// running statistics take in the new samples only; the first step of a load takes in all.
void SGTabModel::ExtendStatistics(size_t previousCount) {
  auto& running = m_live.statistics;
  const bool valid = running.size() == m_displayedSeries.size() &&
                     std::all_of(running.begin(), running.end(),
                                 [&](const RunningSeriesStatistics& r) { return r.count() == static_cast<int64_t>(previousCount); });
  if (!valid) running.assign(m_displayedSeries.size(), RunningSeriesStatistics{});
  const size_t n = std::min(m_displayedSeries.size(), m_seriesList.size());
  std::vector<calc::SeriesStatistics> stats(n);
  std::vector<SeriesExtremes> extremes(n);
  for (size_t i = 0; i < n; ++i) {
    const std::span<const double> samples = m_displayedSeries[i].span();
    running[i].Extend(samples.subspan(static_cast<size_t>(running[i].count())));
    stats[i] = running[i].Statistics();
    if (m_seriesList[i].checked) extremes[i] = running[i].ValidExtremes();
  }
  m_fullXMin = m_indexX.empty() ? 0.0 : m_indexX.front();
  m_fullXMax = m_indexX.empty() ? 0.0 : m_indexX.back();
  m_viewXMin = m_fullXMin;
  m_viewXMax = m_fullXMax;
  m_visibleFirst = XToIndex(m_viewXMin);
  m_visibleLast = XToIndex(m_viewXMax);
  ShowStatistics(stats, extremes, true);
}

}  // namespace tab

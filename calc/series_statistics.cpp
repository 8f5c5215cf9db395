/*
 * Computes the statistics in two passes over the range: the first feeds the extreme counter and
 * the sum, the second adds up squared deviations from the finished mean.
 */
#include "calc/series_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace calc {
namespace {

// A lone extreme gives its position, a repeated one its negated count: 3 occurrences give -3. With
// none seen, the counter's initial -1 passes through.
std::int32_t PositionOrCount(std::int64_t position, std::int64_t count) {
  return static_cast<std::int32_t>(count < 2 ? position : -count);
}

}  // namespace

void ExtremeCounter::FillIn(SeriesStatistics& s) const {
  s.min = minimum;
  s.minIndex = PositionOrCount(minPosition, minCount);
  s.max = maximum;
  s.maxIndex = PositionOrCount(maxPosition, maxCount);
  s.peakToValley = maximum - minimum;
}

SeriesStatistics ComputeSeriesStatistics(std::span<const double> series, int first, int last) {
  const auto n = static_cast<std::int64_t>(series.size());
  std::int64_t end = last;
  // For an empty series n is 0, so end becomes -1 and neither loop runs.
  if (end < 0 || end >= n) end = n - 1;
  // Callers never pass a negative start; one would read before the series.
  const std::int64_t begin = std::max<std::int64_t>(first, 0);
  const std::int64_t count = std::max<std::int64_t>(end - begin + 1, 0);

  ExtremeCounter extremes;
  double sum = 0.0;
  for (std::int64_t i = begin; i <= end; ++i) {
    const double x = series[static_cast<std::size_t>(i)];
    extremes.Add(x, i);
    sum += x;
  }
  const double mean = sum / static_cast<double>(count);  // NaN for an empty range
  double squares = 0.0;
  for (std::int64_t i = begin; i <= end; ++i) {
    const double d = series[static_cast<std::size_t>(i)] - mean;
    squares += d * d;
  }

  SeriesStatistics s;
  extremes.FillIn(s);
  s.mean = mean;
  // A single finite sample divides 0 by 0 here, giving NaN, not 0.
  s.stdDev = std::sqrt(squares / static_cast<double>(count - 1));
  return s;
}

}  // namespace calc

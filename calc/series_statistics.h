#pragma once
// Statistics of a range of a series, as the series list and the executor show and use them.
#include <cstdint>
#include <span>

namespace calc {

struct SeriesStatistics {
  double min = 0.0;
  std::int32_t minIndex = -1;  // position in the series; -c when the minimum occurs c > 1 times
  double max = 0.0;
  std::int32_t maxIndex = -1;  // likewise for the maximum
  double mean = 0.0;
  double peakToValley = 0.0;   // max - min
  double stdDev = 0.0;         // sample standard deviation (divisor count - 1)
};

// Statistics of series[first..last]; last < 0 or past the end means the last sample. Every
// sample counts as the number it is (InvalidValue included); NaN never becomes min or max but
// makes mean and stdDev NaN. A first position past last gives an empty range.
SeriesStatistics ComputeSeriesStatistics(std::span<const double> series, int first, int last);

}  // namespace calc

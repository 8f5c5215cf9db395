#pragma once
// Statistics of a range of a series, as the series list and the executor show and use them.
#include <cstdint>
#include <limits>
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

// Minimum and maximum of samples taken in order, with the position of each and how often it
// occurs. Only the comparisons decide, so NaN never becomes an extreme. Shared by the full pass
// and the running statistics of live updating, which must agree bit for bit.
struct ExtremeCounter {
  double minimum = std::numeric_limits<double>::max(), maximum = -std::numeric_limits<double>::max();
  std::int64_t minPosition = -1, maxPosition = -1, minCount = 0, maxCount = 0;

  void Add(double x, std::int64_t position) {
    if (x > maximum) {
      maximum = x;
      maxPosition = position;
      maxCount = 1;
    } else if (x == maximum) {
      ++maxCount;
    }
    if (x < minimum) {
      minimum = x;
      minPosition = position;
      minCount = 1;
    } else if (x == minimum) {
      ++minCount;
    }
  }
  // Sets min, max, their indices and the peak-to-valley height of s.
  void FillIn(SeriesStatistics& s) const;
};

// Statistics of series[first..last]; last < 0 or past the end means the last sample. Every
// sample counts as the number it is (InvalidValue included); NaN never becomes min or max but
// makes mean and stdDev NaN. A first position past last gives an empty range.
SeriesStatistics ComputeSeriesStatistics(std::span<const double> series, int first, int last);

}  // namespace calc

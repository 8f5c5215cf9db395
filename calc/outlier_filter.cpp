/*
 * Flattens narrow spikes and pits by looking for a steep step and the opposite step within a
 * maximum width. One private pass does the search from left to right; the public functions choose
 * the sign of the threshold and mirror the series before and after when the work is to run from
 * the right. Temporary columns keep the input and output of each pass apart.
 */
#include "calc/outlier_filter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace calc {
namespace {

// One left-to-right pass; input and output hold n samples and do not alias.
void RemoveOutliersLeftToRight(std::span<const double> input, std::span<double> output, double threshold,
                               int maxWidth) {
  const std::size_t n = input.size();
  std::vector<double> d(n);
  Differences(input, d);
  // The copy comes before the early return, so the output is complete even when there is nothing
  // to search. A NaN threshold fails both comparisons and ends there too.
  std::copy(input.begin(), input.end(), output.begin());
  const bool spikes = threshold > 0;
  const bool pits = threshold < 0;
  if ((!spikes && !pits) || maxWidth < 1) return;
  const std::size_t width = static_cast<std::size_t>(maxWidth);
  for (std::size_t i = 0; i < n; ++i) {
    const bool opens = spikes ? d[i] > threshold : d[i] < threshold;
    if (!opens) continue;
    // k is the width of the spike. With 0,0,5,5,0,0, threshold 2 and width 2, d is 0,5,0,-5,0,0: i
    // = 1 opens, k = 2 closes, and samples 2 and 3 become the mean of samples 1 and 4, which is 0.
    for (std::size_t k = 1; k <= width && i + k < n; ++k) {
      const bool closes = spikes ? d[i + k] < -threshold : d[i + k] > -threshold;
      if (!closes) continue;
      // d[n-1] is 0 and never closes, so i + k + 1 < n here.
      const double level = (output[i] + output[i + k + 1]) / 2;
      for (std::size_t j = i + 1; j <= i + k; ++j) output[j] = level;
      break;
    }
  }
}

}  // namespace

void Differences(std::span<const double> source, std::span<double> destination) {
  const std::size_t n = source.size();
  // Without this return, n - 1 would wrap around below and index far outside the span.
  if (n == 0) return;
  for (std::size_t i = 0; i + 1 < n; ++i) destination[i] = source[i + 1] - source[i];
  destination[n - 1] = 0.0;
}

void ReverseCopy(std::span<const double> source, std::span<double> destination) {
  std::reverse_copy(source.begin(), source.end(), destination.begin());
}

int RemoveOutliers(std::span<const double> input, std::span<double> output, double threshold, int maxWidth,
                   bool fromRight) {
  const std::size_t n = input.size();
  if (n == 0) return 0;
  if (!fromRight) {
    RemoveOutliersLeftToRight(input, output, threshold, maxWidth);
    return 0;
  }
  std::vector<double> reversed(n);
  ReverseCopy(input, reversed);
  std::vector<double> filtered(n);
  RemoveOutliersLeftToRight(reversed, filtered, threshold, maxWidth);
  ReverseCopy(filtered, output);
  return 0;
}

int OutlierFilter(std::span<const double> input, std::span<double> output, double threshold, int maxWidth,
                  bool fromRight) {
  const std::size_t n = input.size();
  if (n == 0) return 0;
  std::vector<double> working(input.begin(), input.end());
  if (fromRight) ReverseCopy(input, working);
  std::vector<double> intermediate(n);
  RemoveOutliersLeftToRight(working, intermediate, threshold, maxWidth);
  std::vector<double> filtered(n);
  // The second pass takes its differences from the result of the first, so pits are judged on a
  // series whose spikes are already flattened.
  RemoveOutliersLeftToRight(intermediate, filtered, -threshold, maxWidth);
  if (fromRight) {
    ReverseCopy(filtered, output);
  } else {
    std::copy(filtered.begin(), filtered.end(), output.begin());
  }
  return 0;
}

}  // namespace calc

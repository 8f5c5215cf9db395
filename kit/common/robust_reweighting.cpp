/*
 * Fits a mean line, then alternates between measuring residuals and refitting until the line
 * settles. The smooth callback does every fit, and the median absolute residual scales the weights
 * for the next one. meanLine_um holds the current line throughout, so every exit leaves the latest
 * fit there.
 */
#include "common/robust_reweighting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/filter_arguments.h"
#include "common/work_buffer.h"

namespace kit {
namespace {

// Reorders values, which must not be empty; {4, 1, 3, 2} gives 0.5 * (2 + 3) = 2.5.
double MedianOf(WorkVector<double>& values) {
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  // nth_element left nothing larger than upper in front of it, so the largest there is the other
  // middle value.
  const double lower = *std::max_element(values.begin(), values.begin() + half);
  return 0.5 * (lower + upper);
}

}  // namespace

int RobustReweighting(std::span<const double> heights_um, std::span<const double> presentWeights,
                      const WeightedSmoother& smooth, std::span<double> meanLine_um) {
  const std::size_t n = heights_um.size();
  smooth(presentWeights, meanLine_um);

  // Residuals at the level of rounding noise mean a perfect fit; reweighting them would only
  // scatter the weights at random.
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    if (presentWeights[i] != 0.0) largest = std::max(largest, std::fabs(heights_um[i]));
  const double noiseFloor = 1e-7 * largest;

  WorkVector<double> weights(n), next(n), magnitudes;
  magnitudes.reserve(n);
  int passes = 0;
  while (passes < kRobustMaxPasses) {
    magnitudes.clear();
    for (std::size_t i = 0; i < n; ++i)
      if (presentWeights[i] != 0.0 && meanLine_um[i] != kMissingValue)
        magnitudes.push_back(std::fabs(heights_um[i] - meanLine_um[i]));
    if (magnitudes.empty()) break;
    const double c = kBiweightScale * MedianOf(magnitudes);
    // Negated so that a NaN scale also ends the loop.
    if (!(c > noiseFloor)) break;

    for (std::size_t i = 0; i < n; ++i) {
      weights[i] = 0.0;
      if (presentWeights[i] == 0.0 || meanLine_um[i] == kMissingValue) continue;
      const double q = (heights_um[i] - meanLine_um[i]) / c;
      // Built on presentWeights, not the previous pass's weights, so a sample once rejected can
      // return; q = 0.5 gives the factor 0.5625.
      if (std::fabs(q) < 1.0) weights[i] = presentWeights[i] * (1.0 - q * q) * (1.0 - q * q);
    }
    smooth(weights, next);
    ++passes;

    double change = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (next[i] != kMissingValue && meanLine_um[i] != kMissingValue)
        change = std::max(change, std::fabs(next[i] - meanLine_um[i]));
      meanLine_um[i] = next[i];
    }
    if (change <= kRobustTolerance * c) break;
  }
  return passes;
}

}  // namespace kit

/*
 * Turns evaluated heights into a falling curve and derives from it the numbers the ISO 13565-2
 * export stores. The curve is built first, because the secant search, the ratio lookup and both
 * area sums rely on its descending order. The secant found fixes the points for the line fit, and
 * the fitted line supplies the levels for the lookup and the areas. The functions share no state.
 */
#include "iso13565_2_material_ratio.h"

#include <algorithm>
#include <functional>

namespace kit::iso13565_2 {

double MaterialRatioPercent(std::size_t index, std::size_t count) {
  return 100.0 * static_cast<double>(index + 1) / static_cast<double>(count);
}

void BuildMaterialRatioCurve(std::span<const double> heightsUm, std::span<double> curveUm) {
  std::copy(heightsUm.begin(), heightsUm.end(), curveUm.begin());
  // Sorting needs comparable values; the export rejects non-finite heights before calling this.
  std::sort(curveUm.begin(), curveUm.end(), std::greater<double>());
}

// Integer rounding: 22 points give 93 / 10 = 9 intervals, 21 give 89 / 10 = 8.
std::size_t SecantIntervals(std::size_t count) { return (4 * count + 5) / 10; }

std::size_t FindFlattestSecant(std::span<const double> curveUm, std::size_t intervals) {
  std::size_t best = 0;
  // Needs intervals < curveUm.size().
  double bestDrop = curveUm[0] - curveUm[intervals];
  for (std::size_t i = 1; i + intervals < curveUm.size(); ++i) {
    const double drop = curveUm[i] - curveUm[i + intervals];
    // Strict comparison keeps the earliest of equal drops.
    if (drop < bestDrop) {
      bestDrop = drop;
      best = i;
    }
  }
  return best;
}

StraightLine FitEquivalentLine(std::span<const double> curveUm, std::size_t first,
                               std::size_t intervals) {
  const std::size_t count = curveUm.size();
  const std::size_t points = intervals + 1;
  // The ratios of the points are evenly spaced, so their mean is the ratio of the middle.
  const double meanRatio =
      0.5 * (MaterialRatioPercent(first, count) + MaterialRatioPercent(first + intervals, count));
  double meanHeight = 0;
  for (std::size_t i = first; i <= first + intervals; ++i) meanHeight += curveUm[i];
  meanHeight /= static_cast<double>(points);
  double sxz = 0, sxx = 0;
  for (std::size_t i = first; i <= first + intervals; ++i) {
    const double dx = MaterialRatioPercent(i, count) - meanRatio;
    sxz += dx * (curveUm[i] - meanHeight);
    sxx += dx * dx;
  }
  StraightLine line;
  // sxx is zero only for a single point, which gives a flat line.
  line.mUmPerPercent = sxx > 0 ? sxz / sxx : 0;
  line.tUm = meanHeight - line.mUmPerPercent * meanRatio;
  return line;
}

double MaterialRatioAtHeight(std::span<const double> curveUm, double heightUm) {
  // First point below the height; the curve falls, so a binary search finds it.
  const auto below = std::upper_bound(curveUm.begin(), curveUm.end(), heightUm,
                                      [](double h, double z) { return z < h; });
  const auto i = static_cast<std::size_t>(below - curveUm.begin());
  if (i == curveUm.size()) return 100.0;
  if (i == 0) return 0.0;
  const double upper = curveUm[i - 1], lower = curveUm[i];
  const double ratioUpper = MaterialRatioPercent(i - 1, curveUm.size());
  const double ratioLower = MaterialRatioPercent(i, curveUm.size());
  // Here upper >= heightUm > lower, so the divisor is never zero. Curve 5, 3, 1, 0 at height 2: 50
  // + 1/2 * 25 = 62.5 %.
  return ratioUpper + (upper - heightUm) / (upper - lower) * (ratioLower - ratioUpper);
}

double AreaAboveLevel(std::span<const double> curveUm, double levelUm) {
  double sum = 0;
  for (double z : curveUm) {
    if (z <= levelUm) break;
    sum += z - levelUm;
  }
  return sum * 100.0 / static_cast<double>(curveUm.size());
}

double AreaBelowLevel(std::span<const double> curveUm, double levelUm) {
  double sum = 0;
  // Runs from the lowest point up and stops at the first one not below the level.
  for (auto it = curveUm.rbegin(); it != curveUm.rend() && *it < levelUm; ++it) sum += levelUm - *it;
  return sum * 100.0 / static_cast<double>(curveUm.size());
}

}  // namespace kit::iso13565_2

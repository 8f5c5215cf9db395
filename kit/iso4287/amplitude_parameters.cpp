/*
 * Both functions work straight from the heights given without subtracting a mean, one summing
 * powers over the whole profile in a single pass, the other searching each sampling length for its
 * extremes.
 */
#include "amplitude_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::iso4287 {

AmplitudeParameters ComputeAmplitudeParameters(std::span<const double> heightsUm) {
  AmplitudeParameters p;
  if (heightsUm.empty()) return p;
  double sumAbs = 0, sum2 = 0, sum3 = 0, sum4 = 0;
  // Starting at 0 instead would overstate rtUm for a profile wholly on one side of the mean line.
  double lowest = heightsUm.front(), highest = heightsUm.front();
  for (double z : heightsUm) {
    const double z2 = z * z;
    sumAbs += std::fabs(z);
    sum2 += z2;
    sum3 += z2 * z;
    sum4 += z2 * z2;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  const double n = static_cast<double>(heightsUm.size());
  p.raUm = sumAbs / n;
  const double meanSquare = sum2 / n;
  p.rqUm = std::sqrt(meanSquare);
  if (meanSquare > 0) {
    // Heights 3, -1, -1, -1 give meanSquare 3, so rsk = 6 / 5.196 = 1.155 and rku = 21 / 9 = 2.33.
    p.rsk = (sum3 / n) / (meanSquare * p.rqUm);
    p.rku = (sum4 / n) / (meanSquare * meanSquare);
  } else {
    p.rsk = p.rku = std::numeric_limits<double>::max();
  }
  p.rtUm = highest - lowest;
  return p;
}

void ComputePeakAndValleyPerSamplingLength(std::span<const double> heightsUm,
                                           std::size_t pointsPerSamplingLength,
                                           std::span<double> rpUm, std::span<double> rvUm) {
  // heightsUm must hold a full, non-empty section for each entry written; the shorter output span
  // sets how many.
  for (std::size_t i = 0; i < rpUm.size() && i < rvUm.size(); ++i) {
    const auto section = heightsUm.subspan(i * pointsPerSamplingLength, pointsPerSamplingLength);
    const auto [lowest, highest] = std::minmax_element(section.begin(), section.end());
    // A section wholly below the mean line has no peak, one wholly above it no valley: their
    // height or depth is 0, never negative.
    rpUm[i] = std::max(0.0, *highest);
    rvUm[i] = std::max(0.0, -*lowest);
  }
}

}  // namespace kit::iso4287

#include "amplitude_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::iso4287 {

double MeanHeightUm(std::span<const double> heightsUm) {
  if (heightsUm.empty()) return 0;
  // Summing the differences to the first height keeps a large offset out of the rounding, and
  // makes the mean of a level profile exactly its level (so that its centred heights are 0).
  const double reference = heightsUm.front();
  double sum = 0;
  for (double z : heightsUm) sum += z - reference;
  return reference + sum / static_cast<double>(heightsUm.size());
}

AmplitudeParameters ComputeAmplitudeParameters(std::span<const double> centredUm) {
  AmplitudeParameters p;
  if (centredUm.empty()) return p;
  double sumAbs = 0, sum2 = 0, sum3 = 0, sum4 = 0;
  double lowest = centredUm.front(), highest = centredUm.front();
  for (double z : centredUm) {
    const double z2 = z * z;
    sumAbs += std::fabs(z);
    sum2 += z2;
    sum3 += z2 * z;
    sum4 += z2 * z2;
    lowest = std::min(lowest, z);
    highest = std::max(highest, z);
  }
  const double n = static_cast<double>(centredUm.size());
  p.raUm = sumAbs / n;
  const double meanSquare = sum2 / n;
  p.rqUm = std::sqrt(meanSquare);
  if (meanSquare > 0) {
    p.rsk = (sum3 / n) / (meanSquare * p.rqUm);
    p.rku = (sum4 / n) / (meanSquare * meanSquare);
  } else {
    p.rsk = p.rku = std::numeric_limits<double>::max();
  }
  p.rtUm = highest - lowest;
  return p;
}

void ComputePeakAndValleyPerSamplingLength(std::span<const double> centredUm,
                                           std::size_t pointsPerSamplingLength,
                                           std::span<double> rpUm, std::span<double> rvUm) {
  for (std::size_t i = 0; i < rpUm.size() && i < rvUm.size(); ++i) {
    const auto section = centredUm.subspan(i * pointsPerSamplingLength, pointsPerSamplingLength);
    const auto [lowest, highest] = std::minmax_element(section.begin(), section.end());
    // A section wholly below the mean line has no peak, one wholly above it no valley: their
    // height or depth is 0, never negative.
    rpUm[i] = std::max(0.0, *highest);
    rvUm[i] = std::max(0.0, -*lowest);
  }
}

}  // namespace kit::iso4287

/*
 * Applies a seven-point slope formula at each interior point and gathers the mean absolute and
 * root mean square slope in one pass.
 */
#include "local_slope.h"

#include <cmath>

namespace kit::iso4287 {

SlopeParameters ComputeSlopeParameters(std::span<const double> heightsUm, double dxMm) {
  SlopeParameters p;
  const std::size_t n = heightsUm.size();
  if (n < 7) return p;
  const double* z = heightsUm.data();
  // µm per mm to a plain ratio: 1 µm / 1 mm = 1e-3.
  const double scale = 1.0 / (60.0 * dxMm * 1000.0);
  double sumAbs = 0, sumSquare = 0;
  for (std::size_t i = 3; i + 3 < n; ++i) {
    const double slope =
        ((z[i + 3] - z[i - 3]) - 9.0 * (z[i + 2] - z[i - 2]) + 45.0 * (z[i + 1] - z[i - 1])) *
        scale;
    sumAbs += std::fabs(slope);
    sumSquare += slope * slope;
  }
  // The loop skips three points at each end: 7 heights leave only i = 3, so count is 1.
  const double count = static_cast<double>(n - 6);
  p.rda = sumAbs / count;
  p.rdq = std::sqrt(sumSquare / count);
  return p;
}

}  // namespace kit::iso4287

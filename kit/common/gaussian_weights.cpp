#include "common/gaussian_weights.h"

#include <cmath>
#include <numbers>

namespace kit {

double RegressionAlpha(int degree) { return degree >= 2 ? kSecondDegreeAlpha : kGaussianAlpha; }

std::size_t GaussianHalfWidth(double dx, double cutoff, int degree, std::size_t maxHalfWidth) {
  // The tiny relative allowance keeps a truncation point that lies on a sample (0.8 / 0.0005)
  // from being lost to rounding.
  const double points = cutoff * RegressionAlpha(degree) / kGaussianAlpha / dx * (1.0 + 1e-12);
  if (!(points < static_cast<double>(maxHalfWidth))) return maxHalfWidth;
  return static_cast<std::size_t>(std::floor(points));
}

std::vector<double> GaussianWeights(double dx, double cutoff, int degree, std::size_t halfWidth) {
  std::vector<double> weights(2 * halfWidth + 1);
  const double width = RegressionAlpha(degree) * cutoff;
  const long long m = static_cast<long long>(halfWidth);
  for (long long u = -m; u <= m; ++u) {
    const double x = static_cast<double>(u) * dx / width;
    weights[u + m] = std::exp(-std::numbers::pi * x * x);
  }
  return weights;
}

}  // namespace kit

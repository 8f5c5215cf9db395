#pragma once
// Slope parameters of a profile from the seven-point local slope
//   dz/dx(i) = (z[i+3] - 9 z[i+2] + 45 z[i+1] - 45 z[i-1] + 9 z[i-2] - z[i-3]) / (60 dx),
// taken at every point whose seven neighbours lie inside the given heights.
#include <span>

namespace kit::iso4287 {

struct SlopeParameters {
  double rdq = 0;  // root mean square slope, dimensionless
  double rda = 0;  // arithmetical mean of the absolute slope, dimensionless
};

// Heights in µm sampled every dxMm millimetres; slopes in µm/mm are divided by 1000 so that
// both results are plain ratios. Needs at least 7 heights (else both stay 0).
SlopeParameters ComputeSlopeParameters(std::span<const double> heightsUm, double dxMm);

}  // namespace kit::iso4287

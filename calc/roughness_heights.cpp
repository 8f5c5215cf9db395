#include "calc/roughness_heights.h"

#include <algorithm>
#include <cmath>

namespace calc {
namespace {

// Far above the rounding of a filter's sums (some 1e-15 of the largest height, times the few
// thousand terms at most that can add up in one direction) and far below any measured roughness
// of the profile it is found in.
constexpr double kRoundingShareOfLargestHeight = 1e-9;

}  // namespace

void DropShapeOfRoundingNoise(std::span<const double> primaryProfile, Iso4287Result& parameters) {
  const double rq = parameters[Iso4287Result::kRq];
  if (!core::IsValidValue(rq)) return;
  double largest = 0;
  for (double z : primaryProfile)
    if (core::IsValidValue(z)) largest = std::max(largest, std::fabs(z));
  if (rq > kRoundingShareOfLargestHeight * largest) return;
  parameters[Iso4287Result::kRsk] = core::InvalidValue;
  parameters[Iso4287Result::kRku] = core::InvalidValue;
}

}  // namespace calc

#include "calc/roughness_heights.h"

#include <algorithm>
#include <cmath>

namespace calc {
namespace {

// Far above the rounding of a filter's sums (some 1e-15 of the largest height, times the few
// thousand terms at most that can add up in one direction) and far below any measured roughness
// of the profile it is found in.
constexpr double kRoundingShareOfLargestHeight = 1e-9;

// A straight profile is not a straight line to every filter near its ends, and the mean line
// carries a trace of its ends into the evaluation range: at a rising ramp's start the ISO 13565-1
// filter's first mean line (weights renormalised there) lies above the ramp, so the valleys
// suppressed below it lift the first cut-off length; a closing lifts the first sample of a rising
// ramp to the next. What reaches the evaluation range is a roughness profile with Rq about 7e-7
// (ISO 13565-1) or 2e-9 (a closing, then the spline) of the ramp's height range there, whatever the
// slope. The bound lies well above that and far below the roughness of any measured profile beside
// the heights it spans.
constexpr double kEndResidueShareOfEvaluatedRange = 1e-5;

}  // namespace

void DropShapeOfRoundingNoise(std::span<const double> primaryProfile, std::size_t startUpPoints,
                              Iso4287Result& parameters) {
  const double rq = parameters[Iso4287Result::kRq];
  if (!core::IsValidValue(rq)) return;
  double largest = 0;
  for (double z : primaryProfile)
    if (core::IsValidValue(z)) largest = std::max(largest, std::fabs(z));
  const std::size_t n = primaryProfile.size();
  const std::size_t start = std::min(startUpPoints, n / 2);
  double highest = -INFINITY, lowest = INFINITY;
  for (double z : primaryProfile.subspan(start, n - 2 * start)) {
    if (!core::IsValidValue(z)) continue;
    highest = std::max(highest, z);
    lowest = std::min(lowest, z);
  }
  const double range = highest >= lowest ? highest - lowest : 0.0;
  const double noise = std::max(kRoundingShareOfLargestHeight * largest, kEndResidueShareOfEvaluatedRange * range);
  if (rq > noise) return;
  parameters[Iso4287Result::kRsk] = core::InvalidValue;
  parameters[Iso4287Result::kRku] = core::InvalidValue;
}

}  // namespace calc

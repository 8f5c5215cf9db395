#pragma once
// Heights of a roughness profile taken from its mean line, and the shape parameters that are no
// more than rounding noise.
#include <cstddef>
#include <span>

#include "calc/roughness_results.h"
#include "core/utilities.h"

namespace calc {

// The height of a profile sample above the mean line there. A sample or a mean line that is
// missing (the marker) leaves the height missing: the marker minus the marker would otherwise pass
// on as an ordinary height of 0 and enter every parameter.
inline double HeightAboveMeanLine(double height, double meanLine) {
  if (height == core::InvalidValue || meanLine == core::InvalidValue) return core::InvalidValue;
  return height - meanLine;
}

// Skewness and kurtosis divide by powers of Rq. When Rq is no larger than the rounding of the
// heights it was computed from (a level profile, whose filtered heights are a few ulps of its
// largest height), or than what a filter's ends leave of a straight profile, both are ratios of
// noise and become the marker; every other parameter stays. The rounding is taken as a share of
// the largest valid absolute height of the primary profile (the series the step started from), the
// end residue as a share of its valid height range within the evaluation range (without
// startUpPoints at either end).
void DropShapeOfRoundingNoise(std::span<const double> primaryProfile, std::size_t startUpPoints,
                              Iso4287Result& parameters);

}  // namespace calc

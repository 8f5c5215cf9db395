#pragma once
// Height parameters of a profile given relative to its mean line (heights in µm).
#include <cstddef>
#include <span>

namespace kit::iso4287 {

struct AmplitudeParameters {
  double raUm = 0;   // arithmetical mean deviation
  double rqUm = 0;   // root mean square deviation
  double rsk = 0;    // skewness, mean z^3 / Rq^3; the missing-value marker when Rq is 0
  double rku = 0;    // kurtosis, mean z^4 / Rq^4; the missing-value marker when Rq is 0
  double rtUm = 0;   // highest minus lowest point
};

// Ra, Rq, Rsk, Rku and Rt of heights taken from the mean line.
AmplitudeParameters ComputeAmplitudeParameters(std::span<const double> heightsUm);

// Peak height (highest point) and valley depth (minus the lowest point) of each sampling length of
// pointsPerSamplingLength points, 0 for a section without a peak (wholly below the mean line) or
// without a valley (wholly above it); rpUm and rvUm take one entry per sampling length.
void ComputePeakAndValleyPerSamplingLength(std::span<const double> heightsUm,
                                           std::size_t pointsPerSamplingLength,
                                           std::span<double> rpUm, std::span<double> rvUm);

}  // namespace kit::iso4287

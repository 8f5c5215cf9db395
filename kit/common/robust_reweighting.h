#pragma once
// Iteratively reweighted filtering with Tukey's biweight, shared by the robust regression and the
// robust spline filters:
//   1. the mean line of the plain filter (weights 1 for present samples) starts the iteration;
//   2. c = 4.4478 * median |r| over the present samples (3 sigma of a normal distribution, sigma
//      estimated as 1.4826 median |r|), r the residuals from the current mean line;
//   3. each present sample gets the weight (1 - (r/c)^2)^2 for |r| < c, else 0, and the filter runs
//      again with these weights;
//   4. the iteration stops when no point of the mean line moved by more than 1e-4 c, after 100 passes,
//      or when c is 0 (more than half the samples lie on the mean line: they keep it there), taking
//      c below 1e-7 of the largest height as 0 (rounding noise of a perfect fit).
#include <functional>
#include <span>

namespace kit {

inline constexpr double kBiweightScale = 4.4478;
inline constexpr double kRobustTolerance = 1e-4;
inline constexpr int kRobustMaxPasses = 100;

// smooth(weights, meanLine) computes a weighted mean line (kMissingValue where undefined).
using WeightedSmoother = std::function<void(std::span<const double>, std::span<double>)>;

// Returns the number of reweighted passes made.
int RobustReweighting(std::span<const double> heights_um, std::span<const double> presentWeights,
                      const WeightedSmoother& smooth, std::span<double> meanLine_um);

}  // namespace kit

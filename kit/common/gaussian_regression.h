#pragma once
// Gaussian regression filter of degree 0, 1 or 2 with per-sample weights: the mean line at position
// i is the value at x_i of the polynomial fitted by weighted least squares to the samples around it,
// each sample weighted by the Gaussian weighting function of its distance (gaussian_weights.h) times
// its own weight (0 for a missing sample, the biweight for the robust filters). Near the ends of an
// open profile the fit simply uses the samples present, so a polynomial of the filter's degree is
// reproduced exactly up to the ends. Degree 0 with unit weights is the Gaussian filter with the
// weights renormalised over the samples present.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "common/fft_correlator.h"
#include "common/work_buffer.h"

namespace kit {

class GaussianRegressionFilter {
 public:
  // dx and cutoff in one unit; degree 0..2; n >= 1.
  GaussianRegressionFilter(std::size_t n, double dx, double cutoff, int degree, ProfileKind kind);

  // meanLine[i] gets kMissingValue where the weights around i leave nothing to fit. heights and
  // meanLine hold n values each and may not overlap; weights holds n values, or none for unit
  // weights (every sample present).
  void Apply(std::span<const double> heights_um, std::span<const double> weights,
             std::span<double> meanLine_um);

 private:
  std::size_t n_;
  int degree_;
  ProfileKind kind_;
  std::size_t halfWidth_;      // of the weighting function
  // Sums of the weighting function at -M..M from its start (open profiles): entry k holds the sum
  // of its first k values, for the weights present at the ends of the profile.
  std::vector<double> gaussPrefix_;
  double gaussSum_ = 0.0;
  std::unique_ptr<KernelCorrelator> correlator_;
  WorkVector<double> weighted_;  // weights * heights, kept for repeated (robust) passes
};

// Largest half-width (in samples) that a closed profile accepts: the weighting function is wrapped
// around the profile, which costs one step per kernel point.
inline constexpr std::size_t kMaxClosedHalfWidth = std::size_t{1} << 26;

// False when the weighting function of a closed profile would exceed kMaxClosedHalfWidth.
bool ClosedKernelFits(double dx, double cutoff, int degree);

}  // namespace kit

// ISO 16610-21 Gaussian filter exports.
#include "common/filter_arguments.h"
#include "common/gaussian_regression.h"
#include "kit/iso16610.h"
#include "kit/kit_export.h"

// Gaussian filter, open profile. Choices: weighting function exp(-pi (x / (alpha lc))^2) with
// alpha = sqrt(ln 2 / pi), sampled at multiples of dx and truncated at |x| <= lc (floor(lc / dx)
// points each side; the cut weight is 6.5e-7 of the peak). Ends and missing samples: the weights
// are renormalised over the samples present (zero-order regression), so every output is a weighted
// mean of present samples and nothing is cut off; this makes it equal to
// fnciso16610_31_0_linear_open. Interior weights sum to 1. Long kernels are applied by FFT.
// Options are ignored.
KIT_EXPORT int32_t fnciso16610_21_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::GaussianRegressionFilter(line.size(), dx, cutoff, 0, kit::ProfileKind::Open).Apply(in.heights, in.WeightsOrNone(), line);
  });
}

// Gaussian filter, closed profile (the n samples are one period). Choices: weighting function and
// truncation as for the open profile; the kernel wraps around the profile (a kernel longer than the
// profile adds its periodic copies), weights normalised to sum 1, missing samples excluded with the
// weights renormalised. Cut-offs above 2^26 samples are rejected (the wrapped kernel is built point
// by point). Options are ignored.
KIT_EXPORT int32_t fnciso16610_21_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  if (dx > 0 && !kit::ClosedKernelFits(dx, cutoff, 0)) return ISO16610_ERROR_BAD_CUTOFF;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::GaussianRegressionFilter(line.size(), dx, cutoff, 0, kit::ProfileKind::Closed).Apply(in.heights, in.WeightsOrNone(), line);
  });
}

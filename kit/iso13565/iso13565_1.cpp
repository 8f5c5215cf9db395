// ISO 13565-1 reference line for profiles with deep valleys.
#include <algorithm>

#include "common/filter_arguments.h"
#include "common/gaussian_regression.h"
#include "kit/iso13565_1.h"
#include "kit/kit_export.h"

// Reference line with valley suppression. Choices: (1) the Gaussian filter of fnciso16610_21_open
// (alpha = sqrt(ln 2 / pi), weights truncated at |x| <= lc, renormalised at the ends and over missing
// samples) gives a first mean line; (2) every sample below that line is replaced by the line's value
// there; (3) the same Gaussian filter applied to the result is the reference line. Nothing is cut off
// at the ends (the renormalised weights need no run-in). Missing samples take no part in either pass
// and give the marker at their positions. At least 8 samples; options are ignored.
KIT_EXPORT int32_t fnciso13565_1(ISO16610_FILTER_ARGS) {
  (void)options;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::GaussianRegressionFilter gaussian(line.size(), dx, cutoff, 0, kit::ProfileKind::Open);
    kit::WorkVector<double> first(line.size());
    gaussian.Apply(in.heights, in.WeightsOrNone(), first);
    kit::WorkVector<double> suppressed(in.heights.begin(), in.heights.end());
    for (std::size_t i = 0; i < suppressed.size(); ++i)
      if ((in.AllPresent() || in.Weights()[i] != 0.0) && first[i] != kit::kMissingValue) suppressed[i] = std::max(suppressed[i], first[i]);
    gaussian.Apply(suppressed, in.WeightsOrNone(), line);
  });
}

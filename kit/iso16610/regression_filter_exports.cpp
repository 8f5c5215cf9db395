// ISO 16610-31 Gaussian regression filter exports, linear and robust, degree 0 to 2.
#include "common/filter_arguments.h"
#include "common/gaussian_regression.h"
#include "common/robust_reweighting.h"
#include "kit/iso16610.h"
#include "kit/kit_export.h"

namespace {

int32_t RegressionExport(const double* heights, double* output, const unsigned char* mask,
                         int32_t n, double dx, double cutoff, int degree, bool robust,
                         kit::ProfileKind kind) {
  if (kind == kit::ProfileKind::Closed && dx > 0 && !kit::ClosedKernelFits(dx, cutoff, degree))
    return ISO16610_ERROR_BAD_CUTOFF;
  return kit::RunMeanLineExport(
      heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
        kit::GaussianRegressionFilter filter(line.size(), dx, cutoff, degree, kind);
        if (!robust) return filter.Apply(in.heights, in.weights, line);
        kit::RobustReweighting(
            in.heights, in.weights,
            [&](std::span<const double> weights, std::span<double> meanLine) {
              filter.Apply(in.heights, weights, meanLine);
            },
            line);
      });
}

}  // namespace

// Choices shared by the exports below (each names its degree, kind and robustness):
// - weighting function exp(-pi (x / (alpha lc))^2), alpha = sqrt(ln 2 / pi) for degrees 0 and 1 and
//   alpha = 0.7309134 for degree 2 (the root of (1 + u) exp(-u) = 1/2, u = pi alpha^2), so that every
//   degree passes a sine of wavelength lc with amplitude 1/2; truncated where it falls to 6.5e-7 of
//   its peak: |x| <= lc for degrees 0 and 1, |x| <= 1.556 lc for degree 2;
// - each output is the value at its own position of the polynomial fitted by weighted least squares
//   to the samples within reach; at the ends of an open profile only the samples present enter, so a
//   polynomial of the filter's degree is reproduced exactly up to the ends; a closed profile is one
//   period and the weights wrap around it (cut-offs beyond 2^26 samples are rejected);
// - missing samples have weight 0; where the weights cannot carry the degree (a gap) the fit drops to
//   the highest degree they carry; with nothing in reach the output is the missing-value marker;
// - robust: Tukey's biweight (1 - (r/c)^2)^2, c = 4.4478 median |r| (3 sigma), starting from the
//   linear filter's mean line; stop when no point moved by more than 1e-4 c, after 100 passes, or
//   when c = 0 (below 1e-7 of the largest height: a perfect fit);
// - options are ignored.

// Degree 0 (the Gaussian filter with renormalised ends), linear, open profile.
KIT_EXPORT int32_t fnciso16610_31_0_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, false, kit::ProfileKind::Open);
}

// Degree 1, linear, open profile: reproduces a straight line exactly, ends included.
KIT_EXPORT int32_t fnciso16610_31_1_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, false, kit::ProfileKind::Open);
}

// Degree 2 (alpha 0.7309, reach 1.556 lc), linear, open profile: reproduces a parabola exactly.
KIT_EXPORT int32_t fnciso16610_31_2_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, false, kit::ProfileKind::Open);
}

// Degree 0, linear, closed profile (weights wrap around the period).
KIT_EXPORT int32_t fnciso16610_31_0_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, false, kit::ProfileKind::Closed);
}

// Degree 1, linear, closed profile (weights wrap around; the local line is fitted in the unrolled
// periodic profile).
KIT_EXPORT int32_t fnciso16610_31_1_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, false, kit::ProfileKind::Closed);
}

// Degree 2 (alpha 0.7309, reach 1.556 lc), linear, closed profile.
KIT_EXPORT int32_t fnciso16610_31_2_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, false, kit::ProfileKind::Closed);
}

// Degree 0, robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes), open profile.
KIT_EXPORT int32_t fnciso16610_31_0_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, true, kit::ProfileKind::Open);
}

// Degree 1, robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes), open profile.
KIT_EXPORT int32_t fnciso16610_31_1_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, true, kit::ProfileKind::Open);
}

// Degree 2 (alpha 0.7309), robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes),
// open profile.
KIT_EXPORT int32_t fnciso16610_31_2_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, true, kit::ProfileKind::Open);
}

// Degree 0, robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes), closed profile.
KIT_EXPORT int32_t fnciso16610_31_0_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, true, kit::ProfileKind::Closed);
}

// Degree 1, robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes), closed profile.
KIT_EXPORT int32_t fnciso16610_31_1_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, true, kit::ProfileKind::Closed);
}

// Degree 2 (alpha 0.7309), robust (biweight, c = 4.4478 median |r|, stop at 1e-4 c or 100 passes),
// closed profile.
KIT_EXPORT int32_t fnciso16610_31_2_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, true, kit::ProfileKind::Closed);
}

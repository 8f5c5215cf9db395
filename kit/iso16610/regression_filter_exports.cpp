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
        if (!robust) return filter.Apply(in.heights, in.WeightsOrNone(), line);
        kit::RobustReweighting(
            in.heights, in.Weights(),
            [&](std::span<const double> weights, std::span<double> meanLine) {
              filter.Apply(in.heights, weights, meanLine);
            },
            line);
      });
}

}  // namespace

// Gaussian regression filter, degree 0, linear, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted mean (degree 0) fitted by least squares to
// the samples within reach; at the ends only the samples present enter, so a constant is reproduced
// exactly up to the ends. Missing samples have weight 0; where the weights cannot carry the degree
// the fit drops to the highest degree they carry, and with nothing in reach the output is the
// marker. Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_0_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, false, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 1, linear, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted straight line (degree 1) fitted by least
// squares to the samples within reach; at the ends only the samples present enter, so a straight
// line is reproduced exactly up to the ends. Missing samples have weight 0; where the weights
// cannot carry the degree the fit drops to the highest degree they carry, and with nothing in reach
// the output is the marker. Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_1_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, false, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 2, linear, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = 0.7309134 (root of (1 + u) exp(-u) = 1/2, u = pi alpha^2: the cut-off
// sine keeps 1/2), weights cut at |x| <= 1.556 lc (6.5e-7 of the peak). Each output is the value at
// its own position of a weighted parabola (degree 2) fitted by least squares to the samples within
// reach; at the ends only the samples present enter, so a parabola is reproduced exactly up to the
// ends. Missing samples have weight 0; where the weights cannot carry the degree the fit drops to
// the highest degree they carry, and with nothing in reach the output is the marker. Options are
// ignored.
KIT_EXPORT int32_t fnciso16610_31_2_linear_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, false, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 0, linear, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted mean (degree 0) fitted by least squares to
// the samples within reach; the profile is one period and the weights wrap around it (cut-offs
// beyond 2^26 samples are rejected). Missing samples have weight 0; where the weights cannot carry
// the degree the fit drops to the highest degree they carry, and with nothing in reach the output
// is the marker. Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_0_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, false, kit::ProfileKind::Closed);
}

// Gaussian regression filter, degree 1, linear, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted straight line (degree 1) fitted by least
// squares to the samples within reach; the profile is one period and the weights wrap around it
// (cut-offs beyond 2^26 samples are rejected). Missing samples have weight 0; where the weights
// cannot carry the degree the fit drops to the highest degree they carry, and with nothing in reach
// the output is the marker. Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_1_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, false, kit::ProfileKind::Closed);
}

// Gaussian regression filter, degree 2, linear, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = 0.7309134 (root of (1 + u) exp(-u) = 1/2, u = pi alpha^2: the cut-off
// sine keeps 1/2), weights cut at |x| <= 1.556 lc (6.5e-7 of the peak). Each output is the value at
// its own position of a weighted parabola (degree 2) fitted by least squares to the samples within
// reach; the profile is one period and the weights wrap around it (cut-offs beyond 2^26 samples are
// rejected). Missing samples have weight 0; where the weights cannot carry the degree the fit drops
// to the highest degree they carry, and with nothing in reach the output is the marker. Options are
// ignored.
KIT_EXPORT int32_t fnciso16610_31_2_linear_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, false, kit::ProfileKind::Closed);
}

// Gaussian regression filter, degree 0, robust, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted mean (degree 0) fitted by least squares to
// the samples within reach; at the ends only the samples present enter, so a constant is reproduced
// exactly up to the ends. Missing samples have weight 0; where the weights cannot carry the degree
// the fit drops to the highest degree they carry, and with nothing in reach the output is the
// marker. Robust: Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3 sigma), starting
// from the linear filter's line; stops when no point moved by more than 1e-4 c, after 100 passes,
// or when c = 0 (below 1e-7 of the largest height: a perfect fit). Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_0_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, true, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 1, robust, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted straight line (degree 1) fitted by least
// squares to the samples within reach; at the ends only the samples present enter, so a straight
// line is reproduced exactly up to the ends. Missing samples have weight 0; where the weights
// cannot carry the degree the fit drops to the highest degree they carry, and with nothing in reach
// the output is the marker. Robust: Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3
// sigma), starting from the linear filter's line; stops when no point moved by more than 1e-4 c,
// after 100 passes, or when c = 0 (below 1e-7 of the largest height: a perfect fit). Options are
// ignored.
KIT_EXPORT int32_t fnciso16610_31_1_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, true, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 2, robust, open profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = 0.7309134 (root of (1 + u) exp(-u) = 1/2, u = pi alpha^2: the cut-off
// sine keeps 1/2), weights cut at |x| <= 1.556 lc (6.5e-7 of the peak). Each output is the value at
// its own position of a weighted parabola (degree 2) fitted by least squares to the samples within
// reach; at the ends only the samples present enter, so a parabola is reproduced exactly up to the
// ends. Missing samples have weight 0; where the weights cannot carry the degree the fit drops to
// the highest degree they carry, and with nothing in reach the output is the marker. Robust:
// Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3 sigma), starting from the linear
// filter's line; stops when no point moved by more than 1e-4 c, after 100 passes, or when c = 0
// (below 1e-7 of the largest height: a perfect fit). Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_2_robust_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, true, kit::ProfileKind::Open);
}

// Gaussian regression filter, degree 0, robust, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted mean (degree 0) fitted by least squares to
// the samples within reach; the profile is one period and the weights wrap around it (cut-offs
// beyond 2^26 samples are rejected). Missing samples have weight 0; where the weights cannot carry
// the degree the fit drops to the highest degree they carry, and with nothing in reach the output
// is the marker. Robust: Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3 sigma),
// starting from the linear filter's line; stops when no point moved by more than 1e-4 c, after 100
// passes, or when c = 0 (below 1e-7 of the largest height: a perfect fit). Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_0_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 0, true, kit::ProfileKind::Closed);
}

// Gaussian regression filter, degree 1, robust, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = sqrt(ln 2 / pi), weights cut at |x| <= lc (6.5e-7 of the peak). Each
// output is the value at its own position of a weighted straight line (degree 1) fitted by least
// squares to the samples within reach; the profile is one period and the weights wrap around it
// (cut-offs beyond 2^26 samples are rejected). Missing samples have weight 0; where the weights
// cannot carry the degree the fit drops to the highest degree they carry, and with nothing in reach
// the output is the marker. Robust: Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3
// sigma), starting from the linear filter's line; stops when no point moved by more than 1e-4 c,
// after 100 passes, or when c = 0 (below 1e-7 of the largest height: a perfect fit). Options are
// ignored.
KIT_EXPORT int32_t fnciso16610_31_1_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 1, true, kit::ProfileKind::Closed);
}

// Gaussian regression filter, degree 2, robust, closed profile. Weighting function exp(-pi (x /
// (alpha lc))^2), alpha = 0.7309134 (root of (1 + u) exp(-u) = 1/2, u = pi alpha^2: the cut-off
// sine keeps 1/2), weights cut at |x| <= 1.556 lc (6.5e-7 of the peak). Each output is the value at
// its own position of a weighted parabola (degree 2) fitted by least squares to the samples within
// reach; the profile is one period and the weights wrap around it (cut-offs beyond 2^26 samples are
// rejected). Missing samples have weight 0; where the weights cannot carry the degree the fit drops
// to the highest degree they carry, and with nothing in reach the output is the marker. Robust:
// Tukey's biweight (1 - (r/c)^2)^2 with c = 4.4478 median |r| (3 sigma), starting from the linear
// filter's line; stops when no point moved by more than 1e-4 c, after 100 passes, or when c = 0
// (below 1e-7 of the largest height: a perfect fit). Options are ignored.
KIT_EXPORT int32_t fnciso16610_31_2_robust_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return RegressionExport(heights, output, mask, n, dx, cutoff, 2, true, kit::ProfileKind::Closed);
}

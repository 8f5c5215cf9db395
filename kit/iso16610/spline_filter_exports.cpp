// ISO 16610-22 cubic spline filter exports and the robust spline filter.
#include "common/filter_arguments.h"
#include "common/robust_reweighting.h"
#include "common/spline_filter.h"
#include "kit/iso16610.h"
#include "kit/kit_export.h"

// Cubic spline filter, open profile. Choices: the mean line w solves (I + alpha^4 Q) w = z with
// alpha = 1 / (2 sin(pi dx / lc)) and Q = D'D, D the second differences of the profile (no tension
// term, beta = 0; natural ends: the first and last rows of Q are 1 -2 1 and -2 5 -4 1, which makes
// a straight line pass unchanged up to the ends); missing samples take weight 0 on the diagonal
// (the spline bridges them); a cut-off below 2 dx acts as 2 dx. Solved as the equivalent
// least-squares problem by Givens rotations (banded QR), which keeps long cut-offs accurate.
// Options are ignored.
KIT_EXPORT int32_t fnciso16610_22_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::SplineFilter(in.heights, in.Weights(), dx, cutoff, kit::ProfileKind::Open, line);
  });
}

// Cubic spline filter, closed profile. Choices: as for the open profile with Q wrapped around the
// period (every row 1 -4 6 -4 1), which gives the exact transfer 1 / (1 + 16 alpha^4 sin^4(pi dx /
// lambda)); without missing samples that transfer function is applied to the spectrum, with them
// the weighted system is solved by Givens rotations. Missing samples take weight 0; a cut-off below
// 2 dx acts as 2 dx. Options are ignored.
KIT_EXPORT int32_t fnciso16610_22_closed(ISO16610_FILTER_ARGS) {
  (void)options;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::SplineFilter(in.heights, in.Weights(), dx, cutoff, kit::ProfileKind::Closed, line);
  });
}

// Robust spline filter, open profile: the spline filter of fnciso16610_22_open reweighted
// iteratively with Tukey's biweight (1 - (r/c)^2)^2, c = 4.4478 median |r| (3 sigma estimated from
// the median absolute residual), starting from the plain spline's mean line; the weights enter the
// diagonal, (W + alpha^4 Q) w = W z. Stops when no point of the mean line moved by more than 1e-4 c,
// after 100 passes, or when c = 0 (below 1e-7 of the largest height: a perfect fit). Missing
// samples keep weight 0. Options are ignored.
KIT_EXPORT int32_t fnciso16610_32_open(ISO16610_FILTER_ARGS) {
  (void)options;
  return kit::RunMeanLineExport(heights, output, mask, n, dx, cutoff, [&](const kit::FilterInput& in, std::span<double> line) {
    kit::RobustReweighting(
        in.heights, in.Weights(),
        [&](std::span<const double> weights, std::span<double> meanLine) {
          kit::SplineFilter(in.heights, weights, dx, cutoff, kit::ProfileKind::Open, meanLine);
        },
        line);
  });
}

#pragma once
// Cubic spline filter with per-sample weights: the mean line w solves
//   (W + alpha^4 Q) w = W z,   alpha = 1 / (2 sin(pi dx / cutoff)),
// W the diagonal of the weights, Q = D'D with D the second-difference operator (natural ends on an
// open profile, wrapped around on a closed one). With unit weights on a closed profile the transfer
// function is exactly 1 / (1 + 16 alpha^4 sin^4(pi dx / lambda)): 1/2 at the cut-off. There is no
// tension term (beta = 0). A cut-off below two samples is taken as two samples (alpha = 1/2).
#include <span>

#include "common/fft_correlator.h"

namespace kit {

double SplineAlpha(double dx, double cutoff);

// heights, weights and meanLine hold n >= 8 values; meanLine may not overlap the inputs. With fewer
// than two samples of positive weight the mean line is their weighted mean (the marker if none).
void SplineFilter(std::span<const double> heights_um, std::span<const double> weights, double dx,
                  double cutoff, ProfileKind kind, std::span<double> meanLine_um);

}  // namespace kit

#pragma once
// The path of the lowest point of a ball rolled over a height profile, as a tactile instrument
// with a spherical tip records it: peaks keep their height and grow wider, valleys narrower than
// the ball are bridged. Heights, step and radius share one unit (micrometres).
#include <span>

namespace calc {

// output[p] = max over |k - p| <= m of (y[k] + sqrt(R^2 - ((k - p)*dx)^2)) - R, with the ball's
// half-width m = floor(R / dx) samples. Requires dx > 0, R >= 0 and m < 2^30; otherwise, and for
// an empty series, it writes nothing (the caller's prefilled samples remain) and returns false.
// R = 0 copies the profile. The window never reaches further than n - 1 samples either side, so
// a huge radius costs no more than the series is long. output holds n samples and may not alias
// input.
bool BallStylusFilter(std::span<const double> input, double dxMicrometres, double radiusMicrometres,
                     std::span<double> output);

}  // namespace calc

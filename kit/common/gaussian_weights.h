#pragma once
// The Gaussian weighting function of the ISO 16610 filters:
//   s(x) = exp(-pi * (x / (alpha * cutoff))^2),
// alpha = sqrt(ln 2 / pi) for the Gaussian filter and the regression filters of degree 0 and 1, and
// alpha = sqrt(u / pi) with (1 + u) exp(-u) = 1/2 for degree 2, so that every one of them passes a
// sine of the cut-off wavelength with amplitude 1/2. The weights are truncated where s falls to
// exp(-pi / alpha0^2) = 6.5e-7: at |x| <= cutoff for degrees 0 and 1, |x| <= 1.556 cutoff for degree 2.
#include <cstddef>
#include <vector>

namespace kit {

inline constexpr double kGaussianAlpha = 0.46971863934982566;         // sqrt(ln 2 / pi)
inline constexpr double kSecondDegreeAlpha = 0.7309134280946764;     // sqrt(1.67834699 / pi)

double RegressionAlpha(int degree);

// Half-width M of the truncated weighting function in samples (dx and cutoff in one unit), capped
// at maxHalfWidth.
std::size_t GaussianHalfWidth(double dx, double cutoff, int degree, std::size_t maxHalfWidth);

// s(u * dx) for u = -M..M (not normalised).
std::vector<double> GaussianWeights(double dx, double cutoff, int degree, std::size_t halfWidth);

}  // namespace kit

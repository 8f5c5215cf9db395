#pragma once
// Parameters arrive as doubles; operations that need a count or a position convert them here.
#include <climits>
#include <cmath>

namespace calc {

// Truncates toward zero. NaN and values outside the int range give INT_MIN, which fails every
// test that asks for a value of 0 or more. Callers do the arithmetic that follows in 64 bits.
constexpr int DoubleToInt(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;  // also catches NaN
  return static_cast<int>(x);
}

// A number of samples taken as a share of a series (length / total length x n, or fraction x n):
// the product truncated toward zero, except that a product within 1e-9 (relative) of a whole
// number counts as that number, so that lengths meant to give exactly 1600 samples do not give
// 1599 through the rounding of the division (0.8 / 4.0005 x 8001 is 1599.9999999999998).
// NaN and infinities pass through unchanged.
inline double WholeSampleCount(double product) {
  const double whole = std::round(product);
  if (std::fabs(product - whole) <= 1e-9 * std::fabs(whole)) return whole;
  return std::trunc(product);
}

}  // namespace calc

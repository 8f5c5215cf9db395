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

}  // namespace calc

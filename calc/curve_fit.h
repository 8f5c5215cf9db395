#pragma once
// Least-squares fits of one series against the sample position x = 0, 1, ..., n-1. Every fit
// also returns the plain mean of the samples, which the corrections add back.
//
// No routine checks its input: degenerate series show up as non-finite coefficients (one sample
// gives a 0/0 slope, logarithms of non-positive samples give NaN or infinities), and the caller
// decides what to reject. InvalidValue samples are taken as numbers like any other.
//
// Progress goes to the engine-wide target (calc_progress.h) from FitLinear's second pass (also
// inside FitExponential), FitQuadratic's pass, FitPolynomial's power-sum pass and FitSine's
// product pass; FitPower reports nothing.
#include <span>
#include <vector>

namespace calc {

struct LinearFit {
  double slope = 0.0;      // a1 in y = a1*x + a0
  double intercept = 0.0;  // a0
  double mean = 0.0;
};

struct QuadraticFit {
  double a2 = 0.0;  // y = a2*x^2 + a1*x + a0
  double a1 = 0.0;
  double a0 = 0.0;
  double mean = 0.0;
};

struct PolynomialFit {
  // Highest power first: y = c[0]*x^(m-1) + ... + c[m-1], m = degree + 1.
  std::vector<double> coefficients;
  double mean = 0.0;
};

struct SineFit {
  double amplitude = 0.0;  // y = mean + amplitude*sin(2*pi*periods*x/n + phase)
  double phase = 0.0;      // radians
  double mean = 0.0;
};

struct ExponentialFit {
  double factor = 0.0;    // A in y = A*exp(B*x)
  double exponent = 0.0;  // B
  double mean = 0.0;
};

struct PowerFit {
  double factor = 0.0;    // A in y = A*x^b
  double exponent = 0.0;  // b
  double mean = 0.0;
};

// Centred sums: slope = sum((y - mean)(x - xm)) / sum((x - xm)^2).
LinearFit FitLinear(std::span<const double> y);

// Closed form by Cramer's rule; a zero determinant is replaced by the smallest normal double, so
// a singular system gives huge or zero coefficients instead of a division by zero.
QuadraticFit FitQuadratic(std::span<const double> y);

// Normal equations solved by Gauss elimination with the pivot chosen along the pivot row.
// degree < 0 gives no coefficients. The caller bounds the degree (the matrix is degree squared).
PolynomialFit FitPolynomial(std::span<const double> y, int degree);

// The frequency is fixed by the number of periods over the whole series; amplitude and phase are
// fitted around the plain mean (the offset is not a fitted term).
SineFit FitSine(std::span<const double> y, double periods);

// A straight line through ln(y): factor = exp(intercept), exponent = slope.
ExponentialFit FitExponential(std::span<const double> y);

// A straight line in log-log coordinates over the samples 1..n-1 (x = 0 has no logarithm).
PowerFit FitPower(std::span<const double> y);

}  // namespace calc

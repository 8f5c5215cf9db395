/*
 * Fits lines, parabolas, polynomials, sines, exponentials and power laws by gathering sums over
 * the samples and then solving small linear systems in those sums. The exponential fit takes
 * logarithms and hands them to the linear fit, while the power fit runs its own two passes over
 * logarithms. Results are returned by value and nothing is kept between calls. The progress target
 * is the one piece of shared state: a ProgressCounter picks it up when constructed, so it has to
 * be installed before a fit starts.
 */
#include "calc/curve_fit.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "calc/calc_progress.h"

namespace calc {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSmallestNormal = 2.2250738585072014e-308;

double SumOf(std::span<const double> y) {
  double sum = 0.0;
  for (double v : y) sum += v;
  return sum;
}

// An empty series gives 0/0, so the mean is NaN and the fits pass it on without failing.
double MeanOf(std::span<const double> y) { return SumOf(y) / static_cast<double>(y.size()); }

}  // namespace

LinearFit FitLinear(std::span<const double> y) {
  const std::size_t n = y.size();
  LinearFit fit;
  // Centre of the positions 0..n-1: n = 4 gives 1.5, so dx runs -1.5, -0.5, 0.5, 1.5 and sxx ends
  // at 5. Working in doubles keeps n = 0 from wrapping.
  const double xm = static_cast<double>(n) * 0.5 - 0.5;
  fit.mean = MeanOf(y);
  ProgressCounter progress(n);
  double sxy = 0.0;
  double sxx = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = static_cast<double>(i) - xm;
    sxy += (y[i] - fit.mean) * dx;
    sxx += dx * dx;
    progress.Done(i);
  }
  fit.slope = sxy / sxx;
  // The fitted line passes through (xm, mean), so stepping back xm positions gives its value at x
  // = 0.
  fit.intercept = fit.mean - fit.slope * xm;
  return fit;
}

QuadraticFit FitQuadratic(std::span<const double> y) {
  const std::size_t count = y.size();
  const double n = static_cast<double>(count);
  QuadraticFit fit;
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, t0 = 0.0, t1 = 0.0, t2 = 0.0;
  ProgressCounter progress(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i);
    const double x2 = x * x;
    s1 += x;
    s2 += x2;
    s3 += x2 * x;
    s4 += x2 * x2;
    t0 += y[i];
    t1 += x * y[i];
    t2 += x2 * y[i];
    progress.Done(i);
  }
  fit.mean = t0 / n;
  // d is the negated determinant of the normal equations and the three numerators below carry the
  // same flipped sign, so the signs cancel; change one and all must follow. Three samples give the
  // sums 3, 5, 9, 17 and d = -4; two samples give 1, 1, 1, 1 and d = 0.
  double d = s2 * s2 * s2 - 2 * s1 * s3 * s2 + s1 * s1 * s4 + s3 * s3 * n - s4 * s2 * n;
  if (d == 0.0) d = kSmallestNormal;
  fit.a2 = (s1 * s1 * t2 - s3 * s1 * t0 + s3 * n * t1 - s2 * s1 * t1 - t2 * s2 * n + s2 * s2 * t0) / d;
  fit.a1 = (s3 * n * t2 - t1 * n * s4 - s3 * s2 * t0 - s2 * s1 * t2 + s2 * s2 * t1 + t0 * s1 * s4) / d;
  fit.a0 = (t2 * s2 * s2 - t0 * s2 * s4 - s3 * s2 * t1 + t0 * s3 * s3 - s3 * s1 * t2 + t1 * s1 * s4) / d;
  return fit;
}

PolynomialFit FitPolynomial(std::span<const double> y, int degree) {
  PolynomialFit fit;
  fit.mean = MeanOf(y);
  // Has to come before m is used: degree -1 would make m = 0, and 2 * m - 1 would wrap to a huge
  // vector size.
  if (degree < 0) return fit;
  const std::size_t m = static_cast<std::size_t>(degree) + 1;
  const std::size_t count = y.size();

  // Power sums P[p] = sum x^p (p < 2m-1) and moments Q[p] = sum y*x^p (p < m).
  std::vector<double> powerSums(2 * m - 1, 0.0);
  std::vector<double> moments(m, 0.0);
  ProgressCounter progress(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i);
    // Starting at 1 makes x^0 count as 1 even for x = 0, so powerSums[0] ends up as the sample
    // count.
    double power = 1.0;
    for (std::size_t p = 0; p < powerSums.size(); ++p) {
      powerSums[p] += power;
      if (p < m) moments[p] += y[i] * power;
      power *= x;
    }
    progress.Done(i);
  }

  // Augmented m x (m+1) matrix, highest power first.
  const std::size_t columns = m + 1;
  std::vector<double> matrix(m * columns);
  auto at = [&](std::size_t r, std::size_t l) -> double& { return matrix[r * columns + l]; };
  for (std::size_t r = 0; r < m; ++r) {
    // Row r and column l stand for the powers m-1-r and m-1-l, and their product has the summed
    // exponent: for degree 2 the first row is P[4], P[3], P[2], followed by Q[2].
    for (std::size_t l = 0; l < m; ++l) at(r, l) = powerSums[(m - 1 - r) + (m - 1 - l)];
    at(r, m) = moments[m - 1 - r];
  }

  for (std::size_t k = 0; k < m; ++k) {
    // The pivot is searched along row k (a later entry must be strictly larger) and the rows are
    // exchanged; the entries below the pivot are never read again, so they are not cleared.
    std::size_t e = k;
    for (std::size_t l = k + 1; l < m; ++l) {
      if (std::fabs(at(k, l)) > std::fabs(at(k, e))) e = l;
    }
    if (e != k) {
      for (std::size_t l = k; l <= m; ++l) std::swap(at(k, l), at(e, l));
    }
    // Column k itself is left alone because every later column still needs at(r, k) and at(k, k)
    // for its multiplier.
    for (std::size_t l = k + 1; l <= m; ++l) {
      for (std::size_t r = m - 1; r > k; --r) at(r, l) = at(r, l) - at(k, l) * at(r, k) / at(k, k);
    }
  }

  fit.coefficients.assign(m, 0.0);
  // Back substitution from the last unknown upward: each solved coefficient is moved to the
  // right-hand side of the rows above. Testing before decrementing lets the unsigned index reach 0
  // and stop.
  for (std::size_t c = m; c-- > 0;) {
    at(c, m) = at(c, m) / at(c, c);
    at(c, c) = 1.0;
    fit.coefficients[c] = at(c, m);
    for (std::size_t r = 0; r < c; ++r) {
      at(r, m) = at(r, m) - fit.coefficients[c] * at(r, c);
      at(r, c) = 0.0;
    }
  }
  return fit;
}

SineFit FitSine(std::span<const double> y, double periods) {
  const std::size_t count = y.size();
  const double n = static_cast<double>(count);
  SineFit fit;
  fit.mean = MeanOf(y);
  std::vector<double> sines(count);
  std::vector<double> cosines(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * kTwoPi * periods / n;
    sines[i] = std::sin(t);
    cosines[i] = std::cos(t);
  }
  double sss = 0.0, ssc = 0.0, scc = 0.0, sds = 0.0, sdc = 0.0;
  ProgressCounter progress(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double s = sines[i];
    const double c = cosines[i];
    const double d = y[i] - fit.mean;
    sss += s * s;
    ssc += s * c;
    scc += c * c;
    sds += d * s;
    sdc += d * c;
    progress.Done(i);
  }
  // Solves the two normal equations of d = S*sin(t) + C*cos(t): C is g / h, and S is (sds - C *
  // ssc) / sss with C written out. With periods = 0 every sine is 0, so h is 0 and both become
  // NaN.
  const double g = sdc * sss - sds * ssc;
  const double h = scc * sss - ssc * ssc;
  const double cosineCoefficient = g / h;
  const double sineCoefficient = (h * sds - g * ssc) / (h * sss);
  fit.amplitude = std::sqrt(cosineCoefficient * cosineCoefficient + sineCoefficient * sineCoefficient);
  // amplitude*sin(t + phase) expands to S = amplitude*cos(phase) and C = amplitude*sin(phase),
  // hence the argument order; S = 0 with C = 1 gives pi/2.
  fit.phase = std::atan2(cosineCoefficient, sineCoefficient);
  return fit;
}

ExponentialFit FitExponential(std::span<const double> y) {
  std::vector<double> logarithms(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) logarithms[i] = std::log(y[i]);
  const LinearFit line = FitLinear(logarithms);
  ExponentialFit fit;
  // line.mean is the mean of the logarithms, so the plain mean is taken from y again.
  fit.mean = MeanOf(y);
  fit.factor = std::exp(line.intercept);
  fit.exponent = line.slope;
  return fit;
}

PowerFit FitPower(std::span<const double> y) {
  const std::size_t count = y.size();
  // With two samples only x = 1 is used; its logarithm is 0, sdd stays 0 and the exponent is not
  // finite. A usable fit needs at least three samples.
  const double used = static_cast<double>(count) - 1.0;  // samples 1..n-1
  double sumLogX = 0.0, sumLogY = 0.0;
  for (std::size_t i = 1; i < count; ++i) {
    sumLogX += std::log(static_cast<double>(i));
    sumLogY += std::log(y[i]);
  }
  const double mlx = sumLogX / used;
  const double mly = sumLogY / used;
  double sdd = 0.0, sdy = 0.0;
  for (std::size_t i = 1; i < count; ++i) {
    const double d = std::log(static_cast<double>(i)) - mlx;
    sdd += d * d;
    sdy += (std::log(y[i]) - mly) * d;
  }
  PowerFit fit;
  fit.exponent = sdy / sdd;
  fit.factor = std::exp(mly - fit.exponent * mlx);
  // Sample 0 is left out of the logarithms but counts in the mean.
  fit.mean = MeanOf(y);
  return fit;
}

}  // namespace calc

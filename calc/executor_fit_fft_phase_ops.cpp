// Curve fitting (12-24), FFT filters and transforms (37-40, 43-45), phase unwrapping (41, 42),
// ball-stylus (50) and outlier (51) filters.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "calc/ball_stylus_filter.h"
#include "calc/curve_fit.h"
#include "calc/curve_fit_formula.h"
#include "calc/executor_context.h"
#include "calc/fft.h"
#include "calc/outlier_filter.h"
#include "calc/phase_unwrap.h"
#include "calc/series_statistics.h"
#include "core/localized_string.h"
#include "core/utilities.h"

namespace calc {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kInvalidTextId = 1002;
constexpr int kPhaseJumpsTextId = 1320;           // "Phase jumps removed: %d modified, %d jumps in total"
constexpr int kPhaseJumpsReferenceTextId = 1321;  // the same for the unwrapper with reference
// The normal equations of a polynomial fit take a (degree + 1)^2 matrix and power sums up to
// x^(2 * degree), so an unbounded degree could exhaust memory; at degree 64 the sums already
// overflow for series of a few hundred samples.
constexpr int kMaxPolynomialDegree = 64;

// The fixed placeholder of the formulas of 12-15 and 18-23 (16 and 17 use the localized one).
const std::wstring kInvalidWord = L"invalid";

OperationOutcome Finished() { return OperationOutcome::kFinished; }
OperationOutcome Failed() { return OperationOutcome::kFailed; }

double X(std::size_t i) { return static_cast<double>(i); }

// Strictly inside +-DBL_MAX and either 0 or of normal magnitude.
bool IsUsableCoefficient(double c) { return c > -DBL_MAX && c < DBL_MAX && (c == 0 || std::fabs(c) > DBL_MIN); }

// Replaces the "%d" placeholders of a localized text, in order, and "%%" by "%".
std::wstring FormatCounts(const std::wstring& format, int first, int second) {
  const int values[] = {first, second};
  std::size_t next = 0;
  std::wstring text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size()) {
      if (format[i + 1] == L'd' && next < 2) {
        text += std::to_wstring(values[next++]);
        ++i;
        continue;
      }
      if (format[i + 1] == L'%') {
        text += L'%';
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
}

// ---- Curve fitting --------------------------------------------------------------------------

OperationOutcome Linear(ExecutorContext& c, bool correct) {
  const LinearFit fit = FitLinear(c.input);
  for (std::size_t i = 0; i < c.n(); ++i) {
    c.result[i] = correct ? c.input[i] - fit.intercept - fit.slope * X(i) + fit.mean
                          : fit.slope * X(i) + fit.intercept;
  }
  c.output = LinearFormula(fit.slope, fit.intercept, kInvalidWord);
  return Finished();
}

OperationOutcome Quadratic(ExecutorContext& c, bool correct) {
  const QuadraticFit fit = FitQuadratic(c.input);
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double x = X(i);
    c.result[i] = correct ? c.input[i] - fit.a0 - x * fit.a1 - x * fit.a2 * x + fit.mean
                          : x * fit.a2 * x + (x * fit.a1 + fit.a0);
  }
  c.output = QuadraticFormula(fit.a2, fit.a1, fit.a0, kInvalidWord);
  return Finished();
}

OperationOutcome Polynomial(ExecutorContext& c, bool correct) {
  const int degree = c.pInt(0);
  if (degree < 0 || degree > kMaxPolynomialDegree) return Failed();
  const PolynomialFit fit = FitPolynomial(c.input, degree);
  for (double coefficient : fit.coefficients) {
    if (!IsUsableCoefficient(coefficient)) return Failed();
  }
  const std::size_t m = fit.coefficients.size();
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double x = X(i);
    double power = 1.0;  // x^0 = 1 also at x = 0
    double value = 0.0;
    for (std::size_t t = 0; t < m; ++t) {
      value += fit.coefficients[m - 1 - t] * power;
      power *= x;
    }
    c.result[i] = correct ? c.input[i] - value + fit.mean : value;
  }
  c.output = PolynomialFormula(fit.coefficients, core::LoadLocalizedString(kInvalidTextId));
  return Finished();
}

OperationOutcome Sine(ExecutorContext& c, bool correct) {
  const double periods = c.p(0);
  const double n = static_cast<double>(c.n());
  if (periods <= 0 || periods >= static_cast<double>(c.n() / 2)) return Failed();
  const SineFit fit = FitSine(c.input, periods);
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double wave = std::sin(X(i) * kTwoPi * periods / n + fit.phase) * fit.amplitude;
    // The correction keeps the series' own offset, so the mean is not added back.
    c.result[i] = correct ? c.input[i] - wave : wave + fit.mean;
  }
  c.output = SineFormula(fit.amplitude, periods, fit.phase, kInvalidWord);
  return Finished();
}

OperationOutcome Exponential(ExecutorContext& c, bool correct) {
  // The fit takes the logarithm of every sample.
  for (double y : c.input) {
    if (y <= 0) return Failed();
  }
  const ExponentialFit fit = FitExponential(c.input);
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double curve = std::exp(X(i) * fit.exponent) * fit.factor;
    c.result[i] = correct ? c.input[i] - curve + fit.mean : curve;
  }
  c.output = ExponentialFormula(fit.factor, fit.exponent, kInvalidWord);
  return Finished();
}

OperationOutcome Power(ExecutorContext& c, bool correct) {
  const PowerFit fit = FitPower(c.input);
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double curve = fit.factor * std::pow(X(i), fit.exponent);
    c.result[i] = correct ? c.input[i] - curve + fit.mean : curve;
  }
  c.output = PowerFormula(fit.factor, fit.exponent, kInvalidWord);
  return Finished();
}

OperationOutcome RemoveOffset(ExecutorContext& c) {
  const double mean = ComputeSeriesStatistics(c.input, 0, -1).mean;
  for (std::size_t i = 0; i < c.n(); ++i) c.result[i] = c.input[i] - mean;
  return Finished();
}

// ---- FFT filters ----------------------------------------------------------------------------

// Sets bin m and its mirror n - m to 0. Bin 0 and, for even n, bin n/2 are their own mirrors
// (n - 0 would be one past the end).
void ClearBin(std::vector<double>& amplitude, std::size_t m) {
  const std::size_t n = amplitude.size();
  amplitude[m] = 0.0;
  if (m != 0 && n - m != m) amplitude[n - m] = 0.0;
}

// Transforms forward, lets clearBins set bins of the amplitudes to 0, and transforms back into
// the result. A transform that cannot run leaves the result as the steps before it left it.
template <typename ClearBins>
OperationOutcome FftFilter(ExecutorContext& c, ClearBins clearBins) {
  std::vector<double> phase(c.n(), core::InvalidValue);
  ForwardFft(c.input, c.result, FftMode::kAmplitude);
  ForwardFft(c.input, phase, FftMode::kPhase);
  clearBins(c.result);
  InverseFft(c.result, phase, c.result);
  return Finished();
}

OperationOutcome BandPass(ExecutorContext& c) {
  const long long lo = c.pInt(0);
  const long long hi = c.pInt(1);
  const long long half = (static_cast<long long>(c.n()) + 1) / 2;
  if (!(0 <= lo && lo <= hi && hi < half)) return Failed();
  return FftFilter(c, [&](std::vector<double>& amplitude) {
    for (long long m = 0; m < lo; ++m) ClearBin(amplitude, static_cast<std::size_t>(m));
    for (long long m = hi + 1; m < half; ++m) ClearBin(amplitude, static_cast<std::size_t>(m));
  });
}

OperationOutcome BlockPass(ExecutorContext& c) {
  long long lo = c.pInt(0);
  const long long hi = c.pInt(1);
  const long long half = (static_cast<long long>(c.n()) + 1) / 2;
  // Below two samples the admitted bins would lie at or past the end of the series.
  if (c.n() < 2) return Failed();
  if (!(0 <= lo && lo <= hi && hi <= half)) return Failed();
  return FftFilter(c, [&](std::vector<double>& amplitude) {
    if (lo == 0) {
      ClearBin(amplitude, 0);
      lo = 1;
    }
    for (long long m = lo; m <= hi; ++m) ClearBin(amplitude, static_cast<std::size_t>(m));
  });
}

OperationOutcome LowPass(ExecutorContext& c) {
  const long long border = c.pInt(0);
  const long long half = (static_cast<long long>(c.n()) + 1) / 2;
  if (!(0 <= border && border < half)) return Failed();
  const long long top = static_cast<long long>(c.n()) / 2;  // bin n/2 included for even n
  return FftFilter(c, [&](std::vector<double>& amplitude) {
    for (long long m = border + 1; m <= top; ++m) ClearBin(amplitude, static_cast<std::size_t>(m));
  });
}

OperationOutcome HighPass(ExecutorContext& c) {
  const long long border = c.pInt(0);
  const long long half = (static_cast<long long>(c.n()) + 1) / 2;
  if (!(0 <= border && border < half)) return Failed();
  return FftFilter(c, [&](std::vector<double>& amplitude) {
    for (long long m = 0; m < border; ++m) ClearBin(amplitude, static_cast<std::size_t>(m));
  });
}

// ---- FFT package ----------------------------------------------------------------------------

OperationOutcome FftAmplitude(ExecutorContext& c) {
  const double normalize = c.p(0);
  if (normalize != 0 && normalize != 1) return Failed();
  ForwardFft(c.input, c.result, FftMode::kAmplitude);
  if (normalize == 1 && !c.result.empty()) {
    double largest = -DBL_MAX;
    for (double v : c.result) {
      if (v > largest) largest = v;
    }
    for (double& v : c.result) v /= largest;
  }
  return Finished();
}

OperationOutcome FftPhase(ExecutorContext& c) {
  // No parameter of its own: the value read is 0 unless the text says otherwise.
  const double unused = c.p(0);
  if (unused != 0 && unused != 1) return Failed();
  ForwardFft(c.input, c.result, FftMode::kPhase);
  return Finished();
}

OperationOutcome InverseTransform(ExecutorContext& c) {
  // The parameter is the 1-based number of the phase series; 0 means zero phases.
  const int position = DoubleToInt(c.p(0) - 1);
  std::vector<double> zeros;
  std::span<const double> phase;
  if (position == -1) {
    zeros.assign(c.n(), 0.0);
    phase = zeros;
  } else {
    const std::span<const double>* other = c.OtherSeries(position);
    if (!other) return Failed();
    phase = std::span<const double>(*other).first(c.n());
  }
  InverseFft(c.input, phase, c.result);
  return Finished();
}

// ---- Phase unwrapping -----------------------------------------------------------------------

double StepOrDefault(double step) { return step == 0 ? kTwoPi : step; }
double ToleranceOrDefault(double degrees) { return degrees == 0 ? 90.0 : degrees; }

OperationOutcome UnwrapWithTolerance(ExecutorContext& c) {
  PhaseUnwrapperProbability unwrapper(StepOrDefault(c.p(0)), ToleranceOrDefault(c.p(1)), 0);
  for (std::size_t i = 0; i < c.n(); ++i) c.result[i] = unwrapper.Feed(&c.input[i]);
  c.output = FormatCounts(core::LoadLocalizedString(kPhaseJumpsTextId), unwrapper.Corrected(), unwrapper.Jumps());
  return Finished();
}

OperationOutcome UnwrapWithReference(ExecutorContext& c) {
  const double alpha = c.p(2) == 0 ? 0.1 : c.p(2);
  // Counted from 0, unlike the other series numbers: stored favorites rely on it.
  const std::span<const double>* reference = c.OtherSeries(c.pInt(3));
  if (!reference) return Failed();
  // Destroyed at the end of this function, which writes its statistics line to the log.
  PhaseUnwrapperProbabilityClosestToEnvEstimate unwrapper(StepOrDefault(c.p(0)), ToleranceOrDefault(c.p(1)), 0,
                                                          alpha);
  constexpr double kWeight = 1.0;  // every reference sample enters the estimate
  for (std::size_t i = 0; i < c.n(); ++i) {
    const double record[3] = {c.input[i], (*reference)[i], kWeight};
    c.result[i] = unwrapper.Feed(record);
  }
  c.output = FormatCounts(core::LoadLocalizedString(kPhaseJumpsReferenceTextId), unwrapper.Corrected(),
                          unwrapper.Jumps());
  return Finished();
}

// ---- Height-profile filters -----------------------------------------------------------------

OperationOutcome BallStylus(ExecutorContext& c) {
  // The parameter is the ball's diameter; rejected arguments leave the result all InvalidValue.
  BallStylusFilter(c.input, c.p(0), c.p(1) * 0.5, c.result);
  return Finished();
}

OperationOutcome Outliers(ExecutorContext& c) {
  const double threshold = c.p(0);
  const int width = c.pInt(1);
  const bool both = c.p(2) != 0;
  const bool fromRight = c.p(3) != 0;
  if (both) {
    OutlierFilter(c.input, c.result, std::fabs(threshold), width, fromRight);
  } else {
    RemoveOutliers(c.input, c.result, threshold, width, fromRight);
  }
  return Finished();
}

}  // namespace

OperationOutcome ExecuteFitFftPhaseOperation(ExecutorContext& context) {
  switch (context.index) {
    case 12: return Linear(context, false);
    case 13: return Linear(context, true);
    case 14: return Quadratic(context, false);
    case 15: return Quadratic(context, true);
    case 16: return Polynomial(context, false);
    case 17: return Polynomial(context, true);
    case 18: return Sine(context, false);
    case 19: return Sine(context, true);
    case 20: return Exponential(context, false);
    case 21: return Exponential(context, true);
    case 22: return Power(context, false);
    case 23: return Power(context, true);
    case 24: return RemoveOffset(context);
    case 37: return BandPass(context);
    case 38: return BlockPass(context);
    case 39: return LowPass(context);
    case 40: return HighPass(context);
    case 41: return UnwrapWithTolerance(context);
    case 42: return UnwrapWithReference(context);
    case 43: return FftAmplitude(context);
    case 44: return FftPhase(context);
    case 45: return InverseTransform(context);
    case 50: return BallStylus(context);
    case 51: return Outliers(context);
    default: return Failed();
  }
}

}  // namespace calc

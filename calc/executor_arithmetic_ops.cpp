// Per-sample arithmetic of the Basics package (catalogue indexes 0-6).
#include <cmath>
#include <ctime>
#include <limits>
#include <random>

#include "calc/executor_basic_ops.h"

namespace calc::basic_ops {
namespace {

// Start value of the minimum search in Normalize and, negated, of the maximum search.
constexpr double kLargest = std::numeric_limits<double>::max();

enum class Arithmetic { kAdd, kSubtract, kMultiply, kDivide, kInvalid };

// The grid stores the operator character; the digits 0-3 are accepted as well.
Arithmetic ReadOperator(const std::wstring& text) {
  // Only the first character decides, so any text after it is ignored.
  if (text.empty()) return Arithmetic::kInvalid;
  switch (text[0]) {
    case L'+': case L'0': return Arithmetic::kAdd;
    case L'-': case L'1': return Arithmetic::kSubtract;
    case L'*': case L'2': return Arithmetic::kMultiply;
    case L'/': case L'3': return Arithmetic::kDivide;
    default: return Arithmetic::kInvalid;
  }
}

// The default branch divides for kInvalid too, so callers reject kInvalid and zero divisors before
// calling.
double Apply(Arithmetic op, double y, double c) {
  switch (op) {
    case Arithmetic::kAdd: return y + c;
    case Arithmetic::kSubtract: return y - c;
    case Arithmetic::kMultiply: return y * c;
    default: return y / c;
  }
}

// Runs value(i) over every sample with progress; stops with kFailed when value reports failure.
template <typename Value>
OperationOutcome ForEachSample(ExecutorContext& context, Value value) {
  ProgressCounter progress(context.n(), context.progress);
  for (std::size_t i = 0; i < context.n(); ++i) {
    // The callback writes straight into the result, so a failure at sample 500 leaves samples
    // 0..499 already written.
    if (!value(i, context.result[i])) return OperationOutcome::kFailed;
    progress.Done(i);
  }
  return OperationOutcome::kFinished;
}

OperationOutcome CalculateWithConstant(ExecutorContext& context) {
  const double c = context.p(0);
  const Arithmetic op = ReadOperator(context.t(1));
  return ForEachSample(context, [&](std::size_t i, double& out) {
    // Neither condition depends on the sample, so a bad operator or a zero divisor fails at sample
    // 0 before anything is written; an empty series finishes without reaching this test.
    if (op == Arithmetic::kInvalid || (op == Arithmetic::kDivide && c == 0)) return false;
    out = Apply(op, context.input[i], c);
    return true;
  });
}

OperationOutcome Normalize(ExecutorContext& context) {
  const double lo = context.p(0), hi = context.p(1);
  // Equal bounds are refused as well as reversed ones.
  if (lo >= hi) return OperationOutcome::kFailed;
  double maximum = -kLargest, minimum = kLargest;
  for (double y : context.input) {
    // Strict comparisons leave NaN samples out of both extremes, and samples at the start values
    // do not move them.
    if (y > maximum) maximum = y;
    if (y < minimum) minimum = y;
  }
  // Every sample InvalidValue (or -InvalidValue): nothing to scale, the result stays invalid.
  if (maximum == -kLargest || minimum == kLargest) return OperationOutcome::kFinished;
  return ForEachSample(context, [&](std::size_t i, double& out) {
    // Maps the minimum to lo and the maximum to hi: with samples from 2 to 6 and bounds 0 and 10,
    // the sample 4 gives 2 * 10 / 4 + 0 = 5.
    out = (context.input[i] - minimum) * (hi - lo) / (maximum - minimum) + lo;
    return true;
  });
}

OperationOutcome AddRandomValues(ExecutorContext& context) {
  const double m = context.p(0);
  // Seeded once per run from the current time, so repeating the step later normally adds different
  // values.
  std::mt19937 generator(static_cast<std::mt19937::result_type>(std::time(nullptr)));
  std::uniform_int_distribution<int> draw(0, 32767);
  return ForEachSample(context, [&](std::size_t i, double& out) {
    const double r = draw(generator);
    // A draw of 0 gives -m and a draw of 32767 gives 2m - m = m; the values between lie on an even
    // grid of 32768 steps.
    out = context.input[i] + (r * m / 32767) * 2 - m;  // within [-m, m]
    return true;
  });
}

// Subtracting 1 while the number is still a double keeps the INT_MIN that DoubleToInt returns for
// unusable values from overflowing. The other series is read at the same positions as the input,
// so it must hold at least n samples.
OperationOutcome CalculateWithSeries(ExecutorContext& context) {
  // The parameter is the 1-based number of the other series, which may be the worked one itself.
  const std::span<const double>* other = context.OtherSeries(DoubleToInt(context.p(0) - 1));
  if (!other) return OperationOutcome::kFailed;
  const Arithmetic op = ReadOperator(context.t(1));
  return ForEachSample(context, [&](std::size_t i, double& out) {
    const double o = (*other)[i];
    // Here the divisor changes with the sample, so a zero in the other series stops the run only
    // when its position is reached.
    if (op == Arithmetic::kInvalid || (op == Arithmetic::kDivide && o == 0)) return false;
    out = Apply(op, context.input[i], o);
    return true;
  });
}

}  // namespace

// Chooses the operation by catalogue index; an index outside 0-6 fails without touching the
// result.
OperationOutcome RunArithmetic(ExecutorContext& context) {
  switch (context.index) {
    case 0: return CalculateWithConstant(context);
    case 1:
      return ForEachSample(context, [&](std::size_t i, double& out) {
        out = std::fabs(context.input[i]);
        return true;
      });
    case 2: return Normalize(context);
    case 3: return AddRandomValues(context);
    case 4:
      return ForEachSample(context, [&](std::size_t i, double& out) {
        // A single zero or negative sample fails the whole step, as it has no finite real
        // logarithm.
        if (context.input[i] <= 0) return false;
        out = std::log(context.input[i]);
        return true;
      });
    case 5:
      return ForEachSample(context, [&](std::size_t i, double& out) {
        // No sample is refused here: a negative sample with a fractional exponent stores NaN and
        // the step still finishes.
        out = std::pow(context.input[i], context.p(0));
        return true;
      });
    case 6: return CalculateWithSeries(context);
    default: return OperationOutcome::kFailed;
  }
}

}  // namespace calc::basic_ops

// Moving Averages package (catalogue indexes 7-11). A routine whose own precondition rejects the
// window (k >= n/2) writes nothing: the averages then stay all InvalidValue and the offset
// removals return the input, without taking the failure path.
#include <cmath>
#include <vector>

#include "calc/executor_basic_ops.h"
#include "calc/moving_window.h"

namespace calc::basic_ops {
namespace {

constexpr double kPi = 3.141592653589793;

// Weights for the distances k, k-1, ..., 1, 0, 1, ..., k from the centre.
template <typename Weight>
std::vector<double> SymmetricKernel(std::ptrdiff_t k, Weight weight) {
  std::vector<double> kernel;
  kernel.reserve(static_cast<std::size_t>(2 * k + 1));
  for (std::ptrdiff_t j = -k; j <= k; ++j) kernel.push_back(weight(static_cast<double>(j < 0 ? -j : j)));
  return kernel;
}

// Gaussian weights of the weighted moving average: exp(-pi j^2 / sigma^4).
std::vector<double> AverageKernel(std::ptrdiff_t k, double sigma) {
  return SymmetricKernel(k, [sigma](double j) { return std::exp(((j / sigma) * (-kPi) * (j / sigma)) / sigma / sigma); });
}

// The weighted offset removal scales the distance by the half-width instead:
// exp(-pi (j/k)^2 / sigma^2). For a window of one sample (k = 0) the single weight is 1.
std::vector<double> OffsetKernel(std::ptrdiff_t k, double sigma) {
  if (k == 0) return {1.0};
  const double half = static_cast<double>(k);
  return SymmetricKernel(k, [sigma, half](double j) {
    return std::exp(((j / half) * (-kPi) * (j / half)) / sigma / sigma);
  });
}

void SubtractFromInput(ExecutorContext& context, const std::vector<double>& offset) {
  for (std::size_t i = 0; i < context.n(); ++i) context.result[i] = context.input[i] - offset[i];
}

}  // namespace

OperationOutcome RunMovingAverages(ExecutorContext& context) {
  const bool weighted = context.index == 9 || context.index == 10;
  const std::ptrdiff_t k = HalfWidthFromWindowParameter(context, weighted ? 1 : 0);
  if (k < 0) return OperationOutcome::kFailed;
  const double sigma = context.p(0);
  if (weighted && !(sigma > 0)) return OperationOutcome::kFailed;

  switch (context.index) {
    case 7:
      MovingAverage(context.input, context.result, k);
      return OperationOutcome::kFinished;
    case 8: {
      std::vector<double> average(context.n(), 0.0);
      MovingAverage(context.input, average, k);
      SubtractFromInput(context, average);
      return OperationOutcome::kFinished;
    }
    case 9:
      WeightedMovingAverage(context.input, context.result, AverageKernel(k, sigma));
      return OperationOutcome::kFinished;
    case 10: {
      std::vector<double> average(context.n(), 0.0);
      WeightedMovingAverage(context.input, average, OffsetKernel(k, sigma));
      SubtractFromInput(context, average);
      return OperationOutcome::kFinished;
    }
    case 11:
      MovingStdDev(context.input, context.result, k);
      return OperationOutcome::kFinished;
    default:
      return OperationOutcome::kFailed;
  }
}

}  // namespace calc::basic_ops

/*
 * Smooths series with centred sliding windows and replaces rejected samples by interpolation. The
 * filters share one convention: a rejected sample is first overwritten with core::InvalidValue,
 * then FillGaps rebuilds it from its valid neighbours. StdDevFilter chains the pieces:
 * MovingAverage gives a baseline, BandFilter cuts the deviations from it, and the baseline is
 * added back. MovingAverage and MovingStdDev take a half-width k for windows of 2k+1 samples,
 * whereas StdDevFilter takes the full odd width.
 */
#include "calc/moving_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/calc_progress.h"
#include "calc/series_statistics.h"
#include "core/utilities.h"

namespace calc {
namespace {

using Index = std::ptrdiff_t;

// Signed, so that index arithmetic such as n - 1 - 2 * j and the tests for a negative k work
// without unsigned wrap-around.
Index Size(std::span<const double> s) { return static_cast<Index>(s.size()); }

double MeanOf(std::span<const double> input, Index from, Index to) {
  double sum = 0.0;
  for (Index i = from; i <= to; ++i) sum += input[static_cast<std::size_t>(i)];
  return sum / static_cast<double>(to - from + 1);
}

// A NaN breaks the strict weak ordering that selection relies on (and may let it run past the
// buffer), so NaN sorts after every number.
bool LessNanLast(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

// Selects the lower middle value of the buffer in place.
double SelectMedian(std::vector<double>& buffer) {
  // The buffer must not be empty, since size() - 1 would wrap around. For an even count nothing is
  // averaged: {4, 1, 3, 2} has middle index (4 - 1) / 2 = 1 and gives 2.
  const auto middle = buffer.begin() + static_cast<std::ptrdiff_t>((buffer.size() - 1) / 2);
  std::nth_element(buffer.begin(), middle, buffer.end(), LessNanLast);
  return *middle;
}

}  // namespace

void MovingAverage(std::span<const double> input, std::span<double> output, Index k) {
  const Index n = Size(input);
  // Keeps the full window shorter than the series: n = 7 allows k = 2 at most, five samples.
  // Otherwise output stays untouched. Input is read again after the left end is written, so output
  // must be separate memory.
  if (k < 0 || k >= n / 2 || Size(output) < n) return;
  // Ends: growing odd windows; the left ones accumulate in reading order, so each equals the plain
  // sum of its window.
  double leftSum = 0.0;
  for (Index j = 0; j < k; ++j) {
    if (j > 0) leftSum += input[static_cast<std::size_t>(2 * j - 1)];
    leftSum += input[static_cast<std::size_t>(2 * j)];
    output[static_cast<std::size_t>(j)] = leftSum / static_cast<double>(2 * j + 1);
  }
  for (Index j = 0; j < k; ++j) {
    output[static_cast<std::size_t>(n - 1 - j)] = MeanOf(input, n - 1 - 2 * j, n - 1);
  }
  const double width = static_cast<double>(2 * k + 1);
  ProgressCounter progress(static_cast<std::size_t>(n));
  double sum = 0.0;
  // After input[i] is added, sum covers i - 2k to i, whose centre is i - k. With k = 2, i = 4
  // writes output[2] from samples 0 to 4, then drops input[0] for the next step.
  for (Index i = 0; i < n; ++i) {
    sum += input[static_cast<std::size_t>(i)];
    if (i >= 2 * k) {
      output[static_cast<std::size_t>(i - k)] = sum / width;
      sum -= input[static_cast<std::size_t>(i - 2 * k)];
    }
    progress.Done(static_cast<std::size_t>(i));
  }
}

void WeightedMovingAverage(std::span<const double> input, std::span<double> output,
                           std::span<const double> kernel) {
  const Index n = Size(input);
  const Index length = Size(kernel);
  if (length % 2 == 0 || n < 1 || Size(output) < n) return;
  const Index h = (length - 1) / 2;
  if (h >= n / 2) return;
  ProgressCounter progress(static_cast<std::size_t>(n));
  for (Index i = 0; i < n; ++i) {
    // The window shrinks on both sides near an end, so it stays centred. With five weights h = 2;
    // at i = 1, b = 1, and kernel[1] to kernel[3] meet input[0] to input[2]. Dividing by the
    // weights used means the kernel need not sum to 1, but no used part may sum to 0.
    const Index b = std::min({i, n - 1 - i, h});
    double weighted = 0.0, weights = 0.0;
    for (Index j = -b; j <= b; ++j) {
      const double w = kernel[static_cast<std::size_t>(h + j)];
      weighted += w * input[static_cast<std::size_t>(i + j)];
      weights += w;
    }
    output[static_cast<std::size_t>(i)] = weighted / weights;
    progress.Done(static_cast<std::size_t>(i));
  }
}

void MovingStdDev(std::span<const double> input, std::span<double> output, Index k) {
  const Index n = Size(input);
  if (k < 0 || k >= n / 2 || Size(output) < n) return;
  const double width = static_cast<double>(2 * k + 1);
  ProgressCounter progress(static_cast<std::size_t>(n));
  double sum = 0.0;
  for (Index i = 0; i < n; ++i) {
    sum += input[static_cast<std::size_t>(i)];
    if (i >= 2 * k) {
      const double mean = sum / width;
      // Only the sum slides; the squares are taken afresh around each window's own mean, so the
      // cost grows with n times the width. The divisor is the width, not width - 1.
      double squares = 0.0;
      for (Index j = i - 2 * k; j <= i; ++j) {
        const double d = input[static_cast<std::size_t>(j)] - mean;
        squares += d * d;
      }
      output[static_cast<std::size_t>(i - k)] = std::sqrt(squares / width);
      sum -= input[static_cast<std::size_t>(i - 2 * k)];
    }
    progress.Done(static_cast<std::size_t>(i));
  }
  // The ends repeat the nearest full-window result, so this has to follow the main loop.
  for (Index j = 0; j < k; ++j) {
    output[static_cast<std::size_t>(j)] = output[static_cast<std::size_t>(k)];
    output[static_cast<std::size_t>(n - 1 - j)] = output[static_cast<std::size_t>(n - 1 - k)];
  }
}

double Median(std::span<const double> values) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  // Selection reorders its buffer, so it works on a copy.
  std::vector<double> copy(values.begin(), values.end());
  return SelectMedian(copy);
}

void FillGaps(std::span<double> samples) {
  const Index n = static_cast<Index>(samples.size());
  auto at = [&](Index i) -> double& { return samples[static_cast<std::size_t>(i)]; };
  Index previous = -1;
  for (Index i = 0; i < n; ++i) {
    if (at(i) == core::InvalidValue) continue;
    // Samples before the first valid one have no left neighbour and take its value.
    if (previous < 0) {
      for (Index j = 0; j < i; ++j) at(j) = at(i);
    } else {
      // Linear interpolation by distance: with 10 at index 2 and 40 at index 5, index 3 gets 2/3 *
      // 10 + 1/3 * 40 = 20.
      const double e = 1.0 / static_cast<double>(i - previous);
      for (Index j = previous + 1; j < i; ++j) {
        at(j) = static_cast<double>(i - j) * e * at(previous) + static_cast<double>(j - previous) * e * at(i);
      }
    }
    previous = i;
  }
  if (previous >= 0) {
    for (Index j = previous + 1; j < n; ++j) at(j) = at(previous);
  }
  // Without any valid sample every sample already holds InvalidValue.
}

int BadValueFilter(std::span<const double> input, std::vector<double>& output, double badValue) {
  output.resize(input.size());
  std::int64_t count = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    // The match is exact, without tolerance. Samples that already hold InvalidValue are filled
    // too, but count only if badValue equals it.
    if (input[i] == badValue) {
      output[i] = core::InvalidValue;
      ++count;
    } else {
      output[i] = input[i];
    }
  }
  FillGaps(output);
  return static_cast<int>(count);
}

void BandFilter(std::span<const double> input, std::span<const double> upper, std::span<const double> lower,
                std::span<double> output, int& above, int& below) {
  // Zeroed before the size check, so a mismatch reports no rejections.
  above = 0;
  below = 0;
  const std::size_t n = input.size();
  if (upper.size() < n || lower.size() < n || output.size() < n) return;
  std::int64_t countAbove = 0, countBelow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Both tests are strict: a sample equal to a limit is kept, and so is a NaN, which fails both.
    if (input[i] > upper[i]) {
      output[i] = core::InvalidValue;
      ++countAbove;
    } else if (input[i] < lower[i]) {
      output[i] = core::InvalidValue;
      ++countBelow;
    } else {
      output[i] = input[i];
    }
  }
  FillGaps(output.first(n));
  above = static_cast<int>(countAbove);
  below = static_cast<int>(countBelow);
}

void StdDevFilter(std::span<const double> input, std::span<double> output, Index w, double multiplier,
                  int& above, int& below) {
  const Index n = Size(input);
  if (w < 0 || w > n || w % 2 == 0 || multiplier <= 0 || Size(output) < n) return;
  const std::size_t size = input.size();
  std::vector<double> average(size, 0.0);
  MovingAverage(input, average, (w - 1) / 2);
  std::vector<double> deviation(size);
  for (std::size_t i = 0; i < size; ++i) deviation[i] = input[i] - average[i];
  const double limit = multiplier * ComputeSeriesStatistics(deviation, 0, -1).stdDev;
  const std::vector<double> upper(size, limit), lower(size, -limit);
  std::vector<double> filtered(size);
  BandFilter(deviation, upper, lower, filtered, above, below);
  // A rejected deviation was interpolated from its neighbours' deviations, so the replacement
  // follows the local average instead of a straight line between raw samples.
  for (std::size_t i = 0; i < size; ++i) output[i] = filtered[i] + average[i];
}

}  // namespace calc

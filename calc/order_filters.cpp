// The median, maximum and minimum filters (declared in moving_window.h). Each output sample is
// the order statistic of its window: growing odd windows 1, 3, ..., 2k-1 at both ends and full
// windows of 2k+1 samples between them. The windows are not selected afresh: the median keeps
// an ordered window that takes one sample in and one out per step, the extremes run over blocks
// of the window's width, so the cost per sample does not grow with the width (the median's only
// with its logarithm).
#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/moving_window.h"
#include "calc/sliding_median.h"

namespace calc {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// The running largest (kMaximum) or smallest sample: starts at minus (plus) the largest finite
// double, and a sample takes the place only when strictly beyond it. So NaN never does, nor the
// infinity on the start value's side, and of equal samples the earliest stays.
template <bool kMaximum>
struct Extreme {
  static constexpr double kStart = kMaximum ? -kLargest : kLargest;
  // The sample as it competes: NaN and the infinity beyond the start value compete as the start value.
  static double Entered(double x) {
    if constexpr (kMaximum) {
      return x > kStart ? x : kStart;
    } else {
      return x < kStart ? x : kStart;
    }
  }
  // The extreme of an earlier and a later stretch of a window.
  static double Of(double earlier, double later) {
    if constexpr (kMaximum) {
      return later > earlier ? later : earlier;
    } else {
      return later < earlier ? later : earlier;
    }
  }
};

// Full windows by blocks of their width w (van Herk / Gil-Werman): a window that starts inside a
// block ends in the next one, so its extreme is that of the rest of its block, from the end
// backwards, and that of the next block's start, running forwards.
template <bool kMaximum>
void FullWindowExtremes(std::span<const double> input, std::span<double> output, std::size_t k,
                        ProgressCounter& progress, std::size_t& written) {
  using E = Extreme<kMaximum>;
  const std::size_t n = input.size();
  const std::size_t width = 2 * k + 1;
  std::vector<double> rest(width);  // rest[t]: extreme of the block's samples t..width-1
  for (std::size_t start = 0; start + width <= n; start += width) {
    double run = E::kStart;
    for (std::size_t t = width; t-- > 0;) {
      run = E::Of(E::Entered(input[start + t]), run);
      rest[t] = run;
    }
    output[start + k] = rest[0];
    progress.Done(written++);
    double next = E::kStart;
    const std::size_t lastEnd = std::min(start + 2 * width - 2, n - 1);
    for (std::size_t end = start + width; end <= lastEnd; ++end) {
      next = E::Of(next, E::Entered(input[end]));
      output[end - k] = E::Of(rest[end + 1 - width - start], next);
      progress.Done(written++);
    }
  }
}

template <bool kMaximum>
int ExtremeFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t halfWidth) {
  using E = Extreme<kMaximum>;
  const std::size_t n = input.size();
  // The end windows 1, 3, ..., 2k-1 must fit the series.
  if (halfWidth < 0 || static_cast<std::size_t>(halfWidth) > (n + 1) / 2 || output.size() < n) return -1;
  const auto k = static_cast<std::size_t>(halfWidth);
  ProgressCounter progress(n);
  std::size_t written = 0;
  double run = E::kStart;
  for (std::size_t j = 0; j < k; ++j) {
    if (j > 0) run = E::Of(run, E::Entered(input[2 * j - 1]));
    run = E::Of(run, E::Entered(input[2 * j]));
    output[j] = run;
    progress.Done(written++);
  }
  if (n > 2 * k) FullWindowExtremes<kMaximum>(input, output, k, progress, written);
  // When 2k - 1 = n the last left window is the whole series, which the right end would give
  // again.
  run = E::kStart;
  for (std::size_t j = 0; j < k && n - 1 - j >= k; ++j) {
    if (j > 0) run = E::Of(E::Entered(input[n - 2 * j]), run);
    run = E::Of(E::Entered(input[n - 1 - 2 * j]), run);
    output[n - 1 - j] = run;
    progress.Done(written++);
  }
  return 0;
}

}  // namespace

void MedianFilter(std::span<const double> input, std::span<double> output, std::size_t k) {
  const std::size_t n = input.size();
  if (k > n / 2 || output.size() < n || n == 0) return;
  const std::size_t width = 2 * k + 1;
  SlidingMedian window(std::min(width, n));
  ProgressCounter progress(n);
  std::size_t written = 0;
  auto write = [&](std::size_t position) {
    output[position] = window.Median();
    progress.Done(written++);
  };
  // Left end and full windows: sample s enters slot s, and later takes the slot of the sample
  // that leaves as it enters.
  std::size_t held = 0;
  auto growTo = [&](std::size_t last, auto sample) {
    for (; held <= last; ++held) window.Insert(held, sample(held));
  };
  auto fromLeft = [&](std::size_t s) { return input[s]; };
  for (std::size_t j = 0; j < k; ++j) {
    growTo(2 * j, fromLeft);
    write(j);
  }
  if (n - k > k) {
    growTo(2 * k, fromLeft);
    write(k);
    std::size_t slot = 0;
    for (std::size_t i = k + 1; i < n - k; ++i) {
      window.Replace(slot, input[i + k]);
      if (++slot == width) slot = 0;
      write(i);
    }
  }
  // Right end: the growing windows counted from the last sample.
  window.Clear();
  held = 0;
  auto fromRight = [&](std::size_t s) { return input[n - 1 - s]; };
  for (std::size_t j = 0; j < k; ++j) {
    growTo(2 * j, fromRight);
    write(n - 1 - j);
  }
}

int MaximumFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t k) {
  return ExtremeFilter<true>(input, output, k);
}

int MinimumFilter(std::span<const double> input, std::span<double> output, std::ptrdiff_t k) {
  return ExtremeFilter<false>(input, output, k);
}

}  // namespace calc

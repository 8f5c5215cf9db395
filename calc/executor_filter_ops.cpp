// Filters package up to the roughness-kit filters (catalogue indexes 25-34): band, standard
// deviation, bad-value, median, extreme-value and analog-output block filters.
#include <limits>
#include <vector>

#include "calc/executor_basic_ops.h"
#include "calc/moving_window.h"
#include "core/localized_string.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace calc::basic_ops {
namespace {

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr int kValuesFilteredTextId = 1094;
constexpr int kInvalidValuesTextId = 1243;

double Percent(int count, std::size_t n) { return count * 100.0 / static_cast<double>(n); }

// "values filtered{%d points above (%.2f %%);%d points below (%.2f %%)}", decimal point in any locale.
std::wstring FilteredText(int above, int below, std::size_t n) {
  const std::string format = platform::EncodeNarrowText(core::LoadLocalizedString(kValuesFilteredTextId));
  return platform::DecodeNarrowText(
      platform::FormatC(format.c_str(), above, Percent(above, n), below, Percent(below, n)));
}

OperationOutcome VariableBandPass(ExecutorContext& context) {
  const std::ptrdiff_t k = HalfWidthFromWindowParameter(context, 0);
  const double up = context.p(1), lo = context.p(2);
  if (k < 0 || lo > up) return OperationOutcome::kFailed;
  const std::size_t n = context.n();
  // When the window is too wide for the series the average stays 0 and the band lies about 0.
  std::vector<double> average(n, 0.0);
  MovingAverage(context.input, average, k);
  std::vector<double> upper(n), lower(n);
  for (std::size_t i = 0; i < n; ++i) {
    upper[i] = average[i] + up;
    lower[i] = average[i] + lo;
  }
  int above = 0, below = 0;
  BandFilter(context.input, upper, lower, context.result, above, below);
  context.output = FilteredText(above, below, n);
  return OperationOutcome::kFinished;
}

// Bound series chosen by a 1-based series number; 0 means no bound (the constant fallback).
bool ChooseBound(const ExecutorContext& context, std::size_t parameter, double fallback,
                 std::vector<double>& storage, std::span<const double>& bound) {
  const long long position = static_cast<long long>(DoubleToInt(context.p(parameter) - 1));
  if (position == -1) {
    storage.assign(context.n(), fallback);
    bound = storage;
    return true;
  }
  const std::span<const double>* series = context.OtherSeries(position);
  if (!series) return false;
  bound = *series;
  return true;
}

OperationOutcome UniversalFilter(ExecutorContext& context) {
  std::vector<double> lowerStorage, upperStorage;
  std::span<const double> lower, upper;
  if (!ChooseBound(context, 0, -kLargest, lowerStorage, lower) ||
      !ChooseBound(context, 1, kLargest, upperStorage, upper)) {
    return OperationOutcome::kFailed;
  }
  int above = 0, below = 0;
  BandFilter(context.input, upper, lower, context.result, above, below);
  const std::size_t n = context.n();
  // Every sample removed (or none there) leaves nothing to show.
  if (static_cast<std::size_t>(above) + static_cast<std::size_t>(below) == n) return OperationOutcome::kFailed;
  context.output = FilteredText(above, below, n);
  return OperationOutcome::kFinished;
}

OperationOutcome StandardDeviationFilter(ExecutorContext& context) {
  const std::ptrdiff_t k = HalfWidthFromWindowParameter(context, 0);
  const double multiplier = context.p(1);
  if (k < 0 || multiplier <= 0) return OperationOutcome::kFailed;
  int above = 0, below = 0;
  StdDevFilter(context.input, context.result, 2 * k + 1, multiplier, above, below);
  context.output = FilteredText(above, below, context.n());
  return OperationOutcome::kFinished;
}

OperationOutcome BadValues(ExecutorContext& context) {
  const int count = BadValueFilter(context.input, context.result, context.p(0));
  const std::size_t n = context.n();
  if (static_cast<std::size_t>(count) == n) return OperationOutcome::kFailed;
  const std::string format = platform::EncodeNarrowText(core::LoadLocalizedString(kInvalidValuesTextId));
  context.output = platform::DecodeNarrowText(platform::FormatC(format.c_str(), count, Percent(count, n)));
  return OperationOutcome::kFinished;
}

// Analog-output block filters: one value per whole block of B samples, written at the block's
// first position; everything else stays InvalidValue.
enum class BlockChoice { kLast, kLastOk, kBest };

OperationOutcome BlockFilter(ExecutorContext& context, BlockChoice choice) {
  const long long blockSize = context.pInt(0);
  const std::size_t n = context.n();
  if (blockSize <= 0 || blockSize > static_cast<long long>(n)) return OperationOutcome::kFailed;
  const std::span<const double>* quality = nullptr;
  if (choice != BlockChoice::kLast) {
    // 1-based series number; 0 also selects the first series.
    const long long number = context.pInt(1);
    quality = context.OtherSeries(number > 0 ? number - 1 : number);
    if (!quality) return OperationOutcome::kFailed;
  }
  const double threshold = context.p(2);
  const auto size = static_cast<std::size_t>(blockSize);
  for (std::size_t start = 0; start + size <= n; start += size) {
    const std::size_t last = start + size - 1;
    std::size_t taken = last;
    if (choice == BlockChoice::kLastOk) {
      for (std::size_t pos = last + 1; pos-- > start;) {
        if ((*quality)[pos] > threshold) {
          taken = pos;
          break;
        }
      }
    } else if (choice == BlockChoice::kBest) {
      double best = 0.0;  // among equal qualities the one nearest the block's end wins
      for (std::size_t pos = last + 1; pos-- > start;) {
        if ((*quality)[pos] > best) {
          best = (*quality)[pos];
          taken = pos;
        }
      }
    }
    context.result[start] = context.input[taken];
  }
  return OperationOutcome::kFinished;
}

OperationOutcome ExtremeFilter(ExecutorContext& context, bool maximum) {
  // No odd test here: a width of 4 gives k = 1, 0 gives k = 0 (truncating division).
  const std::ptrdiff_t k = (static_cast<std::ptrdiff_t>(context.pInt(0)) - 1) / 2;
  const int rc = maximum ? MaximumFilter(context.input, context.result, k)
                         : MinimumFilter(context.input, context.result, k);
  return rc == 0 ? OperationOutcome::kFinished : OperationOutcome::kFailed;
}

}  // namespace

OperationOutcome RunFilters(ExecutorContext& context) {
  switch (context.index) {
    case 25: return VariableBandPass(context);
    case 26: return UniversalFilter(context);
    case 27: return StandardDeviationFilter(context);
    case 28: return BadValues(context);
    case 29: {
      const std::ptrdiff_t k = HalfWidthFromWindowParameter(context, 0);
      if (k < 0) return OperationOutcome::kFailed;
      MedianFilter(context.input, context.result, static_cast<std::size_t>(k));
      return OperationOutcome::kFinished;
    }
    case 30: return BlockFilter(context, BlockChoice::kLast);
    case 31: return BlockFilter(context, BlockChoice::kLastOk);
    case 32: return BlockFilter(context, BlockChoice::kBest);
    case 33: return ExtremeFilter(context, true);
    case 34: return ExtremeFilter(context, false);
    default: return OperationOutcome::kFailed;
  }
}

}  // namespace calc::basic_ops

/*
 * Turns unusable filter arguments into status codes, then prepares the samples a filter reads and
 * marks gaps in its result. FilterInput must be built before the filter writes, since it copies
 * overlapping heights and records missing samples at that point. MarkMissing comes last and relies
 * on that record.
 */
#include "common/filter_arguments.h"

#include <algorithm>
#include <cstdint>

namespace kit {

int32_t CheckFilterArguments(const double* heights, const double* output, int32_t n, double dx,
                             double cutoff, int32_t minimumPoints) {
  // Tested first, so a short profile reports its length even when the arrays are null.
  if (n < minimumPoints) return ISO16610_ERROR_TOO_FEW_POINTS;
  if (!heights || !output) return ISO16610_ERROR_NULL_ARGUMENT;
  // The negated comparison also rejects NaN.
  if (!(dx > 0.0) || !std::isfinite(dx)) return ISO16610_ERROR_BAD_SPACING;
  if (!(cutoff > 0.0) || !std::isfinite(cutoff)) return ISO16610_ERROR_BAD_CUTOFF;
  return ISO16610_OK;
}

FilterInput::FilterInput(const double* source, const double* output, const unsigned char* mask,
                         int32_t n, double marker_)
    : marker(marker_) {
  const std::size_t count = static_cast<std::size_t>(n);
  const auto in = reinterpret_cast<std::uintptr_t>(source), out = reinterpret_cast<std::uintptr_t>(output);
  const std::uintptr_t bytes = count * sizeof(double);
  // Half-open byte ranges: for n = 8, an output starting 56 bytes after source overlaps, one at 64
  // does not.
  const bool overlap = out < in + bytes && in < out + bytes;
  if (overlap) {
    copy_.assign(source, source + count);
    source = copy_.data();
  }
  heights = std::span<const double>(source, count);
  std::size_t firstMissing = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (IsMissingSample(source[i], marker) || (mask && mask[i] == 0)) {
      firstMissing = i;
      break;
    }
  }
  allPresent_ = firstMissing == count;
  if (allPresent_) return;
  weights_.assign(count, 1.0);
  // Earlier samples already passed this test: with the first gap at 5, weights 0..4 stay 1.
  for (std::size_t i = firstMissing; i < count; ++i) {
    const bool present = !IsMissingSample(source[i], marker) && (!mask || mask[i] != 0);
    weights_[i] = present ? 1.0 : 0.0;
  }
}

std::span<const double> FilterInput::Weights() const {
  if (weights_.size() != heights.size()) weights_.assign(heights.size(), 1.0);
  return weights_;
}

void FilterInput::MarkMissing(std::span<double> result) const {
  if (allPresent_) {
    if (marker == kMissingValue) return;  // the filter's own marker is the caller's: nothing to swap
    for (double& r : result)
      if (r == kMissingValue) r = marker;
    return;
  }
  // A gap made the constructor fill weights_, so indexing it here is valid.
  for (std::size_t i = 0; i < result.size(); ++i)
    if (weights_[i] == 0.0 || result[i] == kMissingValue) result[i] = marker;
}

}  // namespace kit

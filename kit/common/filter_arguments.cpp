#include "common/filter_arguments.h"

#include <algorithm>
#include <cstdint>

namespace kit {

int32_t CheckFilterArguments(const double* heights, const double* output, int32_t n, double dx,
                             double cutoff, int32_t minimumPoints) {
  if (n < minimumPoints) return ISO16610_ERROR_TOO_FEW_POINTS;
  if (!heights || !output) return ISO16610_ERROR_NULL_ARGUMENT;
  if (!(dx > 0.0) || !std::isfinite(dx)) return ISO16610_ERROR_BAD_SPACING;
  if (!(cutoff > 0.0) || !std::isfinite(cutoff)) return ISO16610_ERROR_BAD_CUTOFF;
  return ISO16610_OK;
}

FilterInput::FilterInput(const double* source, const double* output, const unsigned char* mask,
                         int32_t n, double marker_)
    : weights(static_cast<std::size_t>(n)), marker(marker_) {
  const std::size_t count = static_cast<std::size_t>(n);
  const auto in = reinterpret_cast<std::uintptr_t>(source), out = reinterpret_cast<std::uintptr_t>(output);
  const std::uintptr_t bytes = count * sizeof(double);
  const bool overlap = out < in + bytes && in < out + bytes;
  if (overlap) {
    copy_.assign(source, source + count);
    source = copy_.data();
  }
  heights = std::span<const double>(source, count);
  for (std::size_t i = 0; i < count; ++i) {
    const bool present = !IsMissingSample(source[i], marker) && (!mask || mask[i] != 0);
    weights[i] = present ? 1.0 : 0.0;
  }
}

void FilterInput::MarkMissing(std::span<double> result) const {
  for (std::size_t i = 0; i < result.size(); ++i)
    if (weights[i] == 0.0 || result[i] == kMissingValue) result[i] = marker;
}

}  // namespace kit

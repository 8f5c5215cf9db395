#include "common/filter_arguments.h"

#include <algorithm>

namespace kit {

int32_t CheckFilterArguments(const double* heights, const double* output, int32_t n, double dx,
                             double cutoff, int32_t minimumPoints) {
  if (n < minimumPoints) return ISO16610_ERROR_TOO_FEW_POINTS;
  if (!heights || !output) return ISO16610_ERROR_NULL_ARGUMENT;
  if (!(dx > 0.0) || !std::isfinite(dx)) return ISO16610_ERROR_BAD_SPACING;
  if (!(cutoff > 0.0) || !std::isfinite(cutoff)) return ISO16610_ERROR_BAD_CUTOFF;
  return ISO16610_OK;
}

FilterInput::FilterInput(const double* source, const unsigned char* mask, int32_t n, double marker_)
    : heights(source, source + n), weights(static_cast<std::size_t>(n)), marker(marker_) {
  for (int32_t i = 0; i < n; ++i) {
    const bool present = !IsMissingSample(heights[i], marker) && (!mask || mask[i] != 0);
    weights[i] = present ? 1.0 : 0.0;
    if (present) ++presentCount;
  }
}

void FilterInput::WriteResult(std::span<const double> result, double* output) const {
  for (std::size_t i = 0; i < result.size(); ++i) {
    const double value = result[i];
    output[i] = weights[i] == 0.0 || value == kMissingValue ? marker : value;
  }
}

}  // namespace kit

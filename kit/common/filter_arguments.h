#pragma once
// Argument checks, missing samples and the C boundary shared by the kit's filter exports.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "common/work_buffer.h"
#include "kit/iso16610.h"

namespace kit {

// The missing-value marker: the largest finite double.
inline constexpr double kMissingValue = std::numeric_limits<double>::max();

// The mean-line filters need this many points.
inline constexpr int32_t kMinimumMeanLinePoints = 8;

// A sample is missing when it equals the marker or is not a usable number (NaN, infinite, or
// +/- the largest finite double), which would otherwise spread through every sum it enters.
inline bool IsMissingSample(double height, double marker) {
  return height == marker || !(std::fabs(height) < kMissingValue);
}

// Checks the arguments every filter shares; returns 0 or a negative ISO16610_ERROR code.
int32_t CheckFilterArguments(const double* heights, const double* output, int32_t n, double dx,
                             double cutoff, int32_t minimumPoints);

// The input of a filter: the heights (the caller's array, or a private copy when the caller passes
// one array as input and output) and their weights (1 present, 0 missing).
struct FilterInput {
  FilterInput(const double* heights, const double* output, const unsigned char* mask, int32_t n,
              double marker);

  std::span<const double> heights;
  double marker;

  // The n weights. Without a mask and a missing sample they are all 1 and are only built here, on
  // the first call: a long profile's weight array is fresh memory that costs more than the filter.
  std::span<const double> Weights() const;
  // The weights, or an empty span when every sample is present (for filters that take that as
  // unit weights).
  std::span<const double> WeightsOrNone() const { return allPresent_ ? std::span<const double>() : Weights(); }
  bool AllPresent() const { return allPresent_; }

  // Puts the marker where the input sample was missing or the filter found nothing to compute.
  void MarkMissing(std::span<double> result) const;

 private:
  mutable WorkVector<double> weights_;
  bool allPresent_ = true;
  WorkVector<double> copy_;
};

// Runs body and turns an escaping exception into a negative status: nothing may unwind through
// the C boundary.
template <class Body>
int32_t RunGuarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return ISO16610_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return ISO16610_ERROR_INTERNAL;
  }
}

// The frame of a mean-line filter export: argument checks, the input and its weights, the
// exception guard and the markers at missing samples. compute(input, line) fills the n values of
// line, which is the caller's output array (only a failure after the checks can leave it half
// written, and then the export reports the failure).
template <class Compute>
int32_t RunMeanLineExport(const double* heights, double* output, const unsigned char* mask,
                          int32_t n, double dx, double cutoff, Compute&& compute) noexcept {
  if (int32_t status = CheckFilterArguments(heights, output, n, dx, cutoff, kMinimumMeanLinePoints))
    return status;
  return RunGuarded([&] {
    FilterInput input(heights, output, mask, n, kMissingValue);
    const std::span<double> line(output, static_cast<std::size_t>(n));
    compute(input, line);
    input.MarkMissing(line);
    return int32_t{ISO16610_OK};
  });
}

}  // namespace kit

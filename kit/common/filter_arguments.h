#pragma once
// Argument checks, missing samples and the C boundary shared by the kit's filter exports.
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <span>
#include <vector>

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

// A private copy of the input heights with their weights (1 present, 0 missing); the copy lets the
// caller pass the same array as input and output.
struct FilterInput {
  FilterInput(const double* heights, const unsigned char* mask, int32_t n, double marker);

  std::vector<double> heights;
  std::vector<double> weights;
  std::size_t presentCount = 0;
  double marker;

  // Writes result to output, with the marker where the input sample was missing.
  void WriteResult(std::span<const double> result, double* output) const;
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

// The frame of a mean-line filter export: argument checks, a private copy of the input, the
// exception guard and the output with markers at missing samples. compute(input, line) fills the
// n values of line.
template <class Compute>
int32_t RunMeanLineExport(const double* heights, double* output, const unsigned char* mask,
                          int32_t n, double dx, double cutoff, Compute&& compute) noexcept {
  if (int32_t status = CheckFilterArguments(heights, output, n, dx, cutoff, kMinimumMeanLinePoints))
    return status;
  return RunGuarded([&] {
    FilterInput input(heights, mask, n, kMissingValue);
    std::vector<double> line(input.heights.size());
    compute(input, std::span<double>(line));
    input.WriteResult(line, output);
    return int32_t{ISO16610_OK};
  });
}

}  // namespace kit

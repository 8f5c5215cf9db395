#include "calc/calc_step_fractions.h"

#include <cmath>

#include "calc/parameter_string.h"

namespace calc {
namespace {

constexpr int kWavinessProfileIndex = 47;
constexpr int kAbbottCurveIndex = 49;

}  // namespace

double GetStartUpFraction(const core::CalcStep& step) {
  if (step.operation < kWavinessProfileIndex || step.operation > kAbbottCurveIndex) return 0.0;
  const ParsedParameters parsed = ParseParameterString(step.parameters);
  const double sectionLength = parsed.values[1];
  const double samplingLength = parsed.values[3];
  const double fraction = sectionLength / (2.0 * sectionLength + 5.0 * samplingLength);
  // Lengths of 0 give 0/0; the plot turns the fraction into sample positions, so never hand it
  // a NaN or an infinity.
  return std::isfinite(fraction) ? fraction : 0.0;
}

double GetRunOffFraction(const core::CalcStep& step) { return GetStartUpFraction(step); }

}  // namespace calc

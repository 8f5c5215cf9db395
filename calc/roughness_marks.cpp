#include "calc/roughness_marks.h"

#include <algorithm>
#include <cmath>

#include "calc/double_to_int.h"

namespace calc {

double UsableFraction(double fraction) {
  return std::isfinite(fraction) && fraction > 0.0 ? fraction : 0.0;
}

RoughnessSections ComputeRoughnessSections(std::size_t n, double startUpFraction, double runOffFraction) {
  const double count = static_cast<double>(n);
  const double su = WholeSampleCount(count * UsableFraction(startUpFraction));
  const bool runOffUsable = std::isfinite(runOffFraction) && runOffFraction >= 0.0;
  const double ro = runOffUsable ? WholeSampleCount(count * runOffFraction) + 1.0 : 0.0;
  RoughnessSections sections;
  // Sections longer than the series (fractions above one half) are cut at its end, so that no
  // position derived from them lies outside the series.
  sections.startUp = static_cast<std::size_t>(std::min(su, count));
  sections.runOff = static_cast<std::size_t>(std::min(ro, count - static_cast<double>(sections.startUp)));
  sections.evaluation = n - sections.startUp - sections.runOff;
  return sections;
}

double MaterialRatioPosition(const RoughnessSections& sections, double ratioPercent) {
  return static_cast<double>(sections.startUp) +
         static_cast<double>(sections.evaluation) * UsableFraction(ratioPercent / 100.0);
}

}  // namespace calc

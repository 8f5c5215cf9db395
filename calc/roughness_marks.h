#pragma once
// Where the plot marks the sections of a roughness step: the start-up section, the evaluation part
// and the run-off section, in sample positions. Only usable fractions count: a fraction that is NaN,
// infinite or negative (as a failed step's parameters can give) counts as 0.
#include <cstddef>

namespace calc {

double UsableFraction(double fraction);

struct RoughnessSections {
  std::size_t startUp = 0;     // su: samples before the evaluation part
  std::size_t runOff = 0;      // ro: trunc(n * run-off fraction) + 1 for a usable fraction, else 0
  std::size_t evaluation = 0;  // e = n - su - ro, never below 0
};

// n samples with the step's start-up and run-off fractions.
RoughnessSections ComputeRoughnessSections(std::size_t n, double startUpFraction, double runOffFraction);

// The sample position su + e * ratio of a material ratio given in percent (the Abbott overlay's
// Mr1 and Mr2), ratio being the usable fraction percent / 100.
double MaterialRatioPosition(const RoughnessSections& sections, double ratioPercent);

}  // namespace calc

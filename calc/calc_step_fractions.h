#pragma once
// Shares of a series taken by the start-up and run-off sections of a roughness evaluation step;
// the plot marks these sections.
#include "core/calc_step.h"

namespace calc {

// a / (2a + 5s) for the waviness, roughness and Abbott-curve steps (a: second parameter, length
// of each section; s: fourth parameter, sampling length); 0 for every other step.
double GetStartUpFraction(const core::CalcStep& step);
// The run-off section is as long as the start-up section.
double GetRunOffFraction(const core::CalcStep& step);

}  // namespace calc

#pragma once
// How the roughness reports show one parameter value: the value must be showable (finite, not the
// missing-value marker, zero or of normal magnitude), else the report's invalid text stands in. The
// number is written with a decimal point in every locale.
#include <string>

namespace calc {

// The format rules of the reports:
//   A "%.3f" when v > 0.1, else "%.4f"     B "%.3f" when v > 1, else "%.4f"
//   C "%.3f"     D v * 100 with "%.3f"     E "%.0f"     F "%.2f"
//   G "%.2f" when v > 1, else "%.3f"       P v * 100 with "%.1f"
enum class ReportRule { kA, kB, kC, kD, kE, kF, kG, kP };

// -DBL_MAX < v < DBL_MAX and (v == 0 or |v| > the smallest normal double). NaN is not showable.
bool IsShowableReportValue(double v);

// v with the given number of decimals, as "%.*f" would write it in the "C" locale.
std::wstring FormatFixedDecimals(double v, int decimals);

// The text of v under the rule, or invalidText when v is not showable (tested on v itself, also
// where the rule shows v * 100).
std::wstring FormatReportValue(double v, ReportRule rule, const std::wstring& invalidText);

}  // namespace calc

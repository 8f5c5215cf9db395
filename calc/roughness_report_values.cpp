/*
 * Turns one parameter value into report text: a showability test first, then a rule that picks
 * scale and decimals, then a locale-independent conversion.
 */
#include "calc/roughness_report_values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace calc {

bool IsShowableReportValue(double v) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  constexpr double kSmallestNormal = std::numeric_limits<double>::min();
  // Written as a negated range so that NaN, which fails both comparisons, is rejected along with
  // the infinities and the two extreme finite values.
  if (!(v > -kLargest && v < kLargest)) return false;
  return v == 0.0 || std::fabs(v) > kSmallestNormal;
}

std::wstring FormatFixedDecimals(double v, int decimals) {
  // The largest finite double has 309 integer digits; the rules ask for at most 4 decimals.
  char buffer[400];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  return std::wstring(buffer, end);
}

std::wstring FormatReportValue(double v, ReportRule rule, const std::wstring& invalidText) {
  if (!IsShowableReportValue(v)) return invalidText;
  // The thresholds compare the signed value, so a negative one gets the longer form: under kA,
  // 0.25 gives "0.250", 0.1 gives "0.1000" and -0.5 gives "-0.5000".
  switch (rule) {
    case ReportRule::kA:
      return FormatFixedDecimals(v, v > 0.1 ? 3 : 4);
    case ReportRule::kB:
      return FormatFixedDecimals(v, v > 1.0 ? 3 : 4);
    case ReportRule::kC:
      return FormatFixedDecimals(v, 3);
    case ReportRule::kD:
      return FormatFixedDecimals(v * 100.0, 3);
    case ReportRule::kE:
      return FormatFixedDecimals(v, 0);
    case ReportRule::kF:
      return FormatFixedDecimals(v, 2);
    case ReportRule::kG:
      return FormatFixedDecimals(v, v > 1.0 ? 2 : 3);
    case ReportRule::kP:
      return FormatFixedDecimals(v * 100.0, 1);
  }
  return invalidText;
}

}  // namespace calc

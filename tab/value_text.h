#pragma once
// Display texts of range bounds, grid labels and read-outs. All conversion is in the "C" locale.
#include <string>

namespace tab {

// A value by its magnitude: above 1e7 "%.4g", above 1 "%.8g", above 1e-5 "%.5g", else "%.3g"; a
// leading zero of the exponent is dropped (1.2345e+07 -> 1.2345e+7). invalidText for values that
// are not valid numbers.
std::wstring FormatMagnitudeText(double value, const std::wstring& invalidText);

// Seconds since midnight as "hh:mm:ss.fff" (3725.25 -> "01:02:05.250"); hours go past 23.
std::wstring FormatTimeOfDayText(double seconds, const std::wstring& invalidText);

// The read-out "X = %8.5g, Y = %8.5g".
std::wstring FormatReadout(double x, double y);

// Replaces the first occurrence of placeholder ("%d", "%s") in text by value.
std::wstring ReplacePlaceholder(std::wstring text, const std::wstring& placeholder, const std::wstring& value);

}  // namespace tab

/*
 * Turns doubles into the strings the tab shows. The formatters print through platform::FormatC
 * into a narrow string and widen it last. The magnitude and time-of-day forms return the caller's
 * text for an invalid value, while the read-out prints whatever it is given.
 */
#include "tab/value_text.h"

#include <cmath>

#include "core/utilities.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace tab {
namespace {

// Copies char by char, which is right only for ASCII, as the numeric formats here produce.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// "e+07" -> "e+7"; "e+100" keeps its digits.
void DropExponentZero(std::string& text) {
  const size_t e = text.find('e');
  if (e == std::string::npos || e + 2 >= text.size()) return;
  if ((text[e + 1] == '+' || text[e + 1] == '-') && text[e + 2] == '0') text.erase(e + 2, 1);
}

}  // namespace

std::wstring FormatMagnitudeText(double value, const std::wstring& invalidText) {
  if (!core::IsValidValue(value)) return invalidText;
  const double m = std::fabs(value);
  // The limits are strict: exactly 1 still takes "%.5g". 12345678 becomes "1.235e+07", then
  // "1.235e+7".
  const char* format = m > 1e7 ? "%.4g" : m > 1 ? "%.8g" : m > 1e-5 ? "%.5g" : "%.3g";
  std::string text = platform::FormatC(format, value);
  DropExponentZero(text);
  return Widen(text);
}

std::wstring FormatTimeOfDayText(double seconds, const std::wstring& invalidText) {
  if (!core::IsValidValue(seconds)) return invalidText;
  // Rounding down keeps minutes and seconds non-negative for negative input: -30 splits into hour
  // -1, minute 59, second 30.
  const double hours = std::floor(seconds / 3600);
  const double rest = seconds - 3600 * hours;
  const double minutes = std::floor(rest / 60);
  const double s = rest - 60 * minutes;
  const std::string fraction = platform::FormatC("%.3f", s);
  const size_t point = fraction.find('.');
  // Whole hours past the int range cannot be shown as a time of day.
  if (std::fabs(hours) > 2147483647.0) return invalidText;
  const std::string text = platform::FormatC("%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                                             static_cast<int>(s)) +
                           (point == std::string::npos ? std::string() : fraction.substr(point));
  return Widen(text);
}

std::wstring FormatReadout(double x, double y) {
  return Widen(platform::FormatC("X = %8.5g, Y = %8.5g", x, y));
}

// Without the placeholder the text comes back unchanged.
std::wstring ReplacePlaceholder(std::wstring text, const std::wstring& placeholder, const std::wstring& value) {
  const size_t at = text.find(placeholder);
  if (at != std::wstring::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace tab

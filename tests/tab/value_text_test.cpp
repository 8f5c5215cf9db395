// Display texts of bounds and labels, in any locale.
#include <gtest/gtest.h>

#include <cmath>

#include "core/utilities.h"
#include "tab/value_text.h"

namespace {

// Exact 0 is a valid value, but the subnormal 1e-320 gives the placeholder just as NaN does.
// 10000000 is still written out, while 12345678.9 takes an exponent and is rounded to four digits.
TEST(ValueTextTest, MagnitudeForms) {
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {
      {12345678.9, L"1.235e+7"},   {3.14159265358, L"3.1415927"}, {0.000123456, L"0.00012346"},
      {0.0, L"0"},                 {1e-6, L"1e-6"},               {-2.5, L"-2.5"},
      {1e100, L"1e+100"},          {1.5, L"1.5"},                 {10000000.0, L"10000000"},
      {core::InvalidValue, L"--"}, {NAN, L"--"},                  {1e-320, L"--"},
  };
  for (const auto& c : cases) EXPECT_EQ(tab::FormatMagnitudeText(c.value, L"--"), c.text) << c.value;
}

TEST(ValueTextTest, TimeOfDayForm) {
  EXPECT_EQ(tab::FormatTimeOfDayText(3725.25, L"--"), L"01:02:05.250");
  EXPECT_EQ(tab::FormatTimeOfDayText(0, L"--"), L"00:00:00.000");
  // Hours do not wrap at 24: 90000.5 s is 25 * 3600 + 0.5.
  EXPECT_EQ(tab::FormatTimeOfDayText(90000.5, L"--"), L"25:00:00.500");
  EXPECT_EQ(tab::FormatTimeOfDayText(core::InvalidValue, L"--"), L"--");
}

TEST(ValueTextTest, ReadoutAndPlaceholders) {
  // Both numbers are right-aligned to eight characters, so 1.5 gets five padding spaces and -0.25
  // three.
  EXPECT_EQ(tab::FormatReadout(1.5, -0.25), L"X =      1.5, Y =    -0.25");
  // Only the first match is replaced; the second %d stays.
  EXPECT_EQ(tab::ReplacePlaceholder(L"a %d b %d", L"%d", L"7"), L"a 7 b %d");
}

}  // namespace

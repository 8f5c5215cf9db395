// Reading a step's parameter text. Every engine test also runs under a German locale, where a
// locale-following strtod would stop at the "." of "0.5".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/parameter_string.h"

namespace {

TEST(ParseParameterString, ValuesAndTexts) {
  struct Case {
    const wchar_t* text;
    std::vector<double> values;
    std::vector<std::wstring> texts;
  };
  const Case cases[] = {
      {L"0,5;+", {0.5, 0, 0, 0, 0}, {L"0.5", L"+", L"", L"", L""}},
      {L"1;;3", {1, 3, 0, 0, 0}, {L"1", L"3", L"", L"", L""}},
      {L"", {0, 0, 0, 0, 0}, {L"", L"", L"", L"", L""}},
      {L"1;2;3;4;5;6;7", {1, 2, 3, 4, 5, 6, 7}, {L"1", L"2", L"3", L"4", L"5", L"6", L"7"}},
      // the older form with ";" after each value, and a leading one
      {L"11;2.5;", {11, 2.5, 0, 0, 0}, {L"11", L"2.5", L"", L"", L""}},
      {L";-1e3;", {-1000, 0, 0, 0, 0}, {L"-1e3", L"", L"", L"", L""}},
      // leading blanks skipped, reading stops at the first foreign character, no number gives 0
      {L" 4.8; Disk;+;3x;1,5,7", {4.8, 0, 0, 3, 1.5}, {L" 4.8", L" Disk", L"+", L"3x", L"1.5.7"}},
      {L"\u00b5m;12345678901234567890", {0, 12345678901234567890.0, 0, 0, 0},
       {L"\u00b5m", L"12345678901234567890", L"", L"", L""}},
  };
  for (const auto& c : cases) {
    const auto parsed = calc::ParseParameterString(c.text);
    EXPECT_EQ(parsed.values, c.values) << std::wstring(c.text).size();
    EXPECT_EQ(parsed.texts, c.texts);
  }
}

TEST(ParseParameterString, NonFiniteWordsReadAsTheClassicConversionDoes) {
  const auto parsed = calc::ParseParameterString(L"nan;inf;-inf;1e999");
  EXPECT_TRUE(std::isnan(parsed.values[0]));
  EXPECT_EQ(parsed.values[1], HUGE_VAL);
  EXPECT_EQ(parsed.values[2], -HUGE_VAL);
  EXPECT_EQ(parsed.values[3], HUGE_VAL);
}

}  // namespace

// Skewness and kurtosis of a profile whose roughness is no more than noise: a level profile leaves
// a filtered profile a few ulps from zero, a straight one at most what a filter's ends make of a
// line, and Rsk, Rku (Wsk, Wku) would be ratios of that noise. They read "invalid" then; every
// other parameter is left as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "calc/roughness_heights.h"
#include "core/utilities.h"
#include "roughness_real_kit_fixture.h"

namespace {

using Series = std::vector<double>;
using RoughnessRoundingNoiseTest = roughness_test::RealKitTest;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text a report shows after "label = " up to the unit or the next item.
std::wstring ShownText(const std::wstring& report, const std::wstring& label) {
  const std::wstring key = label + L" = ";
  std::size_t at = report.find(key);
  if (at == std::wstring::npos) return L"<none>";
  at += key.size();
  const std::size_t end = report.find_first_of(L" ;#{}", at);
  return report.substr(at, end - at);
}

TEST(DropShapeOfRoundingNoise, OnlySkewnessAndKurtosisAndOnlyForNoise) {
  struct Case {
    const char* what;
    double rq;
    Series primary;
    std::size_t startUpPoints;
    bool dropped;
  };
  // A ramp of 10 over the evaluation range (samples 2..5 of 8, two start-up points at either end)
  // and 1e4 beyond it.
  const Series ramp{-1e4, 0.0, 0.0, 2.5, 5.0, 10.0, 0.0, 1e4};
  const Case cases[] = {
      {"noise of a level profile", 2e-15, {3.0, 3.0, 3.0}, 0, true},
      {"noise of a large constant", 3e-13, {1234.5, 1234.5}, 0, true},
      {"at the bound", 1e-9 * 1234.5, {-1234.5, -1234.5}, 0, true},
      {"just above the bound", 1.0000001e-9 * 1234.5, {-1234.5, -1234.5}, 0, false},
      {"a real roughness", 0.7, {3.0, -1.0}, 0, false},
      {"a nanometre on a 0.2 m offset", 1e-3, {2e5}, 0, false},
      {"markers and NaN are no heights", 1e-6, {core::InvalidValue, kNaN, -INFINITY, 2.0}, 0, false},
      {"Rq of exact zeros", 0.0, {0.0, 0.0}, 0, true},
      {"end residue of a ramp", 1e-5 * 10.0, ramp, 2, true},
      {"just above the end residue", 1.0000001e-5 * 10.0, ramp, 2, false},
      {"the range beyond the evaluation counts not", 2e-5 * 10.0, ramp, 2, false},
      {"markers and NaN span no range", 1e-6, {0.0, core::InvalidValue, kNaN, 1.0, -INFINITY, 0.0}, 1, false},
      {"more start-up points than samples", 1e-9 * 1e4, ramp, 9, true},
  };
  for (const Case& c : cases) {
    calc::Iso4287Result parameters;
    for (std::size_t i = 0; i < calc::Iso4287Result::kSize; ++i) parameters[i] = 0.25 + static_cast<double>(i);
    parameters[calc::Iso4287Result::kRq] = c.rq;
    calc::Iso4287Result expected = parameters;
    if (c.dropped) {
      expected[calc::Iso4287Result::kRsk] = core::InvalidValue;
      expected[calc::Iso4287Result::kRku] = core::InvalidValue;
    }
    calc::DropShapeOfRoundingNoise(c.primary, c.startUpPoints, parameters);
    EXPECT_EQ(parameters.values, expected.values) << c.what;
  }

  // An Rq that the kit could not compute says nothing about noise.
  calc::Iso4287Result parameters;
  parameters[calc::Iso4287Result::kRq] = core::InvalidValue;
  parameters[calc::Iso4287Result::kRsk] = 0.5;
  calc::DropShapeOfRoundingNoise(Series{3.0}, 0, parameters);
  EXPECT_EQ(parameters[calc::Iso4287Result::kRsk], 0.5);
}

Series Flat() { return Series(5600, 3.0); }
Series Constant() { return Series(5600, 1234.5); }
Series Ramp(double start = -4.0, double step = 0.0025) {
  Series y(5600);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = start + step * static_cast<double>(i);
  return y;
}

TEST_F(RoughnessRoundingNoiseTest, LevelAndStraightProfiles) {
  struct Case {
    const char* what;
    Series input;
    int index;
    const wchar_t* parameters;
    const wchar_t* skewness;
    const wchar_t* kurtosis;
    const wchar_t* rootMeanSquare;
    const wchar_t* closing = nullptr;  // the parameters of a morphological filter run first
  };
  const Case cases[] = {
      {"flat, R Gaussian", Flat(), 48, L"1;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"flat, R spline", Flat(), 48, L"3;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"flat, R ISO 13565-1", Flat(), 48, L"19;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"flat, R no filter", Flat(), 48, L"0;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"ramp, R Gaussian", Ramp(), 48, L"1;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"ramp, R spline", Ramp(), 48, L"3;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      // The ISO 13565-1 filter lifts a rising ramp's first cut-off above its first mean line; the
      // second mean line carries a trace of that into the evaluation range.
      {"ramp, R ISO 13565-1", Ramp(), 48, L"19;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"gentle ramp, R ISO 13565-1", Ramp(1.0, 0.002), 48, L"19;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"ramp from 0, R ISO 13565-1", Ramp(0.0, 0.0001), 48, L"19;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      // A closing lifts a rising ramp's first sample to the next; the spline carries a trace of it.
      {"closed ramp, R spline", Ramp(), 48, L"3;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq", L"4;5.6;2.5;1"},
      {"constant, R Gaussian", Constant(), 48, L"1;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"constant, R spline", Constant(), 48, L"3;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"constant, R ISO 13565-1", Constant(), 48, L"19;0.8;0.8;0.8", L"Rsk", L"Rku", L"Rq"},
      {"flat, W Gaussian", Flat(), 47, L"1;0.8;0.8;0.8", L"Wsk", L"Wku", L"Wq"},
      {"flat, W spline", Flat(), 47, L"3;0.8;0.8;0.8", L"Wsk", L"Wku", L"Wq"},
      {"constant, W Gaussian", Constant(), 47, L"1;0.8;0.8;0.8", L"Wsk", L"Wku", L"Wq"},
      {"constant, W ISO 13565-1", Constant(), 47, L"19;0.8;0.8;0.8", L"Wsk", L"Wku", L"Wq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring report;
    const Series input = c.closing ? Run(52, c.closing, c.input, report) : c.input;
    Run(c.index, c.parameters, input, report);
    ASSERT_NE(report, L"invalid");
    EXPECT_EQ(ShownText(report, c.skewness), L"invalid") << report;
    EXPECT_EQ(ShownText(report, c.kurtosis), L"invalid") << report;
    // The heights themselves are still shown: zero to the printed digit.
    EXPECT_EQ(ShownText(report, c.rootMeanSquare), L"0.0000") << report;
  }
}

TEST_F(RoughnessRoundingNoiseTest, SmallRealRoughnessKeepsItsShape) {
  // A sine of 1 nm on a 1234.5 µm offset is far above the rounding of its heights: its skewness
  // and kurtosis are shown (a sine's kurtosis is 1.5).
  Series y(5600);
  for (std::size_t i = 0; i < y.size(); ++i)
    y[i] = 1234.5 + 0.001 * std::sin(2 * std::numbers::pi * static_cast<double>(i) * 0.001 / 0.1);
  std::wstring report;
  Run(48, L"1;0.8;0.8;0.8", y, report);
  EXPECT_NEAR(Shown(report, L"Rku"), 1.5, 0.01) << report;
  EXPECT_NE(ShownText(report, L"Rsk"), L"invalid") << report;
}

}  // namespace

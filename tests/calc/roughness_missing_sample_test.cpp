// A missing sample inside the evaluation length (the marker, which a morphological filter also
// writes for a NaN) stays missing through the R- and W-profile: the filtered profile keeps the
// marker there and the parameters that need the sample cannot be computed, as for a NaN. It never
// becomes a height of 0 (the mean line keeps the marker too, and the marker minus the marker is 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "roughness_real_kit_fixture.h"

namespace {

using Series = std::vector<double>;
using RoughnessMissingSampleTest = roughness_test::RealKitTest;

// A sine of 1 µm and 0.1 mm on 5600 samples over 5.6 mm: start-up and run-off 0.8 mm each, five
// sampling lengths of 0.8 mm, cut-off 0.8 mm.
constexpr std::size_t kN = 5600;
constexpr const wchar_t* kLengths = L";0.8;0.8;0.8";
constexpr std::size_t kMissing[] = {2825, 3025, 3225};  // inside the evaluation length
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Series Sine() {
  Series y(kN);
  for (std::size_t i = 0; i < kN; ++i) y[i] = std::sin(2 * std::numbers::pi * static_cast<double>(i) * 0.001 / 0.1);
  return y;
}

Series SineWith(double value, std::initializer_list<std::size_t> positions) {
  Series y = Sine();
  for (std::size_t i : positions) y[i] = value;
  return y;
}

Series SineWithMissing(double value) { return SineWith(value, {kMissing[0], kMissing[1], kMissing[2]}); }

std::wstring Parameters(const wchar_t* filterId) { return std::wstring(filterId) + kLengths; }

// Filter ids of the W- and R-profile: none, Gaussian, spline, ISO 13565-1.
constexpr const wchar_t* kFilterIds[] = {L"0", L"1", L"3", L"19"};

TEST_F(RoughnessMissingSampleTest, CleanSineReportsItsParameters) {
  for (const wchar_t* id : kFilterIds) {
    std::wstring report;
    Run(48, Parameters(id), Sine(), report);
    EXPECT_NEAR(Shown(report, L"Rt"), 2.0, 0.0015) << id << "\n" << report;
    EXPECT_NE(report.find(L"Rdq = 4.4 %#"), std::wstring::npos) << id << "\n" << report;
  }
}

TEST_F(RoughnessMissingSampleTest, ProfilesKeepTheMarkerAndTheReportIsInvalid) {
  struct Case {
    const char* what;
    Series input;
    int index;
  };
  const Case cases[] = {
      {"R-profile of markers", SineWithMissing(core::InvalidValue), 48},
      {"W-profile of markers", SineWithMissing(core::InvalidValue), 47},
      {"R-profile of NaN", SineWithMissing(kNaN), 48},
      {"W-profile of NaN", SineWithMissing(kNaN), 47},
  };
  for (const Case& c : cases) {
    for (const wchar_t* id : kFilterIds) {
      SCOPED_TRACE(std::string(c.what) + ", filter id " + std::string(id, id + std::wcslen(id)));
      std::wstring report;
      const Series result = Run(c.index, Parameters(id), c.input, report);
      ASSERT_EQ(result.size(), kN);
      EXPECT_EQ(report, L"invalid");
      for (std::size_t i : kMissing) {
        // A marker stays the marker; a NaN is either kept or, where the filter's mean line is
        // missing, the marker: never a number.
        if (c.input[i] == core::InvalidValue) {
          EXPECT_EQ(result[i], core::InvalidValue) << i;
        }
        EXPECT_FALSE(core::IsValidValue(result[i])) << i << " holds " << result[i];
      }
      for (std::size_t i : {kMissing[0] - 1, kMissing[0] + 1, std::size_t{4000}})
        EXPECT_TRUE(core::IsValidValue(result[i])) << i;
    }
  }
}

TEST_F(RoughnessMissingSampleTest, NaNThroughAMorphologicalFilterFirst) {
  // The morphological filter writes the marker for a NaN; the roughness and waviness profiles of
  // its envelope then keep the marker, and their reports are invalid.
  std::wstring ignored;
  for (const wchar_t* filter : {L"1;5.6;2.5;0", L"4;5.6;2.5;1"}) {  // dilation with a disc, closing with a line
    const Series envelope = Run(52, filter, SineWithMissing(kNaN), ignored);
    for (std::size_t i : kMissing) ASSERT_EQ(envelope[i], core::InvalidValue) << i;
    for (int index : {47, 48}) {
      for (const wchar_t* id : kFilterIds) {
        std::wstring report;
        const Series result = Run(index, Parameters(id), envelope, report);
        EXPECT_EQ(report, L"invalid") << index << " " << id;
        for (std::size_t i : kMissing) EXPECT_EQ(result[i], core::InvalidValue) << index << " " << id << " " << i;
      }
    }
  }
}

TEST_F(RoughnessMissingSampleTest, MarkerOutsideTheEvaluationLengthLeavesTheReport) {
  // The start-up section is never evaluated: the profile keeps the marker there and the report
  // is the clean one's.
  for (const wchar_t* id : kFilterIds) {
    std::wstring report;
    const Series r = Run(48, Parameters(id), SineWith(core::InvalidValue, {100}), report);
    EXPECT_EQ(r[100], core::InvalidValue) << id;
    EXPECT_NEAR(Shown(report, L"Rt"), 2.0, 0.0015) << id << "\n" << report;
    EXPECT_NE(report.find(L"Rdq = 4.4 %#"), std::wstring::npos) << id << "\n" << report;
  }
}

TEST_F(RoughnessMissingSampleTest, AbbottCurveOfAMarkedProfileFails) {
  // The ISO 13565-1 line keeps the marker too; the curve cannot be computed, so the step fails
  // (the series kept, the output "invalid") instead of reporting a curve with heights of 0 in it.
  const Series y = SineWithMissing(core::InvalidValue);
  std::wstring report;
  const Series result = Run(49, std::wstring(L"0") + kLengths, y, report);
  EXPECT_EQ(report, L"invalid");
  ASSERT_EQ(result.size(), kN);
  for (std::size_t i = 0; i < kN; ++i) ASSERT_EQ(std::memcmp(&result[i], &y[i], sizeof(double)), 0) << i;
}

}  // namespace

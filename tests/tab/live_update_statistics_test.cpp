// Statistics extended piece by piece equal the full pass over the whole series: repeated extremes
// (counted, not placed), NaN (never an extreme, spreads to mean and deviation) and the invalid
// marker (an extreme of the pass, but not of the valid range).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/utilities.h"
#include "tab/live_update_state.h"

namespace {

struct Case {
  const char* name;
  std::vector<double> samples;
  std::vector<size_t> cuts;  // extended up to each cut, then to the end
};

class RunningStatisticsTest : public testing::TestWithParam<Case> {};

TEST_P(RunningStatisticsTest, PiecesGiveTheFullPass) {
  const Case& c = GetParam();
  tab::RunningSeriesStatistics running;
  size_t at = 0;
  std::vector<size_t> ends = c.cuts;
  ends.push_back(c.samples.size());
  for (const size_t end : ends) {
    running.Extend(std::span<const double>(c.samples).subspan(at, end - at));
    at = end;
  }
  const calc::SeriesStatistics full = calc::ComputeSeriesStatistics(c.samples, 0, -1);
  const calc::SeriesStatistics got = running.Statistics();
  EXPECT_EQ(got.min, full.min);
  EXPECT_EQ(got.minIndex, full.minIndex);
  EXPECT_EQ(got.max, full.max);
  EXPECT_EQ(got.maxIndex, full.maxIndex);
  EXPECT_EQ(std::isnan(got.mean), std::isnan(full.mean));
  if (!std::isnan(full.mean)) {
    EXPECT_EQ(got.mean, full.mean);
    if (std::isinf(full.stdDev)) {
      EXPECT_EQ(got.stdDev, full.stdDev);
    } else {
      EXPECT_NEAR(got.stdDev, full.stdDev, 1e-12 * std::fabs(full.stdDev));
    }
  }
  double validMax = -DBL_MAX, validMin = DBL_MAX;
  for (const double x : c.samples) {
    if (!core::IsValidValue(x)) continue;
    validMax = std::max(validMax, x);
    validMin = std::min(validMin, x);
  }
  EXPECT_EQ(running.ValidExtremes().max, validMax);
  EXPECT_EQ(running.ValidExtremes().min, validMin);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInvalid = DBL_MAX;

INSTANTIATE_TEST_SUITE_P(
    Series, RunningStatisticsTest,
    testing::Values(Case{"OneSampleAtATime", {3, 1, 4, 1, 5, 9, 2, 6}, {1, 2, 3, 4, 5, 6, 7}},
                    Case{"RepeatedMaximumInALaterPiece", {1, 7, 2, 7, 7, 0}, {2}},
                    Case{"LargeOffsetSmallSpread", {1e9 + 0.1, 1e9 + 0.2, 1e9 + 0.3, 1e9 + 0.4, 1e9 + 0.5}, {2, 3}},
                    Case{"InvalidMarkerIsAnExtremeButNotValid", {1, 2, kInvalid, 3, -kInvalid}, {2}},
                    Case{"NaNNeverAnExtreme", {1, kNaN, 5, -2}, {1, 3}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

// Statistics of a series range: hand-made edge cases and numpy reference values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calc/series_statistics.h"
#include "core/utilities.h"

namespace {

// Checks ComputeSeriesStatistics on hand-made ranges, then on reference rows read from
// tab-separated files. Both positions are zero-based and inclusive, and a last position of -1
// means the end of the series. An index result of zero or more is the place of a single extreme,
// while a negative one is minus the number of samples that share it, or -1 when no sample set it.
constexpr double I = core::InvalidValue;

// from_chars ignores the locale and also reads "nan", which the reference data may hold. Text that
// is no number records a failure and gives 0.0, and the test goes on.
double ReadNumber(const std::string& text) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  return value;
}

// A file that does not open records a failure and gives no rows. A blank line would give an empty
// row, which the callers' indexing does not allow.
std::vector<std::vector<double>> ReadRows(const std::string& name, bool skipHeader) {
  std::ifstream file(std::string(SG_TEST_DATA_DIR) + "/calc_stats/" + name);
  EXPECT_TRUE(file.is_open()) << name;
  std::vector<std::vector<double>> rows;
  std::string line;
  if (skipHeader) std::getline(file, line);
  while (std::getline(file, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) row.push_back(ReadNumber(field));
    rows.push_back(row);
  }
  return rows;
}

TEST(ComputeSeriesStatistics, RangeWithRepeatedExtremes) {
  const std::vector<double> s{5, 1, 5, 0, 0};
  const auto st = calc::ComputeSeriesStatistics(s, 2, -1);
  EXPECT_EQ(st.min, 0);
  EXPECT_EQ(st.minIndex, -2);
  EXPECT_EQ(st.max, 5);
  // Positions count from the start of the series, not of the range; the 5 at position 0 lies
  // outside and makes no repeat.
  EXPECT_EQ(st.maxIndex, 2);
  EXPECT_NEAR(st.mean, 5.0 / 3.0, 1e-15);
  EXPECT_EQ(st.peakToValley, 5);
  // The divisor is n - 1: deviations 10/3, -5/3 and -5/3 have squares summing to 150/9, halved for
  // three samples.
  EXPECT_NEAR(st.stdDev, std::sqrt((2 * 25.0 / 9 + 100.0 / 9) / 2), 1e-15);
  // a last position past the end means the end as well
  EXPECT_EQ(calc::ComputeSeriesStatistics(s, 2, 99).mean, st.mean);
}

TEST(ComputeSeriesStatistics, OneSampleAndEmptyRanges) {
  const std::vector<double> s{3, 4};
  const auto one = calc::ComputeSeriesStatistics(s, 1, 1);
  EXPECT_EQ(one.min, 4);
  EXPECT_EQ(one.minIndex, 1);
  EXPECT_EQ(one.maxIndex, 1);
  EXPECT_TRUE(std::isnan(one.stdDev));

  // Three ways to an empty range: last before first, no samples at all, and first past the end.
  // Minimum and maximum then keep their start values, whose difference overflows to minus
  // infinity.
  for (const auto& [series, first, last] : {std::tuple{s, 1, 0}, std::tuple{std::vector<double>{}, 0, -1},
                                            std::tuple{s, 5, -1}}) {
    const auto empty = calc::ComputeSeriesStatistics(series, first, last);
    EXPECT_EQ(empty.min, I);
    EXPECT_EQ(empty.max, -I);
    EXPECT_EQ(empty.minIndex, -1);
    EXPECT_EQ(empty.maxIndex, -1);
    EXPECT_TRUE(std::isnan(empty.mean));
    EXPECT_EQ(empty.peakToValley, -HUGE_VAL);
    EXPECT_EQ(empty.stdDev, 0.0);
  }
}

TEST(ComputeSeriesStatistics, InvalidAndNanSamplesCountAsNumbers) {
  const auto withInvalid = calc::ComputeSeriesStatistics(std::vector<double>{1, I, 2}, 0, -1);
  EXPECT_EQ(withInvalid.max, I);
  EXPECT_EQ(withInvalid.maxIndex, 1);
  // Compared as a ratio, since an absolute tolerance means nothing at this magnitude. The squared
  // deviations overflow, hence the infinite deviation below.
  EXPECT_NEAR(withInvalid.mean / (I / 3), 1.0, 1e-12);
  EXPECT_EQ(withInvalid.stdDev, HUGE_VAL);

  // the start values take no position: only InvalidValue gives minus the count (or -1 for one)
  EXPECT_EQ(calc::ComputeSeriesStatistics(std::vector<double>{I, I, I}, 0, -1).minIndex, -3);
  EXPECT_EQ(calc::ComputeSeriesStatistics(std::vector<double>{I}, 0, -1).minIndex, -1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so it never becomes an extreme, yet it keeps its place in the
  // count: 1 is at position 2. The sums do take it in.
  const auto withNan = calc::ComputeSeriesStatistics(std::vector<double>{nan, 2, 1}, 0, -1);
  EXPECT_EQ(withNan.min, 1);
  EXPECT_EQ(withNan.minIndex, 2);
  EXPECT_EQ(withNan.max, 2);
  EXPECT_TRUE(std::isnan(withNan.mean));
  EXPECT_TRUE(std::isnan(withNan.stdDev));
}

TEST(ComputeSeriesStatistics, NegativeFirstPositionReadsFromTheStart) {
  const std::vector<double> s{1, 2, 3};
  // A negative first position is taken as 0 and does not count back from the end.
  const auto st = calc::ComputeSeriesStatistics(s, -5, -1);
  EXPECT_EQ(st.mean, 2);
  EXPECT_EQ(st.minIndex, 0);
}

TEST(ComputeSeriesStatistics, MatchesNumpyOnRandomData) {
  const auto columns = ReadRows("windows.tsv", true);
  std::vector<double> input;
  for (const auto& row : columns) input.push_back(row[0]);
  const auto ranges = ReadRows("statistics.tsv", false);
  // Without this an empty reference file would pass, as the loop would never run.
  ASSERT_FALSE(ranges.empty());
  for (const auto& r : ranges) {
    SCOPED_TRACE(r[0]);
    const auto st = calc::ComputeSeriesStatistics(input, static_cast<int>(r[0]), static_cast<int>(r[1]));
    // Extremes are copies of input values and must match exactly; mean and deviation depend on the
    // order of summing and get a tolerance.
    EXPECT_EQ(st.min, r[2]);
    EXPECT_EQ(st.minIndex, static_cast<int>(r[3]));
    EXPECT_EQ(st.max, r[4]);
    EXPECT_EQ(st.maxIndex, static_cast<int>(r[5]));
    EXPECT_NEAR(st.mean, r[6], 1e-12);
    EXPECT_EQ(st.peakToValley, r[7]);
    // NaN is never near anything, itself included, so it needs its own check.
    if (std::isnan(r[8])) {
      EXPECT_TRUE(std::isnan(st.stdDev));
    } else {
      EXPECT_NEAR(st.stdDev, r[8], 1e-12);
    }
  }
}

}  // namespace

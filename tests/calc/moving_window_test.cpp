// Window, band and order-statistic routines: hand-made edge cases and numpy reference values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/moving_window.h"
#include "core/utilities.h"

namespace {

using Series = std::vector<double>;
// Doubles as a missing sample in the input and, through Prefilled, as the sign that an output slot
// was left unwritten.
constexpr double I = core::InvalidValue;
const double kNan = std::numeric_limits<double>::quiet_NaN();

Series Prefilled(std::size_t n) { return Series(n, I); }

// Columns of the numpy reference table, by name (see tests/fixtures/make_statistics_fixtures.py).
std::map<std::string, Series> ReadReference() {
  std::ifstream file(std::string(SG_TEST_DATA_DIR) + "/calc_stats/windows.tsv");
  EXPECT_TRUE(file.is_open());
  std::map<std::string, Series> columns;
  std::vector<std::string> names;
  std::string line, field;
  std::getline(file, line);
  for (std::istringstream header(line); std::getline(header, field, '\t');) names.push_back(field);
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    for (std::size_t c = 0; std::getline(fields, field, '\t') && c < names.size(); ++c) {
      // from_chars does not look at the locale, and value stays 0.0 when the field holds no
      // number.
      double value = 0.0;
      std::from_chars(field.data(), field.data() + field.size(), value);
      columns[names[c]].push_back(value);
    }
  }
  return columns;
}

// The expected counts are part of the column name, so the full name is looked up by its start.
// Without a match the returned prefix is no column either, and ref.at() throws on it.
std::string FindColumn(const std::map<std::string, Series>& columns, const std::string& prefix) {
  for (const auto& [name, values] : columns) {
    if (name.rfind(prefix, 0) == 0) return name;
  }
  ADD_FAILURE() << "no column " << prefix;
  return prefix;
}

// stoi stops at the first character that is no digit: in a name containing _above12_below7 the key
// _above gives 12.
int CountAfter(const std::string& name, const std::string& key) {
  const auto at = name.find(key);
  return at == std::string::npos ? -1 : std::stoi(name.substr(at + key.size()));
}

void ExpectNear(const Series& actual, const Series& expected, double tolerance, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " at " << i;
  }
}

TEST(MovingWindowReference, MatchesNumpyOnRandomData) {
  const auto ref = ReadReference();
  const Series& x = ref.at("input");
  ASSERT_EQ(x.size(), 101u);
  for (int k : {1, 3, 10}) {
    const std::string suffix = "_k" + std::to_string(k);
    Series out = Prefilled(x.size());
    calc::MovingAverage(x, out, k);
    ExpectNear(out, ref.at("moving_average" + suffix), 1e-12, "moving average" + suffix);
    out = Prefilled(x.size());
    calc::MovingStdDev(x, out, k);
    ExpectNear(out, ref.at("moving_std" + suffix), 1e-12, "moving std" + suffix);
    // Median, maximum and minimum pick a sample out of the window, hence the tolerance 0.0;
    // average and deviation calculate and are allowed 1e-12.
    out = Prefilled(x.size());
    calc::MedianFilter(x, out, static_cast<std::size_t>(k));
    ExpectNear(out, ref.at("median" + suffix), 0.0, "median" + suffix);
    out = Prefilled(x.size());
    EXPECT_EQ(calc::MaximumFilter(x, out, k), 0);
    ExpectNear(out, ref.at("maximum" + suffix), 0.0, "maximum" + suffix);
    out = Prefilled(x.size());
    EXPECT_EQ(calc::MinimumFilter(x, out, k), 0);
    ExpectNear(out, ref.at("minimum" + suffix), 0.0, "minimum" + suffix);
  }

  Series kernel;
  // Eleven symmetric weights with 1 in the middle. They do not sum to 1, so the routine has to
  // divide by their sum.
  for (int j = -5; j <= 5; ++j) kernel.push_back(std::exp(-M_PI * j * j / 81.0));
  Series out = Prefilled(x.size());
  calc::WeightedMovingAverage(x, out, kernel);
  ExpectNear(out, ref.at("weighted_sigma3_k5"), 1e-12, "weighted");

  // The output starts empty: this routine sets its length itself, whereas the others get a series
  // as long as the input.
  Series bad;
  EXPECT_EQ(calc::BadValueFilter(x, bad, 0.25), 6);
  ExpectNear(bad, ref.at("bad_value_0.25"), 1e-12, "bad value");

  Series average(x.size(), 0.0), upper(x.size()), lower(x.size());
  calc::MovingAverage(x, average, 5);
  for (std::size_t i = 0; i < x.size(); ++i) {
    upper[i] = average[i] + 0.8;
    lower[i] = average[i] - 0.6;
  }
  const std::string band = FindColumn(ref, "band_k5");
  int above = -1, below = -1;
  out = Prefilled(x.size());
  calc::BandFilter(x, upper, lower, out, above, below);
  EXPECT_EQ(above, CountAfter(band, "_above"));
  EXPECT_EQ(below, CountAfter(band, "_below"));
  ExpectNear(out, ref.at(band), 1e-12, "band");

  const std::string stddev = FindColumn(ref, "stddev_w11");
  out = Prefilled(x.size());
  calc::StdDevFilter(x, out, 11, 1.5, above, below);
  EXPECT_EQ(above, CountAfter(stddev, "_above"));
  EXPECT_EQ(below, CountAfter(stddev, "_below"));
  ExpectNear(out, ref.at(stddev), 1e-12, "stddev filter");
}

// The limit uses integer division: 5 / 2 is 2 and refuses k = 2, 6 / 2 is 3 and accepts it, 1 / 2
// is 0 and refuses even k = 0. Near an end the window shrinks alike on both sides: in {6, 0, 0, 0,
// 0, 6} sample 1 gives (6 + 0 + 0) / 3 = 2 and sample 2 gives 6 / 5 = 1.2.
TEST(MovingAverage, HalfWidthMustStayBelowHalfTheLength) {
  struct Case {
    Series in;
    std::ptrdiff_t k;
    Series expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 1, {1, 2, 3, 4, 5}},
      {{1, 2, 3, 4, 5}, 2, {I, I, I, I, I}},              // 2 is not below 5/2
      {{6, 0, 0, 0, 0, 6}, 2, {6, 2, 1.2, 1.2, 2, 6}},    // growing odd windows at the ends
      {{1, 2, 3}, 0, {1, 2, 3}},
      {{1}, 0, {I}},                                      // 0 is not below 1/2
      {{1, 2, 3}, -1, {I, I, I}},
  };
  for (const auto& c : cases) {
    Series out = Prefilled(c.in.size());
    calc::MovingAverage(c.in, out, c.k);
    EXPECT_EQ(out, c.expected) << c.in.size() << " k " << c.k;
  }
}

TEST(WeightedMovingAverage, EvenKernelOrTooWideWritesNothing) {
  const Series in{1, 2, 3, 4, 5};
  for (const Series& kernel : {Series{1, 1}, Series{1, 1, 1, 1, 1}, Series{}}) {
    Series out = Prefilled(in.size());
    calc::WeightedMovingAverage(in, out, kernel);
    EXPECT_EQ(out, Prefilled(in.size())) << kernel.size();
  }
  Series out = Prefilled(in.size());
  // The weights sum to 4, so sample 1 is (1 + 2 * 2 + 3) / 4 = 2. At the ends the middle weight
  // alone is left and returns the sample.
  calc::WeightedMovingAverage(in, out, Series{1, 2, 1});
  EXPECT_EQ(out, (Series{1, 2, 3, 4, 5}));
}

// Unlike in the moving average, the window does not shrink. Sample 1 sees 0, 0, 3 and sample 2
// sees 0, 3, 3, both with variance 6 / 3 = 2; sample 0 repeats sample 1, and sample 5 repeats
// sample 4.
TEST(MovingStdDev, EndsRepeatTheFirstAndLastFullWindow) {
  Series out = Prefilled(6);
  calc::MovingStdDev(Series{0, 0, 3, 3, 3, 3}, out, 1);
  const double s = std::sqrt(2.0);  // population deviation of 0, 0, 3
  EXPECT_NEAR(out[0], s, 1e-15);
  EXPECT_NEAR(out[1], s, 1e-15);
  EXPECT_NEAR(out[2], s, 1e-15);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[5], 0);
  out = Prefilled(5);
  calc::MovingStdDev(Series{1, 2, 3, 4, 5}, out, 2);
  EXPECT_EQ(out, Prefilled(5));
}

// The value at index (n - 1) / 2 of the sorted series is taken: 1, 2, 3, 4 gives 2. NaN still
// counts in the length, so 1, 3, 5, NaN, NaN gives 5.
TEST(Median, LowerMiddleValueAndNanLast) {
  EXPECT_EQ(calc::Median(Series{3, 1, 2}), 2);
  EXPECT_EQ(calc::Median(Series{4, 1, 3, 2}), 2);
  EXPECT_EQ(calc::Median(Series{kNan, 5, kNan, 1, 3}), 5);
  EXPECT_TRUE(std::isnan(calc::Median(Series{})));
  const Series in{3, 1, 2};
  calc::Median(in);
  EXPECT_EQ(in, (Series{3, 1, 2}));
}

// Here k may equal n / 2, which MovingAverage refuses. With k = 2 sample 1 has room for one
// neighbour on each side, so the median of 5, 1, 4 is 4.
TEST(MedianFilter, AcceptsHalfTheLength) {
  Series out = Prefilled(5);
  calc::MedianFilter(Series{5, 1, 4, 2, 3}, out, 2);
  EXPECT_EQ(out, (Series{5, 4, 3, 3, 3}));
  out = Prefilled(5);
  calc::MedianFilter(Series{5, 1, 4, 2, 3}, out, 3);
  EXPECT_EQ(out, Prefilled(5));
  // windows full of NaN must neither crash the selection nor invent a number
  Series nans(50, kNan);
  // The window around 25 holds this number and ten NaN; the number sorts first, so the middle
  // place is NaN.
  nans[25] = 1.0;
  Series filtered = Prefilled(50);
  calc::MedianFilter(nans, filtered, 5);
  EXPECT_TRUE(std::isnan(filtered[25]));
}

// A call with k >= 0 is accepted while 2k - 1 <= n. Windows are cut to the room at the nearer end:
// with k = 3 and five samples, sample 2 sees the whole series and sample 3 sees 2, 0, 4. Where a
// window holds nothing but NaN, the maximum is -InvalidValue and the minimum InvalidValue.
TEST(ExtremeFilters, WindowsAndRejections) {
  struct Case {
    Series in;
    std::ptrdiff_t k;
    int rc;
    Series maximum;
    Series minimum;
  };
  const Case cases[] = {
      {{3, 1, 2}, 0, 0, {3, 1, 2}, {3, 1, 2}},
      {{3, 1, 2}, -1, -1, {I, I, I}, {I, I, I}},
      {{3, 1, 2, 5}, 3, -1, {I, I, I, I}, {I, I, I, I}},  // 2k - 1 = 5 > 4
      {{1, 5, 2, 0, 4}, 3, 0, {1, 5, 5, 4, 4}, {1, 1, 0, 0, 4}},  // 2k - 1 = 5 fits exactly
      {{1, 5, 2, 0, 4}, 1, 0, {1, 5, 5, 4, 4}, {1, 1, 0, 0, 4}},
      {{kNan, kNan, 2}, 0, 0, {-I, -I, 2}, {I, I, 2}},  // NaN never wins
  };
  for (const auto& c : cases) {
    Series out = Prefilled(c.in.size());
    EXPECT_EQ(calc::MaximumFilter(c.in, out, c.k), c.rc);
    EXPECT_EQ(out, c.maximum) << "max k " << c.k;
    out = Prefilled(c.in.size());
    EXPECT_EQ(calc::MinimumFilter(c.in, out, c.k), c.rc);
    EXPECT_EQ(out, c.minimum) << "min k " << c.k;
  }
}

// A gap is filled along the straight line between its neighbours: 1, 9, 9, 4 becomes 1, 2, 3, 4. A
// gap at an end takes the nearest good value, and without a good value the result is InvalidValue.
TEST(BadValueFilter, FillsTheGapsAndCounts) {
  struct Case {
    Series in;
    double bad;
    int count;
    Series expected;
  };
  const Case cases[] = {
      {{1, 9, 9, 4}, 9, 2, {1, 2, 3, 4}},
      {{9, 9, 3}, 9, 2, {3, 3, 3}},
      {{3, 9, 9}, 9, 2, {3, 3, 3}},
      {{9, 9}, 9, 2, {I, I}},
      {{}, 9, 0, {}},
      {{1, I, 3}, 9, 0, {1, 2, 3}},       // a missing sample is filled but not counted
      {{1, I, 3}, I, 1, {1, 2, 3}},
      {{kNan, 9, 2}, kNan, 0, {kNan, 9, 2}},  // a NaN bad value matches nothing
  };
  for (const auto& c : cases) {
    Series out;
    EXPECT_EQ(calc::BadValueFilter(c.in, out, c.bad), c.count);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(out[i]));
      } else {
        EXPECT_EQ(out[i], c.expected[i]) << i;
      }
    }
  }
}

TEST(BandFilter, StrictBoundsAndShortBounds) {
  const Series in{1, 5, -5, 2};
  int above = -1, below = -1;
  Series out = Prefilled(4);
  calc::BandFilter(in, in, in, out, above, below);
  EXPECT_EQ(out, in);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);

  calc::BandFilter(in, Series(4, 3.0), Series(4, -3.0), out, above, below);
  EXPECT_DOUBLE_EQ(out[1], 1.0 * 2 / 3 + 2.0 / 3);  // interpolated across the removed samples
  EXPECT_DOUBLE_EQ(out[2], 1.0 / 3 + 2.0 * 2 / 3);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);

  out = Prefilled(4);
  // An upper bound shorter than the input refuses the call, yet above falls from 1 to 0.
  // StdDevFilter, in contrast, leaves its counts alone when it refuses.
  calc::BandFilter(in, Series(3, 3.0), Series(4, -3.0), out, above, below);
  EXPECT_EQ(out, Prefilled(4));
  EXPECT_EQ(above, 0);
}

TEST(StdDevFilter, RejectedArgumentsLeaveOutputAndCountsUntouched) {
  const Series in{1, 2, 3, 4, 5};
  // An even width, a factor of 0, a width above the five samples and a negative width, in this
  // order.
  for (const auto& [w, m] : {std::pair{4, 1.0}, std::pair{3, 0.0}, std::pair{7, 1.0}, std::pair{-1, 1.0}}) {
    int above = 7, below = 8;
    Series out = Prefilled(5);
    calc::StdDevFilter(in, out, w, m, above, below);
    EXPECT_EQ(out, Prefilled(5)) << w;
    EXPECT_EQ(above, 7);
    EXPECT_EQ(below, 8);
  }
}

class ProgressSpy : public calc::SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

TEST(MovingWindowProgress, MainPassReportsThroughTheEngineTarget) {
  ProgressSpy spy;
  // The target outlives this call while spy is a local object, so the pointer has to be taken back
  // before spy is destroyed.
  calc::SetProgressTarget(&spy);
  Series out = Prefilled(3);
  calc::MovingAverage(Series{1, 2, 3}, out, 0);
  // Percentages are cut to whole numbers: 1 of 3 is 33, 2 of 3 is 66.
  EXPECT_EQ(spy.reported, (std::vector<int>{33, 66, 100}));
  spy.reported.clear();
  out = Prefilled(200);
  calc::MovingStdDev(Series(200, 1.0), out, 1);
  // 200 samples but 101 reports: a percentage that has not changed is not sent again.
  ASSERT_EQ(spy.reported.size(), 101u);
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(spy.reported[static_cast<std::size_t>(p)], p);
  calc::SetProgressTarget(nullptr);
}

}  // namespace

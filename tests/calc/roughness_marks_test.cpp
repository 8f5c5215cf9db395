// Section marks and the Abbott overlay positions: only usable fractions count.
#include "calc/roughness_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/double_to_int.h"

namespace {

using namespace calc;

// Tables check how section fractions become sample counts. Negative and non-finite fractions are
// first reduced to 0, then the series is split into start-up, run-off and evaluation, and a
// material ratio in percent becomes a position inside the evaluation section. In each row of the
// sections table the three counts add up to n, so no sample is lost or counted twice.
TEST(RoughnessMarks, UnusableFractionsCountAsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double fraction;
    double usable;
  } cases[] = {{0.1, 0.1}, {0.0, 0.0}, {-0.2, 0.0}, {nan, 0.0}, {inf, 0.0}, {-inf, 0.0}, {0.75, 0.75}};
  for (const auto& c : cases) EXPECT_EQ(UsableFraction(c.fraction), c.usable) << c.fraction;
}

// A usable fraction of 0 still gives a run-off of 1, while NaN and negative fractions give 0.
// Fractions of a sample are cut off: 1000 x 0.8 / 5.6 = 142.86 gives 142.
TEST(RoughnessMarks, SectionsOfTheSeries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::size_t n;
    double startUp, runOff;
    std::size_t su, ro, e;
  } cases[] = {
      {1000, 0.1, 0.1, 100, 101, 799},
      {1000, 0.8 / 5.6, 0.8 / 5.6, 142, 143, 715},
      {8001, 0.8 / 4.0005, 0.8 / 4.0005, 1600, 1601, 4800},  // 8001 x fraction = 1599.9999999999998
      {1000, 0.0, 0.0, 0, 1, 999},
      {1000, nan, nan, 0, 0, 1000},     // a failed step's 0/0
      {1000, -1.0 / 3, -1.0 / 3, 0, 0, 1000},  // a negative section length
      {1000, 1.0, 1.0, 1000, 0, 0},     // never past the series
      {0, 0.1, 0.1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const RoughnessSections s = ComputeRoughnessSections(c.n, c.startUp, c.runOff);
    EXPECT_EQ(s.startUp, c.su) << c.n << " " << c.startUp;
    EXPECT_EQ(s.runOff, c.ro) << c.n << " " << c.startUp;
    EXPECT_EQ(s.evaluation, c.e) << c.n << " " << c.startUp;
  }
}

TEST(RoughnessMarks, SampleCountsFromShares) {
  const struct {
    double product, count;
  } cases[] = {
      {1599.9999999999998, 1600}, {1600.0000000000002, 1600}, {1600, 1600},
      {1599.99998, 1599},  // 1.25e-8 short: a real fraction, truncated
      {1599.5, 1599},      {0.3, 0},  {1e-12, 0}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeSampleCount(c.product), c.count) << c.product;
  // NaN equals nothing, itself included, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(WholeSampleCount(std::numeric_limits<double>::quiet_NaN())));
}

TEST(RoughnessMarks, MaterialRatioPositions) {
  const RoughnessSections s = ComputeRoughnessSections(1000, 0.1, 0.1);  // 100, 101, 799
  // Half of the 799 evaluated samples is 399.5, added to the start-up of 100; the position 499.5
  // is not rounded to a sample.
  EXPECT_DOUBLE_EQ(MaterialRatioPosition(s, 50.0), 100 + 399.5);
  EXPECT_DOUBLE_EQ(MaterialRatioPosition(s, 0.0), 100);
  EXPECT_DOUBLE_EQ(MaterialRatioPosition(s, -5.0), 100) << "negative ratios count as 0";
  EXPECT_DOUBLE_EQ(MaterialRatioPosition(s, std::numeric_limits<double>::quiet_NaN()), 100);
}

}  // namespace

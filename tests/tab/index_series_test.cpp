// The index series: repair of falls and the nearest-sample lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tab/index_series.h"

namespace {

// Table-driven checks pin exact doubles, so this helper gives the next representable value above
// x, the smallest rise a repair can make. The repaired series must rise strictly, which the lookup
// tests take for granted in their sample lists.
double Up(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }

struct RepairCase {
  const char* what;
  std::vector<double> in;
  std::vector<double> out;
  // An equal neighbour counts too: three 1s give 2.
  int falls;
};

TEST(IndexSeriesTest, RepairKeepsTheStepsAfterEveryFall) {
  // In "one fall", 5 after 30 becomes Up(30); the original step 15 - 5 = 10 is then added, and the
  // sum rounds to 40. So 15 is no second fall, though below 30.
  const RepairCase cases[] = {
      {"repeated ramp", {1, 2, 3, 1, 2, 3}, {1, 2, 3, Up(3), 4, 5}, 1},
      {"one fall", {10, 20, 30, 5, 15}, {10, 20, 30, Up(30), 40}, 1},
      {"flat run", {1, 1, 1}, {1, Up(1), Up(Up(1))}, 2},
      {"already increasing", {-2, 0.5, 7}, {-2, 0.5, 7}, 0},
      {"single value", {4}, {4}, 0},
      {"empty", {}, {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<double> x = c.in;
    EXPECT_EQ(tab::MakeIndexStrictlyIncreasing(x), c.falls) << c.what;
    EXPECT_EQ(x, c.out) << c.what;
    for (size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i], x[i - 1]) << c.what << " at " << i;
  }
}

TEST(IndexSeriesTest, NearestIndexTakesTheCloserSampleAndTheLowerOnATie) {
  const std::vector<double> x = {1, 2, 4, 8};
  tab::IndexMap map;
  map.Assign(x);
  // Midpoints 1.5, 3 and 6 go to the lower index; values outside the range clamp to the ends.
  const struct {
    double x;
    int index;
  } cases[] = {
      {-5, 0}, {1, 0}, {1.4, 0}, {1.5, 0}, {1.6, 1}, {2, 1}, {3, 1}, {3.5, 2},
      {4, 2},  {6, 2}, {6.1, 3}, {8, 3},   {100, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(tab::NearestIndex(map, x, c.x), c.index) << "x = " << c.x;
  EXPECT_EQ(tab::NearestIndex(map, x, std::nan("")), 0);
  // An empty series also gives 0, which is then no valid position.
  EXPECT_EQ(tab::NearestIndex(tab::IndexMap(), {}, 3.0), 0);
}

TEST(IndexSeriesTest, MapFindsEveryKeyAtItsPosition) {
  const std::vector<double> keys{0.5, 1.5, 9};
  tab::IndexMap map;
  map.Assign(keys);
  EXPECT_EQ(map.Find(0.5), 0);
  EXPECT_EQ(map.Find(9), 2);
  // Find matches exactly: 1 lies between two keys, yet gives -1.
  EXPECT_EQ(map.Find(1), -1);
  map.Truncate(2);
  EXPECT_EQ(map.Find(9), -1);
  EXPECT_EQ(map.size(), 2u);
}

}  // namespace

// The outlier filter: spikes and pits narrower than the maximum width, from either side.
#include "calc/outlier_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace calc {
namespace {

// Returns the filtered copy. The prefill of -1 occurs in no expected series of the table, so a
// sample left unwritten shows up there.
std::vector<double> Remove(const std::vector<double>& y, double threshold, int width, bool fromRight = false) {
  std::vector<double> out(y.size(), -1);
  EXPECT_EQ(RemoveOutliers(y, out, threshold, width, fromRight), 0);
  return out;
}

// A spike is a rise above the threshold followed by a fall within width samples; the samples
// between are replaced along the line joining their neighbours. A negative threshold looks for
// pits instead.
TEST(OutlierFilterTest, RemoveOutliersCases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> y;
    double threshold;
    int width;
    std::vector<double> expected;
  };
  // In {0, 5, 10, 0} with width 1 the rise to 5 finds no fall in time and stays; the rise to 10
  // does, and becomes (5 + 0) / 2 = 2.5. The row with the largest int as width also guards against
  // overflow when a width is added to a position; its final 3 has no fall after it and stays.
  const Case cases[] = {
      {"one-sample spike", {0, 0, 5, 0, 0}, 2, 1, {0, 0, 0, 0, 0}},
      {"width 0 searches nothing", {0, 0, 5, 0, 0}, 2, 0, {0, 0, 5, 0, 0}},
      {"two-sample spike needs width 2", {0, 0, 5, 5, 0, 0}, 2, 1, {0, 0, 5, 5, 0, 0}},
      {"two-sample spike", {0, 0, 5, 5, 0, 0}, 2, 2, {0, 0, 0, 0, 0, 0}},
      {"pit with a negative threshold", {0, 0, -5, 0, 0}, -2, 1, {0, 0, 0, 0, 0}},
      {"a positive threshold leaves pits", {0, 0, -5, 0, 0}, 2, 1, {0, 0, -5, 0, 0}},
      {"rise at the last but one sample", {0, 0, 0, 5}, 2, 3, {0, 0, 0, 5}},
      {"earlier replacements are seen", {0, 5, 10, 0}, 2, 1, {0, 5, 2.5, 0}},
      {"fall later than the width", {0, 5, 5, 5, 0}, 2, 2, {0, 5, 5, 5, 0}},
      {"a step equal to the threshold is no rise", {0, 2, 0}, 2, 1, {0, 2, 0}},
      {"threshold 0", {0, 5, 0}, 0, 1, {0, 5, 0}},
      {"threshold NaN", {0, 5, 0}, nan, 1, {0, 5, 0}},
      {"huge width", {0, 9, 9, 0, 3}, 2, std::numeric_limits<int>::max(), {0, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Remove(c.y, c.threshold, c.width), c.expected) << c.what;
}

// States the rule for fromRight: reverse the series, filter from the left, reverse the result.
TEST(OutlierFilterTest, FromTheRightMirrorsTheLeftResultOfTheMirrorImage) {
  // Asymmetric on purpose: from the left the first rise pairs with another fall than from the right.
  const std::vector<double> y = {0, 4, 9, 1, 0, 6, 6, 0, -7, 0, 2};
  std::vector<double> mirrored(y.rbegin(), y.rend());
  // Both signs, so that spikes and pits are each tried from both sides.
  for (double t : {2.0, -2.0}) {
    const auto right = Remove(y, t, 2, true);
    auto leftOfMirror = Remove(mirrored, t, 2, false);
    std::reverse(leftOfMirror.begin(), leftOfMirror.end());
    EXPECT_EQ(right, leftOfMirror) << t;
    // Makes sure the series is a useful one: if both sides gave the same result, ignoring
    // fromRight would go unnoticed.
    EXPECT_NE(right, Remove(y, t, 2, false)) << "the case does not tell the sides apart";
  }
}

// OutlierFilter handles both kinds in one call, the kind given by the threshold's sign first and
// then the other with the sign turned.
TEST(OutlierFilterTest, BothSidesRemoveSpikesThenPits) {
  const std::vector<double> y = {0, 5, 0, -5, 0};
  std::vector<double> out(y.size(), -1);
  EXPECT_EQ(OutlierFilter(y, out, 2, 1, false), 0);
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 0, 0}));
  std::vector<double> right(y.size(), -1);
  OutlierFilter(y, right, 2, 1, true);
  EXPECT_EQ(right, out);
  // Spikes go first: a pit next to a spike is seen only after the spike is flattened.
  const std::vector<double> pair = {0, 0, 8, -8, 0, 0};
  std::vector<double> both(pair.size(), -1);
  OutlierFilter(pair, both, 3, 1, false);
  // The spike 8 becomes (0 - 8) / 2 = -4. In the second pass the step from 0 to -4 has no rise
  // within one sample, so -4 stays, and -8 becomes (-4 + 0) / 2 = -2.
  EXPECT_EQ(both, (std::vector<double>{0, 0, -4, -2, 0, 0}));
  // A negative threshold turns the order round.
  OutlierFilter(pair, both, -3, 1, false);
  // Now the pit -8 goes first and becomes (8 + 0) / 2 = 4; then the spike 8 becomes (0 + 4) / 2 =
  // 2.
  EXPECT_EQ(both, (std::vector<double>{0, 0, 2, 4, 0, 0}));
}

TEST(OutlierFilterTest, HelpersAndEmptySeries) {
  std::vector<double> d(4, -1);
  Differences(std::vector<double>{1, 4, 2, 2}, d);
  // Each entry is the next sample minus this one. The last sample has no successor and gets 0,
  // while the 0 before it is the real difference 2 - 2.
  EXPECT_EQ(d, (std::vector<double>{3, -2, 0, 0}));
  std::vector<double> r(3);
  ReverseCopy(std::vector<double>{1, 2, 3}, r);
  EXPECT_EQ(r, (std::vector<double>{3, 2, 1}));
  std::vector<double> empty;
  // An empty series counts as success, from the right as well as from the left.
  EXPECT_EQ(RemoveOutliers(empty, empty, 1, 1, true), 0);
  EXPECT_EQ(OutlierFilter(empty, empty, 1, 1, false), 0);
}

}  // namespace
}  // namespace calc

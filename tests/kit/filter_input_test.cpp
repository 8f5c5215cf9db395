// The weights of a filter's input: built only when a sample is missing or masked, and then 0
// exactly there; an input that overlaps the output is read from a copy.
#include "common/filter_arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using testing::ElementsAreArray;

TEST(FilterInputTest, WeightsMarkMissingAndMaskedSamplesOnly) {
  constexpr double kMarker = kit::kMissingValue;
  const struct {
    const char* what;
    std::vector<double> heights;
    std::vector<unsigned char> mask;  // empty: none
    std::vector<double> weights;      // empty: every sample present
  } cases[] = {
      {"all present", {1, 2, 3, 4}, {}, {}},
      {"all present, mask all set", {1, 2, 3, 4}, {1, 1, 1, 1}, {}},
      {"marker", {1, kMarker, 3, 4}, {}, {1, 0, 1, 1}},
      {"NaN at the end", {1, 2, 3, NAN}, {}, {1, 1, 1, 0}},
      {"masked first sample", {1, 2, 3, 4}, {0, 1, 1, 1}, {0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<double> output(c.heights.size(), 0.0);
    const kit::FilterInput in(c.heights.data(), output.data(), c.mask.empty() ? nullptr : c.mask.data(),
                              static_cast<int32_t>(c.heights.size()), kMarker);
    EXPECT_EQ(in.heights.data(), c.heights.data()) << c.what;
    EXPECT_EQ(in.AllPresent(), c.weights.empty()) << c.what;
    EXPECT_THAT(in.WeightsOrNone(), ElementsAreArray(c.weights)) << c.what;
    const std::vector<double> expected = c.weights.empty() ? std::vector<double>(c.heights.size(), 1.0) : c.weights;
    EXPECT_THAT(in.Weights(), ElementsAreArray(expected)) << c.what;

    std::vector<double> result(c.heights.size(), 5.0);
    result[1] = kit::kMissingValue;  // nothing computed there
    in.MarkMissing(result);
    for (std::size_t i = 0; i < result.size(); ++i) {
      const bool missing = i == 1 || expected[i] == 0.0;
      EXPECT_EQ(result[i], missing ? kMarker : 5.0) << c.what << " at " << i;
    }
  }
}

TEST(FilterInputTest, OverlappingOutputGetsACopyOfTheHeights) {
  std::vector<double> samples{1, 2, 3, 4, 5};
  const kit::FilterInput in(samples.data(), samples.data() + 1, nullptr, 4, kit::kMissingValue);
  EXPECT_NE(in.heights.data(), samples.data());
  samples.assign(5, 0.0);  // the filter writing its output
  EXPECT_THAT(in.heights, ElementsAreArray({1.0, 2.0, 3.0, 4.0}));
}

}  // namespace

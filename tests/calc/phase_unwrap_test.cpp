// Phase unwrapping: jump detection and correction, the reference estimate and the statistics line.
#include "calc/phase_unwrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/log.h"

namespace calc {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Hands over the address of a single double, so it suits only filters that read one value per
// sample; the reference variant below is fed records of three. The filter keeps its state between
// calls, so the order of the values matters.
std::vector<double> FeedAll(Filter& filter, const std::vector<double>& values) {
  std::vector<double> out;
  for (double v : values) out.push_back(filter.Feed(&v));
  return out;
}

TEST(AlphaDecayFilterTest, FirstValuePassesLaterOnesAreSmoothed) {
  AlphaDecayFilter filter(0.5);
  // With alpha 0.5 the second output is 0.5 * 4 + 0.5 * 2 = 3 and the third 0.5 * 4 + 0.5 * 3 =
  // 3.5. Blending the first value with the initial 0 would have given 1 instead of 2.
  EXPECT_EQ(FeedAll(filter, {2, 4, 4}), (std::vector<double>{2, 3, 3.5}));
  EXPECT_EQ(filter.GetCount(), 3);
  filter.SetValue(1);
  EXPECT_EQ(filter.GetValue(), 1);
  filter.Reset();
  EXPECT_EQ(filter.GetValue(), 0);
  EXPECT_EQ(filter.GetCount(), 0);
}

TEST(PhaseUnwrapperTest, JumpCases) {
  struct Case {
    const char* what;
    double step;
    // As a share of a full 360 degree step: 90 makes a quarter step. It limits both the difference
    // that counts as a jump (a step of 4 gives 1, and exactly 1 is none) and the distance from a
    // whole number of steps that can be corrected. 5 is 0.796 steps, 0.204 away from one, and is
    // corrected; 4.5 is 0.716 steps, 0.284 away, and is not.
    double toleranceDegrees;
    double probability;
    std::vector<double> input;
    std::vector<double> expected;
    // Counts jumps that passed the correction test, even if zero steps were taken off and the
    // value stayed the same.
    int corrected;
    int jumps;
  };
  const Case cases[] = {
      // Every sample after a jump is measured against the corrected previous output.
      {"two corrections", kTwoPi, 90, 0, {0, 0.1, 6.3, 6.4}, {0, 0.1, 6.3 - kTwoPi, 6.4 - kTwoPi}, 2, 2},
      {"between a quarter and half a step", kTwoPi, 90, 0, {0, 2}, {0, 2}, 0, 1},
      {"fraction 0.204 is corrected", kTwoPi, 90, 0, {0, 5}, {0, 5 - kTwoPi}, 1, 1},
      {"fraction 0.284 is not", kTwoPi, 90, 0, {0, 4.5}, {0, 4.5}, 0, 1},
      {"downward jump", kTwoPi, 90, 0, {1, 1 - kTwoPi - 0.1}, {1, 0.9}, 1, 1},
      {"two steps", kTwoPi, 90, 0, {0, 2 * kTwoPi + 0.2}, {0, 0.2}, 1, 1},
      {"exactly the threshold is no jump", 4, 90, 0, {0, 1, 2}, {0, 1, 2}, 0, 0},
      {"the first value is no jump", kTwoPi, 90, 0, {100}, {100}, 0, 0},
      // With a positive probability a jump below half a step passes the test with zero steps.
      {"probability and zero steps", kTwoPi, 90, 0.5, {0, 2}, {0, 2}, 1, 1},
  };
  for (const Case& c : cases) {
    PhaseUnwrapperProbability unwrapper(c.step, c.toleranceDegrees, c.probability);
    const auto out = FeedAll(unwrapper, c.input);
    ASSERT_EQ(out.size(), c.expected.size()) << c.what;
    // Adding and subtracting multiples of two pi rounds, so the outputs are compared within a
    // small margin.
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-12) << c.what << " " << i;
    EXPECT_EQ(unwrapper.Corrected(), c.corrected) << c.what;
    EXPECT_EQ(unwrapper.Jumps(), c.jumps) << c.what;
    EXPECT_EQ(unwrapper.Uncorrectable(), c.jumps - c.corrected) << c.what;
    EXPECT_EQ(unwrapper.Processed(), static_cast<int>(c.input.size())) << c.what;
  }
}

TEST(PhaseUnwrapperTest, ReferenceAlphasAreClamped) {
  PhaseUnwrapperProbabilityClosestToEnvEstimate high(kTwoPi, 90, 0, 2);
  EXPECT_EQ(high.ReferenceAlpha(), 1);
  EXPECT_DOUBLE_EQ(high.OffsetAlpha(), 0.02);
  PhaseUnwrapperProbabilityClosestToEnvEstimate low(kTwoPi, 90, 0, -1);
  EXPECT_EQ(low.ReferenceAlpha(), 0);
  EXPECT_EQ(low.OffsetAlpha(), 0);
  PhaseUnwrapperProbabilityClosestToEnvEstimate notANumber(kTwoPi, 90, 0, std::nan(""));
  // A NaN compares false with both limits, so clamping leaves it in place. It also differs from
  // itself, hence isnan instead of an equality check.
  EXPECT_TRUE(std::isnan(notANumber.ReferenceAlpha()));
}

// The value stays 0 while the reference jumps a whole step: with weight the output follows the
// reference, without weight the estimate stays at its initial 0 and nothing moves.
std::vector<double> FollowReference(double weight, int* moved) {
  PhaseUnwrapperProbabilityClosestToEnvEstimate unwrapper(kTwoPi, 90, 0, 1);
  const double reference[] = {0, 0, 0, kTwoPi, kTwoPi};
  std::vector<double> out;
  for (double r : reference) {
    // Order of the record: value, reference, weight.
    const double record[3] = {0, r, weight};
    out.push_back(unwrapper.Feed(record));
  }
  *moved = unwrapper.MovedToEstimate();
  return out;
}

TEST(PhaseUnwrapperTest, ReferenceEstimatePullsTheOutput) {
  int moved = -1;
  const auto followed = FollowReference(1, &moved);
  // One move is enough for two reference samples at two pi: the fourth output is shifted, and the
  // fifth already lies near the estimate.
  EXPECT_EQ(moved, 1);
  for (std::size_t i = 0; i < followed.size(); ++i) EXPECT_NEAR(followed[i], i < 3 ? 0 : kTwoPi, 1e-12) << i;
  EXPECT_EQ(FollowReference(0, &moved), (std::vector<double>(5, 0.0)));
  EXPECT_EQ(moved, 0);
}

// 6.3 is a jump from 0 and comes out as 6.3 - two pi, about 0.017. Unlike AlphaDecayFilter, whose
// Reset returns the value to 0, this one keeps its last output.
TEST(PhaseUnwrapperTest, ResetKeepsOutputAndJumpCounters) {
  PhaseUnwrapperProbabilityClosestToEnvEstimate unwrapper(kTwoPi, 90, 0, 0.1);
  const double first[3] = {0, 0, 1};
  const double second[3] = {6.3, 0, 1};
  unwrapper.Feed(first);
  const double value = unwrapper.Feed(second);
  unwrapper.Reset();
  EXPECT_EQ(unwrapper.GetValue(), value);
  EXPECT_EQ(unwrapper.Jumps(), 1);
  EXPECT_EQ(unwrapper.MovedToEstimate(), 0);
}

// The inner block destroys the unwrapper while standard error is still captured, so that what it
// logs at its end is part of the returned text.
std::string LogOfRun(const std::vector<double>& values) {
  testing::internal::CaptureStderr();
  {
    PhaseUnwrapperProbabilityClosestToEnvEstimate unwrapper(kTwoPi, 90, 0, 0.1);
    for (double v : values) {
      // The value serves as its own reference with full weight, which keeps the estimate close to
      // the output.
      const double record[3] = {v, v, 1};
      unwrapper.Feed(record);
    }
  }
  return testing::internal::GetCapturedStderr();
}

TEST(PhaseUnwrapperTest, ReferenceVariantLogsItsStatisticsOnce) {
  core::BeginLogging();
  // 2 exceeds the quarter step of about 1.57 but is nearest to zero steps, so the jump stays
  // uncorrected and the line becomes a warning.
  const std::string uncorrectable = LogOfRun({0, 2});
  // One log line (the warning's message box, with no display, also goes to standard error).
  const std::size_t first = uncorrectable.find("warning:phun:close:");
  // Must abort here: npos + 1 wraps to 0, and the next search would start at the beginning again.
  ASSERT_NE(first, std::string::npos) << uncorrectable;
  EXPECT_EQ(uncorrectable.find("warning:phun:close:", first + 1), std::string::npos) << uncorrectable;
  const char* parts[] = {
      "Phase unwrapper (PhaseUnwrapperPlainClosestToEnvEstimate) stats: ",
      " 90 deg tolerance, 90 deg threshold",
      " 2 values processed, 1 phase jumps detected",
      " 0 phase jumps corrected, no correction possible in 1 cases",
      " max. correction error: 0 (0 deg)",
      " values corrected to be close to env estimate: 0",
  };
  for (const char* part : parts) EXPECT_NE(uncorrectable.find(part), std::string::npos) << part;

  const std::string clean = LogOfRun({0, 0.1, 6.3});
  EXPECT_NE(clean.find(" 1 phase jumps corrected"), std::string::npos) << clean;
  EXPECT_NE(clean.find(" phun:close:"), std::string::npos) << clean;
  // Searched without its first letter to rule out both "Warning" and "warning".
  EXPECT_EQ(clean.find("arning"), std::string::npos) << clean;
  EXPECT_EQ(LogOfRun({}), "");
}

}  // namespace
}  // namespace calc

// The ball-stylus filter against hand-computed cases and scipy's grey dilation with the ball.
#include "calc/ball_stylus_filter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/utilities.h"
#include "tests/calc/engine2_fixture.h"

namespace calc {
namespace {

using engine2_fixture::ExpectClose;
using engine2_fixture::Get;

TEST(BallStylusFilterTest, HandComputedCases) {
  const std::vector<double> y = {0, 0, 10, 0, 0};
  std::vector<double> out(y.size(), core::InvalidValue);
  ASSERT_TRUE(BallStylusFilter(y, 1, 0, out));
  EXPECT_EQ(out, y);  // a ball of radius 0 copies the profile
  // Position 1: 10 + sqrt(1 - 1) - 1 = 9.
  ASSERT_TRUE(BallStylusFilter(y, 1, 1, out));
  EXPECT_EQ(out, (std::vector<double>{0, 9, 10, 9, 0}));
}

TEST(BallStylusFilterTest, MatchesGreyDilationWithTheBall) {
  const auto fields = engine2_fixture::Load("ball.txt");
  const auto& profile = Get(fields, "profile.y");
  for (const std::string name : {"default", "coarse", "wide"}) {
    std::vector<double> out(profile.size(), core::InvalidValue);
    ASSERT_TRUE(BallStylusFilter(profile, Get(fields, name + ".dx")[0], Get(fields, name + ".radius")[0], out));
    ExpectClose(out, Get(fields, name + ".out"), 1e-13, name);
  }
  // A ball hundreds of samples wide over 12 samples: the window stops at the series' ends.
  const auto& shortProfile = Get(fields, "huge.y");
  std::vector<double> out(shortProfile.size(), core::InvalidValue);
  ASSERT_TRUE(BallStylusFilter(shortProfile, 1, 100, out));
  ExpectClose(out, Get(fields, "huge.out"), 1e-13, "huge");
}

TEST(BallStylusFilterTest, HugeBallNeedsNoHugeWindow) {
  // 2^30 - 1 samples of half-width: accepted, yet the window is the series' length.
  const std::vector<double> y = {1, 3, 2};
  std::vector<double> out(y.size(), core::InvalidValue);
  ASSERT_TRUE(BallStylusFilter(y, 1e-9, 1073741823 * 1e-9, out));
  for (double v : out) EXPECT_NEAR(v, 3, 1e-9);
}

TEST(BallStylusFilterTest, RejectedArgumentsWriteNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> y = {1, 2, 3};
  struct Case {
    double dx;
    double radius;
  };
  const Case cases[] = {{0, 1}, {-1, 1}, {1, -0.5}, {nan, 1}, {1, nan}, {1, inf}, {1e-9, 2.0}};
  for (const Case& c : cases) {
    std::vector<double> out(y.size(), core::InvalidValue);
    EXPECT_FALSE(BallStylusFilter(y, c.dx, c.radius, out)) << c.dx << " " << c.radius;
    for (double v : out) EXPECT_EQ(v, core::InvalidValue);
  }
  std::vector<double> empty;
  EXPECT_FALSE(BallStylusFilter(empty, 1, 1, empty));
}

}  // namespace
}  // namespace calc

// View arithmetic: rounding after zooms, clamping, zoom rectangle, wheel, pan, full y range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/utilities.h"
#include "tab/view_range.h"

namespace {

using tab::PixelPoint;
using tab::ViewRange;

constexpr int W = 500;
constexpr int H = 300;

struct RoundCase {
  const char* what;
  ViewRange in;
  bool wholeNumberX;
  ViewRange out;
};

TEST(ViewRangeTest, RoundViewRange) {
  const RoundCase cases[] = {
      // a 13-sample span becomes 15: upper bound + 1, then lower - 1
      {"span 13", {10.2, 22.9, 5.234, 1.1}, true, {9, 24, 5.2, 1.1}},
      {"span below 6 stays", {3.4, 7.6, 100, 0}, true, {3, 8, 100, 0}},
      {"multiple of 5 stays", {0, 20, 100, 0}, true, {0, 20, 100, 0}},
      {"equal x bounds get a span of 1", {4.6, 5.2, 100, 0}, true, {5, 6, 100, 0}},
      {"y two digits of the span", {0, 10, 8.7654, 1.4321}, true, {0, 10, 8.8, 1.4}},
      {"y rounds half away from zero", {0, 10, -0.25, -1.35}, true, {0, 10, -0.3, -1.4}},
      // an index in millimetres keeps its fractions
      {"index column x like y", {0.01234, 0.05678, 1, 0}, false, {0.012, 0.057, 1, 0}},
  };
  for (const auto& c : cases) {
    ViewRange v = c.in;
    tab::RoundViewRange(v.yMax, v.yMin, v.xMin, v.xMax, c.wholeNumberX);
    EXPECT_DOUBLE_EQ(v.xMin, c.out.xMin) << c.what;
    EXPECT_DOUBLE_EQ(v.xMax, c.out.xMax) << c.what;
    EXPECT_NEAR(v.yMax, c.out.yMax, 1e-12) << c.what;
    EXPECT_NEAR(v.yMin, c.out.yMin, 1e-12) << c.what;
  }
}

TEST(ViewRangeTest, WholeNumberRoundingEndsForHugeSpans) {
  // Adding 1 no longer changes bounds this large; the widening must still stop.
  double ymax = 1, ymin = 0, xmin = -3e20, xmax = 4e20;
  tab::RoundViewRange(ymax, ymin, xmin, xmax, true);
  EXPECT_LT(xmin, xmax);
}

struct ClampCase {
  const char* what;
  ViewRange view;
  bool typed;
  ViewRange out;
};

TEST(ViewRangeTest, ClampViewKeepsSpansInsideTheFullRanges) {
  const ViewRange full{0, 100, 10, -10};
  const ClampCase cases[] = {
      {"inside stays", {10, 20, 5, -5}, false, {10, 20, 5, -5}},
      {"left of full shifts up", {-10, 20, 5, -5}, false, {0, 30, 5, -5}},
      {"right of full shifts down", {90, 130, 5, -5}, false, {60, 100, 5, -5}},
      {"wider than full is cut", {-50, 200, 5, -5}, false, {0, 100, 5, -5}},
      {"y above shifts down", {10, 20, 14, 4}, false, {10, 20, 10, 0}},
      {"y below shifts up", {10, 20, -8, -12}, false, {10, 20, -6, -10}},
      {"typed y up to 50 spans beyond", {10, 20, 900, 800}, true, {10, 20, 900, 800}},
      {"typed y beyond 50 spans", {10, 20, 1100, 1000}, true, {10, 20, 1010, 910}},
      {"invalid bounds take the full ones", {NAN, core::InvalidValue, INFINITY, 1e-320}, false, {0, 100, 10, -10}},
  };
  for (const auto& c : cases) {
    ViewRange v = c.view;
    tab::ClampViewRange(v, full, c.typed, W, H);
    EXPECT_EQ(v, c.out) << c.what;
  }
}

TEST(ViewRangeTest, ClampViewWidensZeroSpansAtAndBelowZero) {
  const struct {
    double at;
  } cases[] = {{5.0}, {0.0}, {-5.0}, {-1e6}};
  for (const auto& c : cases) {
    ViewRange full{c.at, c.at, c.at, c.at};
    ViewRange v = full;
    tab::ClampViewRange(v, full, false, W, H);
    EXPECT_GT(v.xMax, v.xMin) << "at " << c.at;
    EXPECT_GT(v.yMax, v.yMin) << "at " << c.at;
    EXPECT_TRUE(core::IsValidValue(v.xMax) && core::IsValidValue(v.yMax)) << "at " << c.at;
  }
}

// Stored bounds no user could set (reversed, or subnormal after the shift into the full range) come
// back ordered and valid, and a second clamp keeps them: a saved session restores to the same view.
TEST(ViewRangeTest, ClampViewRepairsReversedAndSubnormalBounds) {
  const ViewRange full{0, 100, 100, 0};
  const ViewRange data{1, 100, 76, -29};
  const ViewRange tiny{1, 100, 2.9e-49, -2.9e-49};
  const ViewRange small{1, 100, 8.5e-15, -1.4e-15};
  const struct {
    const char* what;
    ViewRange full, view;
  } cases[] = {
      {"reversed tiny x below zero", full, {-2.0422003852e-301, -2.0422003887e-301, 1.6e-319, 1.78e-307}},
      {"reversed inside", full, {60, 40, 20, 30}},
      {"subnormal span above zero", full, {0, 3e-310, 3e-310, 0}},
      {"tiny normal span at the smallest double", full, {DBL_MIN, 2 * DBL_MIN, 2 * DBL_MIN, DBL_MIN}},
      {"zero span below the data", data, {-2.04e-301, -2.04e-301, 61, -14}},
      {"zero span inside the data", data, {50, 50, 5, 5}},
      {"zero span at the upper limits", data, {100, 100, 76, 76}},
      {"zero span at zero among tiny values", tiny, {1, 100, 0, 0}},
      {"zero span far above small values", small, {1, 100, 5, 5}},
      {"narrow span far above small values", small, {1, 100, 5, 4.9999999}},
  };
  for (const auto& c : cases) {
    for (const bool typed : {false, true}) {
      ViewRange v = c.view;
      tab::ClampViewRange(v, c.full, typed, W, H);
      EXPECT_TRUE(core::IsValidValue(v.xMin) && core::IsValidValue(v.xMax) && core::IsValidValue(v.yMin) &&
                  core::IsValidValue(v.yMax))
          << c.what;
      EXPECT_GT(v.xMax, v.xMin) << c.what;
      EXPECT_GT(v.yMax, v.yMin) << c.what;
      // Inside the limits, which a typed y view may pass by 50 spans of the full range.
      const double beyond = typed ? 50 * (c.full.yMax - c.full.yMin) : 0.0;
      EXPECT_TRUE(v.xMin >= c.full.xMin && v.xMax <= c.full.xMax) << c.what;
      EXPECT_TRUE(v.yMin >= c.full.yMin - beyond && v.yMax <= c.full.yMax + beyond) << c.what << " " << typed;
      // A saved session restores to the same view, every time.
      ViewRange again = v;
      tab::ClampViewRange(again, c.full, typed, W, H);
      EXPECT_EQ(again, v) << c.what << " " << typed;
    }
  }
  ViewRange reversed{60, 40, 20, 30};
  tab::ClampViewRange(reversed, full, false, W, H);
  EXPECT_EQ(reversed, (ViewRange{40, 60, 30, 20}));
}

// Views near the largest double: the minimal span must not overflow into an infinite bound.
TEST(ViewRangeTest, ClampViewKeepsHugeViewsFinite) {
  const ViewRange full{1, 2, 4e306, -2.7e307};
  for (const bool typed : {false, true}) {
    ViewRange v = full;
    tab::ClampViewRange(v, full, typed, W, H);
    EXPECT_EQ(v, full) << typed;
  }
  ViewRange zero{1, 2, 1e308, 1e308};
  tab::ClampViewRange(zero, zero, false, W, H);
  EXPECT_TRUE(core::IsValidValue(zero.yMax));
  EXPECT_GT(zero.yMax, zero.yMin);
}

TEST(ViewRangeTest, ZoomRectangleNeedsMoreThanTwoPixelsBothWays) {
  const ViewRange start{0, 500, 300, 0};
  const struct {
    PixelPoint a, b;
    bool zooms;
  } cases[] = {
      {{10, 10}, {12, 50}, false},
      {{10, 10}, {50, 12}, false},
      {{10, 10}, {13, 13}, true},
      {{50, 60}, {10, 10}, true},
  };
  for (const auto& c : cases) {
    ViewRange v = start;
    EXPECT_EQ(tab::ZoomToRectangle(v, c.a, c.b, false, W, H), c.zooms);
    if (!c.zooms) {
      EXPECT_EQ(v, start);
    }
  }
  // On a view of one unit per pixel the rectangle becomes the view; y counts from the bottom.
  ViewRange v = start;
  tab::ZoomToRectangle(v, {100, 50}, {200, 250}, false, W, H);
  EXPECT_EQ(v, (ViewRange{100, 200, 250, 50}));
}

TEST(ViewRangeTest, CtrlZoomMapsTheOldViewOntoTheRectangle) {
  ViewRange v{0, 10, 4, 2};
  tab::ZoomToRectangle(v, {100, 100}, {200, 200}, true, W, H);
  // The old view fills exactly pixels 100..200 in x and 100..200 (from the bottom) in y.
  const double pxPerX = W / (v.xMax - v.xMin);
  EXPECT_NEAR((0 - v.xMin) * pxPerX, 100, 1e-9);
  EXPECT_NEAR((10 - v.xMin) * pxPerX, 200, 1e-9);
  const double pxPerY = H / (v.yMax - v.yMin);
  EXPECT_NEAR((2 - v.yMin) * pxPerY, 100, 1e-9);
  EXPECT_NEAR((4 - v.yMin) * pxPerY, 200, 1e-9);
}

TEST(ViewRangeTest, WheelZoomsWholeNotchesAboutThePivot) {
  const ViewRange start{0, 100, 60, 0};
  const PixelPoint pivot{250, 150};  // the middle: x 50, y 30
  for (int delta : {119, -119, 0}) {
    ViewRange v = start;
    tab::WheelZoom(v, delta, pivot, W, H);
    EXPECT_EQ(v, start) << delta;
  }
  ViewRange in = start;
  tab::WheelZoom(in, 240, pivot, W, H);
  EXPECT_NEAR(in.xMax - in.xMin, 100 / 1.44, 1e-9);
  EXPECT_NEAR((in.xMax + in.xMin) / 2, 50, 1e-9);
  EXPECT_NEAR((in.yMax + in.yMin) / 2, 30, 1e-9);
  ViewRange out = start;
  tab::WheelZoom(out, -120, {0, 300}, W, H);  // about the bottom-left corner
  EXPECT_NEAR(out.xMin, 0, 1e-12);
  EXPECT_NEAR(out.xMax, 120, 1e-9);
  EXPECT_NEAR(out.yMax, 72, 1e-9);
}

TEST(ViewRangeTest, PanMovesByPixelsOfTheView) {
  ViewRange v{0, 100, 30, 0};
  tab::PanView(v, 50, 30, W, H);  // pointer moved left and up
  EXPECT_EQ(v, (ViewRange{10, 110, 27, -3}));
}

TEST(ViewRangeTest, FullYRangeFromCheckedExtremes) {
  const struct {
    double hi, lo, fullMax, fullMin;
  } cases[] = {
      {7.3, 0.0, 9, -1},          // span 7.3: 8.76 .. -1.46, step 1
      {5.0, 5.0, 5.002, 4.998},   // a span of 0 counts as 0.01
      {-100, -200, -80, -220},
  };
  for (const auto& c : cases) {
    double fullMax = 0, fullMin = 0;
    ASSERT_TRUE(tab::FullYRangeFromExtremes(c.hi, c.lo, fullMax, fullMin));
    EXPECT_NEAR(fullMax, c.fullMax, 1e-12) << c.hi;
    EXPECT_NEAR(fullMin, c.fullMin, 1e-12) << c.lo;
  }
  double fullMax = 1, fullMin = 0;
  EXPECT_FALSE(tab::FullYRangeFromExtremes(DBL_MAX / 2, -DBL_MAX / 2, fullMax, fullMin));
  EXPECT_EQ(fullMax, 1);
  EXPECT_EQ(fullMin, 0);
}

}  // namespace

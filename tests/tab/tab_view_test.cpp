// The view of a tab with data: nearest sample, current line, gestures, wheel, typed bounds and
// the texts of the range edits and the read-out.
#include <gtest/gtest.h>

#include <cmath>

#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "tab/value_text.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab::PixelPoint;
using tab::RangeEdit;
using tab_test::Ramp;

// A tab with two series of 100 samples on the default index 1..100, fully shown.
class TabViewTest : public tab_test::TabModelTest {
 protected:
  TabViewTest() { model.AddSeriesSet({Ramp(100), Ramp(100, 0, 2)}, {L"a", L"b"}); }

  tab::ViewRange View() const { return {model.m_viewXMin, model.m_viewXMax, model.m_viewYMax, model.m_viewYMin}; }
  // Pixel of x in the current view.
  int Px(double x) const {
    return static_cast<int>((x - model.m_viewXMin) * tab_test::kPlotWidth / (model.m_viewXMax - model.m_viewXMin));
  }
};

TEST_F(TabViewTest, XToIndexFindsTheNearestSample) {
  const struct {
    double x;
    int index;
  } cases[] = {{-7, 0}, {1, 0}, {2.5, 1}, {2.51, 2}, {50, 49}, {100, 99}, {1e9, 99}};
  for (const auto& c : cases) EXPECT_EQ(model.XToIndex(c.x), c.index) << c.x;
}

TEST_F(TabViewTest, CurrentLineSnapsToItsSampleAndFillsTheCurrentColumns) {
  model.m_currentLinePx = Px(50.3);
  model.UpdateCursor(false, true);
  EXPECT_EQ(model.m_currentIndex, 49);
  EXPECT_EQ(model.m_currentX, 50);
  EXPECT_EQ(model.m_currentLinePx, static_cast<int>((50 - model.m_viewXMin) * 500 / (model.m_viewXMax - model.m_viewXMin) + 0.5));
  EXPECT_EQ(model.m_currentColumnHeading, core::LoadLocalizedString(1010) + L" (X = 50)");
  const std::wstring invalid = core::LoadLocalizedString(1002);
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnCurrent], core::FormatNumber(98, invalid));
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnDeltaCurrent], core::FormatNumber(2, invalid));

  // the arrow keys stop at both ends; at sample 0 the difference looks forward
  model.m_currentIndex = 0;
  model.MoveCurrentIndex(-1);
  EXPECT_EQ(model.m_currentIndex, 0);
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnDeltaCurrent], core::FormatNumber(2, invalid));
  model.m_currentIndex = 99;
  model.MoveCurrentIndex(1);
  EXPECT_EQ(model.m_currentIndex, 99);
  EXPECT_EQ(model.m_currentX, 100);
}

TEST_F(TabViewTest, LeftPressOpensAZoomRectangleOrGrabsTheCurrentLine) {
  model.m_currentLinePx = 200;
  EXPECT_EQ(model.PressLeftInPlot({202, 50}), tab::LeftPress::CurrentLine);
  model.MoveMouseInPlot({300, 50});
  EXPECT_EQ(model.m_currentLinePx, 300);
  model.ReleaseLeftInPlot({Px(70.2), 50}, false);
  EXPECT_FALSE(model.m_draggingCurrentLine);
  EXPECT_EQ(model.m_currentX, 70);

  model.m_currentLinePx = 200;
  EXPECT_EQ(model.PressLeftInPlot({203, 50}), tab::LeftPress::ZoomRectangle);
  EXPECT_EQ(model.PressLeftInPlot({10, 10}), tab::LeftPress::Nothing);  // one rectangle at a time
  model.ReleaseLeftInPlot({203, 50}, false);

  core::GetDisplayDataset().SetOption(core::SGOptions::eHideCurrentLine, 1);
  EXPECT_EQ(model.PressLeftInPlot({200, 50}), tab::LeftPress::ZoomRectangle);
}

TEST_F(TabViewTest, ZoomInOverSampleNumbersGivesWholeBoundsInStepsOfFive) {
  const tab::ViewRange before = View();
  // 2 pixels in x: no zoom, but the rectangle closes
  model.PressLeftInPlot({100, 50});
  model.ReleaseLeftInPlot({102, 250}, false);
  EXPECT_EQ(View(), before);
  EXPECT_FALSE(model.m_zoomStart.IsSet());

  // sample numbers 20..33 (a span of 13) become 19..34
  model.PressLeftInPlot({Px(20), 50});
  model.MoveMouseInPlot({Px(33), 250});
  EXPECT_EQ(model.m_zoomEnd, (PixelPoint{Px(33), 250}));
  model.ReleaseLeftInPlot({Px(33), 250}, false);
  EXPECT_EQ(model.m_viewXMin, 19);
  EXPECT_EQ(model.m_viewXMax, 34);
  EXPECT_TRUE(model.IsViewZoomed());
  EXPECT_EQ(model.m_visibleFirst, 18);
  EXPECT_EQ(model.m_visibleLast, 33);

  // Ctrl zooms out without rounding, then x is clamped back to the full range
  model.PressLeftInPlot({100, 50});
  model.ReleaseLeftInPlot({400, 250}, true);
  EXPECT_EQ(model.m_viewXMin, 19 - 100 * 15 / 300.0);  // the old 15 units fill 300 of 500 pixels
  EXPECT_EQ(model.m_viewXMax, 34 + 100 * 15 / 300.0);
  model.PressLeftInPlot({240, 140});
  model.ReleaseLeftInPlot({260, 160}, true);
  EXPECT_EQ(model.m_viewXMin, model.m_fullXMin);
  EXPECT_EQ(model.m_viewXMax, model.m_fullXMax);

  model.OnZoomOut();
  EXPECT_FALSE(model.IsViewZoomed());
}

TEST_F(TabViewTest, ZoomOverAnIndexColumnKeepsFractions) {
  for (size_t i = 0; i < model.m_indexX.size(); ++i) model.m_indexX[i] = 0.001 * static_cast<double>(i);  // mm
  model.m_indexMap.Assign(model.m_indexX);
  model.m_indexColumn = 1;
  model.UpdateStatistics(true);
  model.PressLeftInPlot({100, 50});
  model.ReleaseLeftInPlot({200, 250}, false);
  EXPECT_NEAR(model.m_viewXMin, 0.02, 1e-12);
  EXPECT_NEAR(model.m_viewXMax, 0.04, 1e-12);
}

TEST_F(TabViewTest, WheelZoomsAboutTheLastMousePoint) {
  model.MoveMouseInPlot({250, 150});
  const tab::ViewRange before = View();
  model.OnWheelInPlot(119);  // less than a notch: rounded and clamped only
  EXPECT_EQ(View(), before);
  model.OnWheelInPlot(240);
  EXPECT_LT(model.m_viewXMax - model.m_viewXMin, before.xMax - before.xMin);
  EXPECT_NEAR((model.m_viewXMin + model.m_viewXMax) / 2, (before.xMin + before.xMax) / 2, 1.0);
  model.OnWheelInPlot(-240 * 5);
  EXPECT_EQ(View(), before);  // zooming out stops at the full ranges
}

TEST_F(TabViewTest, RightDragPansAndRoundsOnRelease) {
  model.PressLeftInPlot({Px(20), 50});
  model.ReleaseLeftInPlot({Px(40), 250}, false);
  const tab::ViewRange zoomed = View();
  model.PressRightInPlot({300, 100});
  model.MoveMouseInPlot({250, 100});  // pointer left: the view moves to higher x
  EXPECT_GT(model.m_viewXMin, zoomed.xMin);
  model.ReleaseRightInPlot({200, 100});
  EXPECT_FALSE(model.m_panStart.IsSet());
  EXPECT_EQ(model.m_viewXMax - model.m_viewXMin, zoomed.xMax - zoomed.xMin);
  EXPECT_EQ(model.m_viewXMin, std::round(model.m_viewXMin));
}

TEST_F(TabViewTest, TypedBoundsAreInShownUnits) {
  model.m_xScale = 2;
  model.m_xOffset = 10;
  model.ApplyTypedBound(RangeEdit::XMin, L"50");  // shown 50 is x 20
  EXPECT_EQ(model.m_viewXMin, 20);
  EXPECT_EQ(model.RangeEditText(RangeEdit::XMin), L"50");
  model.ApplyTypedBound(RangeEdit::XMax, L"90,5");  // x 40.25
  EXPECT_EQ(model.m_viewXMax, 40.25);
  EXPECT_EQ(model.m_visibleFirst, 19);
  EXPECT_EQ(model.m_visibleLast, 39);

  // a maximum below the full minimum gives the full x range
  model.ApplyTypedBound(RangeEdit::XMax, L"0");
  EXPECT_EQ(model.m_viewXMin, model.m_fullXMin);
  EXPECT_EQ(model.m_viewXMax, model.m_fullXMax);

  // a typed y range may lie up to 50 full spans beyond the full range
  const double span = model.m_fullYMax - model.m_fullYMin;
  model.ApplyTypedBound(RangeEdit::YMax, L"1e6");
  EXPECT_EQ(model.m_viewYMax, model.m_fullYMax + 50 * span);
  model.ApplyTypedBound(RangeEdit::YMin, L"-1,5");
  EXPECT_EQ(model.m_viewYMin, -1.5);
}

TEST_F(TabViewTest, TypedTimeOfDayOverATimeIndex) {
  for (size_t i = 0; i < model.m_indexX.size(); ++i) model.m_indexX[i] = 3600.0 * static_cast<double>(i);
  model.m_indexMap.Assign(model.m_indexX);
  model.m_indexColumn = 1;
  model.UpdateStatistics(true);
  model.ApplyTypedBound(RangeEdit::XMin, L"12:30");
  EXPECT_EQ(model.m_viewXMin, 45000);
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexFormat, 1);
  EXPECT_EQ(model.RangeEditText(RangeEdit::XMin), L"12:30:00.000");
  EXPECT_EQ(model.FormatValue(3725.25, true), L"01:02:05.250");
  EXPECT_EQ(model.FormatValue(3725.25, false), L"3725.25");
}

TEST_F(TabViewTest, ReadoutScalesXOnly) {
  EXPECT_EQ(model.m_readout, core::LoadLocalizedString(1002));  // the pointer was never over the plot
  model.m_xScale = 10;
  model.m_xOffset = 1;
  model.MoveMouseInPlot({250, 150});
  const double x = (model.m_viewXMin + model.m_viewXMax) / 2 * 10 + 1;
  const double y = (model.m_viewYMin + model.m_viewYMax) / 2;
  EXPECT_EQ(model.m_readout, tab::FormatReadout(x, y));
}

TEST_F(TabViewTest, GridLabelsSpreadOverTheView) {
  EXPECT_EQ(model.XGridLabelText(0, 1), model.FormatValue((model.m_viewXMin + model.m_viewXMax) / 2, true));
  EXPECT_EQ(model.YGridLabelText(0, 3), model.FormatValue(model.m_viewYMax + (model.m_viewYMin - model.m_viewYMax) / 4, false));
}

// Bounds whose label on the zero line comes out of the arithmetic as a rounding rest, not 0.
TEST_F(TabViewTest, AGridLabelOnTheZeroLineReadsZero) {
  struct Case {
    const char* what;
    double from, to, scale, offset;
    int i, count;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"y 0.6 .. -0.2, three labels", 0.6, -0.2, 1, 0, 2, 3, L"0"},  // 0.6 + (-0.8) * 3 / 4 = -1.11e-16
      {"y 0.1 .. -0.2, two labels", 0.1, -0.2, 1, 0, 0, 2, L"0"},   // -1.39e-17
      {"x shifted onto zero by the offset", 1, 4001, 0.1, -200.1, 1, 3, L"0"},
      {"a small value that is no rest stays", 1, -1.002, 1, 0, 0, 1, L"-0.001"},
      {"its neighbour keeps its value", 0.6, -0.2, 1, 0, 1, 3, L"0.2"},
  };
  for (const Case& c : cases) {
    // The plain arithmetic leaves a rest here, or the case would show nothing.
    const double plain = (c.from + (c.to - c.from) * (c.i + 1) / (c.count + 1)) * c.scale + c.offset;
    if (std::wstring(c.text) == L"0") {
      EXPECT_NE(plain, 0.0) << c.what;
    }
    const bool x = c.scale != 1 || c.offset != 0;
    if (x) {
      model.m_xScale = c.scale;
      model.m_xOffset = c.offset;
      model.m_viewXMin = c.from;
      model.m_viewXMax = c.to;
      EXPECT_EQ(model.XGridLabelText(c.i, c.count), c.text) << c.what;
    } else {
      model.m_viewYMax = c.from;
      model.m_viewYMin = c.to;
      EXPECT_EQ(model.YGridLabelText(c.i, c.count), c.text) << c.what;
    }
  }
  // A span beyond the doubles gives no number, and no zero either.
  model.m_viewYMax = 1e308;
  model.m_viewYMin = -1e308;
  EXPECT_EQ(model.YGridLabelText(0, 1), core::LoadLocalizedString(1002));
}

}  // namespace

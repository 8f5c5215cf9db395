// A series' calculation steps in the tab model: recalculation from the loaded samples with the
// progress bar, and the roughness marks of the plot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "calc/calc_progress.h"
#include "core/localized_string.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::Ramp;
using testing::ElementsAre;

constexpr int kConstant = 0;         // Calculation with Constant: value;operator
constexpr int kLambdaS = 46;         // shaded, no start-up section
constexpr int kWaviness = 47;        // shaded, start-up fraction a / (2a + 5s)
constexpr int kAbbottCurve = 49;

// Records what a recalculation shows: the bar's positions, its visibility and the wait cursor.
class CalcHost : public tab_test::RecordingHost, public calc::SGCalcProgressInterface {
 public:
  void ShowProgress(bool on) override { events.push_back(on ? L"bar on" : L"bar off"); }
  void SetWaitCursor(bool on) override { events.push_back(on ? L"wait on" : L"wait off"); }
  calc::SGCalcProgressInterface* CalcProgress() override { return this; }
  void SetProgress(int percent) override { percents.push_back(percent); }
  void GridLabelsChanged() override { ++gridRebuilds; }

  std::vector<std::wstring> events;
  std::vector<int> percents;
  int gridRebuilds = 0;
};

class TabCalculationTest : public testing::Test {
 protected:
  TabCalculationTest() {
    core::GetDisplayDataset().ResetOptions();
    model.SetPlotSize(tab_test::kPlotWidth, tab_test::kPlotHeight);
  }
  ~TabCalculationTest() override { core::GetDisplayDataset().ResetOptions(); }

  CalcHost host;
  tab::SGTabModel model{&host};
};

TEST_F(TabCalculationTest, StepsRunInOrderOnTheLoadedSamplesWithTheBarAtEachShare) {
  model.AddSeriesSet({Ramp(4), Ramp(4, 10)}, {L"a", L"b"});
  // (x + 1) * 2 - 3 only in this order; a stale output must not survive a run that writes none.
  model.m_steps[1] = {{kConstant, L"1;+;", L"invalid"}, {kConstant, L"2;*;", L""}, {kConstant, L"3;-;", L"old"}};
  host.events.clear();
  model.RecalculateSeries(1);
  EXPECT_THAT(model.m_displayedSeries[1], ElementsAre(19, 21, 23, 25));
  EXPECT_THAT(model.m_rawSeries[1], ElementsAre(10, 11, 12, 13));  // the loaded samples stay
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnCalculation], L"*");
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnCalculation], L"");
  for (const auto& step : model.m_steps[1]) EXPECT_EQ(step.output, L"");
  // The engine's own reports of a step come in between; the bar ends each step at its share.
  std::vector<int> shares;
  for (int p : host.percents) {
    if (p == 33 || p == 66 || p == 100) shares.push_back(p);
  }
  EXPECT_THAT(shares, testing::IsSupersetOf({33, 66, 100}));
  EXPECT_EQ(host.percents.back(), 100);
  EXPECT_THAT(host.events, ElementsAre(L"bar on", L"wait on", L"wait off", L"bar off"));
  EXPECT_EQ(calc::ProgressTarget(), nullptr);  // the engine reports to no tab afterwards
  EXPECT_FALSE(model.IsCalculating());

  // A second run starts again from the loaded samples.
  model.m_steps[1].pop_back();
  model.RecalculateSeries(1);
  EXPECT_THAT(model.m_displayedSeries[1], ElementsAre(22, 24, 26, 28));
}

TEST_F(TabCalculationTest, NoStepsShowTheLoadedSamplesWithoutACopy) {
  model.AddSeriesSet({Ramp(5)}, {L"a"});
  model.m_steps[0] = {{kConstant, L"1;+;", L""}};
  model.RecalculateSeries(0);
  ASSERT_FALSE(model.m_displayedSeries[0].SharesStorageWith(model.m_rawSeries[0]));
  model.m_steps[0].clear();
  model.m_seriesList[0].texts[tab::eColumnCalculation] = L">";
  model.RecalculateSeries(0);
  EXPECT_TRUE(model.m_displayedSeries[0].SharesStorageWith(model.m_rawSeries[0]));
  // An empty list leaves column 10 to the caller.
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnCalculation], L">");
  model.RecalculateSeries(5);  // no such row: nothing happens
}

TEST_F(TabCalculationTest, MarksComeFromTheSelectedSeriesLastStep) {
  struct Case {
    const char* what;
    std::vector<core::CalcStep> steps;
    int selected;
    bool shade, abbott;
    int startUp, runOff;
  };
  // Section a = 1 and sampling length s = 1.6 give the fraction 1 / (2 + 8) = 0.1.
  const std::vector<Case> cases = {
      {"waviness, selected", {{kWaviness, L"1;1;1;1.6;", L""}}, 0, true, false, 100, 101},
      {"waviness, none selected", {{kWaviness, L"1;1;1;1.6;", L""}}, -1, true, false, 0, 0},
      {"selection out of range", {{kWaviness, L"1;1;1;1.6;", L""}}, 3, true, false, 0, 0},
      {"lambda-s before a plain step", {{kLambdaS, L"5.6;0.0025;", L""}, {kConstant, L"1;+;", L""}}, 0, true, false, 0, 1},
      {"abbott last", {{kAbbottCurve, L"0;1;1;1.6;", L""}}, 0, true, true, 100, 101},
      {"plain steps only", {{kConstant, L"1;+;", L""}}, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.AddSeriesSet({Ramp(1000)}, {L"a"});
    model.m_steps[0] = c.steps;
    model.m_selectedSeries = c.selected;
    const int rebuilds = host.gridRebuilds;
    model.UpdateRoughnessMarks();
    EXPECT_EQ(model.m_shade, c.shade);
    EXPECT_EQ(model.m_abbottShown, c.abbott);
    EXPECT_EQ(model.m_startUpMark, c.startUp);
    EXPECT_EQ(model.m_runOffMark, c.runOff);
    EXPECT_EQ(host.gridRebuilds, rebuilds + 1);
    model.Reset();
  }
}

TEST_F(TabCalculationTest, NoShadingOutlivesItsSeries) {
  model.AddSeriesSet({Ramp(1000), Ramp(1000)}, {L"a", L"b"});
  model.m_steps[1] = {{kAbbottCurve, L"0;1;1;1.6;", L""}};
  model.m_selectedSeries = 1;
  model.UpdateRoughnessMarks();
  ASSERT_TRUE(model.m_shade);
  model.RemoveSeries(1);
  EXPECT_FALSE(model.m_shade);
  EXPECT_FALSE(model.m_abbottShown);

  model.m_steps[0] = {{kWaviness, L"1;1;1;1.6;", L""}};
  model.UpdateRoughnessMarks();
  ASSERT_TRUE(model.m_shade);
  const int rebuilds = host.gridRebuilds;
  model.Reset();
  EXPECT_FALSE(model.m_shade);
  EXPECT_EQ(model.m_startUpMark, 0);
  EXPECT_GT(host.gridRebuilds, rebuilds);
}

}  // namespace

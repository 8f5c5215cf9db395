// Macros on the tab model: numbers that name nothing skip their step, steps see the tab the steps
// before them left, a favorite extends a series' chain and runs all of it, zoom borders are read as
// the x edits show x.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/calc_dataset.h"
#include "tab/macro_runner.h"
#include "tests/tab/tab_test_support.h"

namespace {

using core::SGProcedureStep;
using tab_test::Ramp;
using tab_test::TabModelTest;
using testing::ElementsAre;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class RecordingTargets : public tab::MacroTargets {
 public:
  int TabPageCount() const override { return pages; }
  void ExportToNewTab() override { exports.push_back(-1); }
  void ExportToTab(int index) override { exports.push_back(index); }

  int pages = 3;
  std::vector<int> exports;  // -1 for a new tab
};

class MacroRunnerTest : public TabModelTest {
 protected:
  MacroRunnerTest() { core::GetCalcDataset().GetFavorites().clear(); }
  ~MacroRunnerTest() override { core::GetCalcDataset().GetFavorites().clear(); }

  // Five series of 10 samples; series i starts at 100 * i.
  void FiveSeries() {
    model.AddSeriesSet({Ramp(10, 0), Ramp(10, 100), Ramp(10, 200), Ramp(10, 300), Ramp(10, 400)}, {});
  }
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (const auto& row : model.m_seriesList) checks.push_back(row.checked);
    return checks;
  }
  std::vector<double> FirstSamples() const {
    std::vector<double> firsts;
    for (const auto& s : model.m_displayedSeries) firsts.push_back(s.empty() ? kNaN : s[0]);
    return firsts;
  }

  RecordingTargets targets;
};

TEST_F(MacroRunnerTest, NumbersThatNameNothingSkipTheirStepAndTheOthersRun) {
  const struct {
    const char* what;
    SGProcedureStep step;
  } skipped[] = {
      {"hide series -1", {0, 1, -1.0}},
      {"hide series NaN", {0, 1, kNaN}},
      {"hide series inf", {0, 1, kInf}},
      {"hide series -inf", {0, 1, -kInf}},
      {"hide series 1e300", {0, 1, 1e300}},
      {"hide series 5 of 5", {0, 1, 5.0}},
      {"hide series 7 of 5", {0, 1, 7.0}},
      {"show or hide choice 2", {0, 2, 1.0}},
      {"show or hide choice -1", {0, -1, 1.0}},
      {"type 9", {9, 0, 1.0}},
      {"type -1", {-1, 0, 1.0}},
      {"delete series -1", {5, -1, -1.0}},
      {"delete series NaN", {5, -1, kNaN}},
      {"delete series 1e300", {5, -1, 1e300}},
      {"copy of series -1", {1, 2, -1.0}},
      {"copy of series 5", {1, 2, 5.0}},
      {"create kind 3", {1, 3, 1.0}},
      {"edit with favorite 0 of none", {3, 0, 0.0}},
      {"zoom choice 2", {4, 2, 5.0}},
      {"zoom NaN", {4, 0, kNaN}},
      {"zoom inf", {4, 1, kInf}},
      {"export to tab 3 of 3", {2, 0, 3.0}},
      {"export to tab -1", {2, 0, -1.0}},
      {"export choice 2", {2, 2, 0.0}},
  };
  for (const auto& c : skipped) {
    SCOPED_TRACE(c.what);
    model.Reset();
    FiveSeries();
    targets.exports.clear();
    // The step between two that run: hide series 1 before, hide series 3 after.
    tab::RunMacro(model, {{0, 1, 1.0}, c.step, {0, 1, 3.0}}, &targets);
    EXPECT_THAT(Checks(), ElementsAre(true, false, true, false, true));
    EXPECT_THAT(FirstSamples(), ElementsAre(0, 100, 200, 300, 400));
    EXPECT_EQ(model.m_viewXMin, 1);
    EXPECT_EQ(model.m_viewXMax, 10);
    EXPECT_TRUE(targets.exports.empty());
  }
}

TEST_F(MacroRunnerTest, NumbersAreTruncatedTowardZero) {
  FiveSeries();
  tab::RunMacro(model, {{0, 1, -0.5}, {0, 1, 2.9}, {1, 2, 4.99}, {5, -1, 3.5}}, &targets);
  // -0.5 names series 0, 2.9 series 2; the copy of series 4 is added, then series 3 deleted.
  EXPECT_THAT(Checks(), ElementsAre(false, true, false, true, true));
  EXPECT_THAT(FirstSamples(), ElementsAre(0, 100, 200, 400, 400));
}

TEST_F(MacroRunnerTest, EachStepSeesTheTabTheStepsBeforeItLeft) {
  model.AddSeriesSet({Ramp(10, 0), Ramp(10, 100), Ramp(10, 200)}, {L"a", L"b", L"c"});
  tab::RunMacro(model, {{5, -1, 0.0}, {5, -1, 0.0}}, &targets);
  EXPECT_THAT(model.m_names, ElementsAre(L"c"));

  model.Reset();
  FiveSeries();
  tab::RunMacro(model, {{1, 0, 2.5}, {1, 1, 1.0}, {0, 1, 6.0}, {0, 1, 5.0}}, &targets);
  // A constant and a counter from 1 are series 5 and 6; hiding series 6 and 5 reaches them.
  EXPECT_THAT(FirstSamples(), ElementsAre(0, 100, 200, 300, 400, 2.5, 1));
  EXPECT_THAT(Checks(), ElementsAre(true, true, true, true, true, false, false));
}

TEST_F(MacroRunnerTest, ExportStepsReachTheTabPagesThroughTheTargets) {
  FiveSeries();
  tab::RunMacro(model, {{2, 1, 0.0}, {2, 0, 2.0}, {2, 0, 0.0}}, &targets);
  EXPECT_THAT(targets.exports, ElementsAre(-1, 2, 0));
  tab::RunMacro(model, {{2, 1, 0.0}, {2, 0, 0.0}}, nullptr);  // outside the main window: skipped
}

TEST_F(MacroRunnerTest, AFavoriteIsAppendedAfterTheStepsAndTheWholeChainRunsAgain) {
  FiveSeries();
  core::GetCalcDataset().GetFavorites() = {{{{0, L"5;+", L""}, {0, L"20;*", L""}}, L"plus five, times twenty"}};
  model.m_steps[1] = {{0, L"1;+", L"old output"}};
  // Displayed values that the chain would not give: the chain starts from the loaded series.
  model.m_displayedSeries[1] = std::vector<double>(10, -7.0);
  ASSERT_LT(model.m_fullYMax, 2000);

  tab::RunMacro(model, {{3, 0, 1.0}, {3, 1, 1.0}, {3, 0, 9.0}}, &targets);  // favorite 1 and series 9 name nothing

  ASSERT_EQ(model.m_steps[1].size(), 3u);
  EXPECT_EQ(model.m_steps[1][0].parameters, L"1;+");
  EXPECT_EQ(model.m_steps[1][1].parameters, L"5;+");
  EXPECT_EQ(model.m_steps[1][2].parameters, L"20;*");
  EXPECT_EQ(model.m_displayedSeries[1][0], (100 + 1 + 5) * 20.0);
  EXPECT_EQ(model.m_displayedSeries[1][9], (109 + 1 + 5) * 20.0);
  EXPECT_EQ(model.m_rawSeries[1][0], 100);
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnCalculation], L"*");
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnCalculation], L"");
  EXPECT_EQ(model.m_selectedSeries, 1);
  EXPECT_GE(model.m_fullYMax, (109 + 1 + 5) * 20.0);  // the ranges follow the new values
  EXPECT_TRUE(model.m_steps[0].empty());
}

TEST(MacroRunnerZoomTest, BordersAreReadAsTheXEditsShowX) {
  core::GetDisplayDataset().ResetOptions();
  tab_test::RecordingHost host;
  tab::SGTabModel model(&host, 2.0, 10.0);  // shown x = 2 x + 10
  model.SetPlotSize(tab_test::kPlotWidth, tab_test::kPlotHeight);
  model.AddSeriesSet({Ramp(100)}, {});
  tab::RunMacro(model, {{4, 0, 30.0}, {4, 1, 150.0}}, nullptr);
  EXPECT_EQ(model.m_viewXMin, 10);
  EXPECT_EQ(model.m_viewXMax, 70);
  EXPECT_EQ(model.RangeEditText(tab::RangeEdit::XMin), model.FormatValue(30, true));

  // A left border beyond the right one gives the full right border, as typed into the edit.
  tab::RunMacro(model, {{4, 0, 180.0}}, nullptr);
  EXPECT_EQ(model.m_viewXMin, 85);
  EXPECT_EQ(model.m_viewXMax, 100);
}

TEST_F(MacroRunnerTest, SlotsComeFromTheCalculationSettings) {
  FiveSeries();
  std::vector<SGProcedureStep> steps = {{5, -1, 0.0}};
  core::GetCalcDataset().SetMacroSteps(9, steps);
  tab::RunMacroSlot(model, 8, &targets);
  tab::RunMacroSlot(model, 10, &targets);
  tab::RunMacroSlot(model, -1, &targets);
  EXPECT_EQ(model.m_rawSeries.size(), 5u);
  tab::RunMacroSlot(model, 9, &targets);
  EXPECT_EQ(model.m_rawSeries.size(), 4u);
  std::vector<SGProcedureStep> none;
  core::GetCalcDataset().SetMacroSteps(9, none);
}

}  // namespace

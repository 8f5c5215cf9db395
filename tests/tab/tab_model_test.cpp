// The tab's dataset: new tab, common length, created and removed series, change detection and the
// discard question, and the statistics pass with its list texts and full ranges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "calc/series_statistics.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "tab/macro_runner.h"
#include "tests/tab/tab_test_support.h"

namespace {

using tab_test::Ramp;
using tab_test::TabModelTest;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::wstring Invalid() { return core::LoadLocalizedString(1002); }
std::wstring Num(double x) { return core::FormatNumber(x, Invalid()); }

TEST_F(TabModelTest, NewTabHasTheDefaultIndexOfItsHundredSamples) {
  EXPECT_EQ(model.m_sampleCount, 100);
  ASSERT_EQ(model.m_indexX.size(), 100u);
  EXPECT_EQ(model.m_indexX.front(), 1);
  EXPECT_EQ(model.m_indexX.back(), 100);
  EXPECT_EQ(model.m_indexMap.Find(37), 36);
  EXPECT_EQ(model.m_fileName, L"No file opened");
  EXPECT_EQ(model.m_currentLinePx, 0);
  EXPECT_EQ((tab::ViewRange{model.m_viewXMin, model.m_viewXMax, model.m_viewYMax, model.m_viewYMin}),
            (tab::ViewRange{0, 100, 100, 0}));
  EXPECT_TRUE(model.m_rawSeries.empty());
  EXPECT_FALSE(model.IsDataChanged());
}

TEST_F(TabModelTest, AddingCutsEverySeriesAndTheIndexToTheShortest) {
  model.AddSeriesSet({Ramp(80), Ramp(80, 5)}, {L"a", L"b"});
  model.AddSeries(Ramp(50), L"short");
  EXPECT_EQ(model.m_sampleCount, 50);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(model.m_rawSeries[i].size(), 50u);
    EXPECT_EQ(model.m_displayedSeries[i].size(), 50u);
  }
  EXPECT_EQ(model.m_indexX.size(), 50u);
  EXPECT_EQ(model.m_indexMap.size(), 50u);

  model.AddSeries(Ramp(120), L"long");
  EXPECT_EQ(model.m_sampleCount, 50);
  EXPECT_EQ(model.m_rawSeries.back().size(), 50u);
  EXPECT_THAT(model.m_names, ElementsAre(L"a", L"b", L"short", L"long"));
  EXPECT_EQ(model.m_steps.size(), 4u);
  ASSERT_EQ(model.m_seriesList.size(), 4u);
  EXPECT_EQ(model.m_seriesList[3].texts[tab::eColumnNumber], L"4");
  EXPECT_TRUE(model.m_seriesList[3].checked);
}

// The tab's whole extent as index, full x range, view after Zoom Out and statistics reach it.
void ExpectReaches(tab::SGTabModel& model, int n) {
  EXPECT_EQ(model.m_sampleCount, n);
  ASSERT_EQ(model.m_indexX.size(), static_cast<size_t>(n));
  EXPECT_EQ(model.m_indexX.back(), n);
  EXPECT_EQ(model.m_indexMap.Find(n), n - 1);
  EXPECT_EQ(model.m_fullXMax, n);
  model.OnZoomOut();
  EXPECT_EQ(model.m_viewXMax, n);
  EXPECT_EQ(model.m_visibleLast, n - 1);
  // The last series is a ramp 0..n-1: its maximum stands at its last sample.
  EXPECT_EQ(model.m_statMax.back(), n - 1);
  EXPECT_EQ(model.m_statMaxIndex.back(), n - 1);
}

TEST_F(TabModelTest, ASeriesLongerThanTheTabsIndexIsReachedWhole) {
  // A new tab: index 1..100, no series.
  model.AddSeries(Ramp(250), L"long");
  ExpectReaches(model, 250);

  // Every series removed, then a longer one: the old index no longer limits it.
  model.RemoveSeries(0);
  ASSERT_TRUE(model.m_rawSeries.empty());
  model.AddSeries(Ramp(400), L"longer");
  ExpectReaches(model, 400);

  // A shorter one still cuts every series and the index.
  model.AddSeries(Ramp(30), L"short");
  EXPECT_EQ(model.m_sampleCount, 30);
  EXPECT_EQ(model.m_indexX.size(), 30u);
  EXPECT_EQ(model.m_fullXMax, 30);
}

TEST_F(TabModelTest, AFileIndexLimitsALongerSeriesToItsValues) {
  model.AddSeriesSet({Ramp(10)}, {L"a"});
  model.m_indexColumn = 1;
  model.m_indexX = Ramp(10, 100.5, 0.25);
  model.m_indexMap.Assign(model.m_indexX);
  model.RemoveSeries(0);
  model.AddSeries(Ramp(25), L"b");
  EXPECT_EQ(model.m_sampleCount, 10);
  EXPECT_EQ(model.m_rawSeries[0].size(), 10u);
  EXPECT_EQ(model.m_indexX.size(), 10u);
  EXPECT_EQ(model.m_fullXMax, 102.75);
}

TEST_F(TabModelTest, ASingleSampleSetGetsAViewThePlotCanShow) {
  model.AddSeriesSet({{4.5}}, {L"one"});
  EXPECT_EQ(model.m_sampleCount, 1);
  EXPECT_EQ(model.m_viewXMin, 1);
  EXPECT_GT(model.m_viewXMax, model.m_viewXMin);
  EXPECT_GT(model.m_viewYMax, model.m_viewYMin);
}

TEST_F(TabModelTest, ANewTabAndADefaultIndexLabelTheAxisIndex) {
  EXPECT_EQ(model.m_indexLabel, L"Index");
  model.AddSeriesSet({Ramp(5)}, {L"a"});
  EXPECT_EQ(model.m_indexLabel, L"Index");
}

TEST_F(TabModelTest, AddSeriesSetTakesTheFirstLengthForTheIndexAndShowsEverything) {
  model.AddSeriesSet({Ramp(20, 1), Ramp(20, -3)}, {L"up"});
  EXPECT_EQ(model.m_sampleCount, 20);
  EXPECT_EQ(model.m_indexX.back(), 20);
  EXPECT_THAT(model.m_names, ElementsAre(L"up", L""));
  EXPECT_EQ(model.m_viewXMin, 1);
  EXPECT_EQ(model.m_viewXMax, 20);
  EXPECT_FALSE(model.IsViewZoomed());

  model.AddSeriesSet({}, {});  // nothing to add: nothing changes
  EXPECT_EQ(model.m_rawSeries.size(), 2u);
  EXPECT_EQ(model.m_indexX.size(), 20u);
}

TEST_F(TabModelTest, CreateSeriesKinds) {
  model.AddSeriesSet({Ramp(4, 10)}, {L"base"});
  model.m_displayedSeries[0] = std::vector<double>{7, 8, 9, 10};  // as if a step had run
  model.m_steps[0].push_back(core::CalcStep{3, L"1;", L""});

  const struct {
    const char* what;
    int kind;
    double value;
    std::vector<double> samples;
  } cases[] = {
      {"constant", tab::kCreateConstant, 2.5, {2.5, 2.5, 2.5, 2.5}},
      {"counter from 0", tab::kCreateCounter, 0, {0, 1, 2, 3}},
      {"counter from 1", tab::kCreateCounter, 1, {1, 2, 3, 4}},
      {"counter, any other value", tab::kCreateCounter, 7, {1, 2, 3, 4}},
      {"counter, NaN", tab::kCreateCounter, NAN, {1, 2, 3, 4}},
      {"copy takes displayed samples", tab::kCreateCopy, 0, {7, 8, 9, 10}},
      {"copy truncates the number", tab::kCreateCopy, 0.9, {7, 8, 9, 10}},
      {"copy -1 gives zeros", tab::kCreateCopy, -1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const size_t before = model.m_rawSeries.size();
    model.CreateSeries(c.kind, c.value);
    ASSERT_EQ(model.m_rawSeries.size(), before + 1) << c.what;
    EXPECT_THAT(model.m_rawSeries.back(), ElementsAreArray(c.samples)) << c.what;
    EXPECT_THAT(model.m_displayedSeries.back(), ElementsAreArray(c.samples)) << c.what;
    EXPECT_TRUE(model.m_steps.back().empty()) << c.what;
    EXPECT_EQ(model.m_names.back(), L"") << c.what;
  }

  const size_t before = model.m_rawSeries.size();
  for (double missing : {static_cast<double>(before), 1e12, -2.0, static_cast<double>(NAN)}) {
    model.CreateSeries(tab::kCreateCopy, missing);
  }
  model.CreateSeries(3, 1.0);  // no such kind
  EXPECT_EQ(model.m_rawSeries.size(), before);
  EXPECT_EQ(model.m_seriesList.size(), before);
}

TEST_F(TabModelTest, RemovingRenumbersLaterRowsAndKeepsTheSelection) {
  std::vector<std::vector<double>> series;
  for (int i = 0; i < 5; ++i) series.push_back(Ramp(10, i));
  model.AddSeriesSet(series, {L"s1", L"s2", L"s3", L"s4", L"s5"});
  model.m_selectedSeries = 4;
  model.m_viewXMin = 3;
  model.m_viewXMax = 6;

  model.RemoveSeries(1);
  EXPECT_THAT(model.m_names, ElementsAre(L"s1", L"s3", L"s4", L"s5"));
  ASSERT_EQ(model.m_seriesList.size(), 4u);
  for (size_t row = 0; row < 4; ++row) {
    EXPECT_EQ(model.m_seriesList[row].texts[tab::eColumnNumber], std::to_wstring(row + 1));
    EXPECT_EQ(model.m_seriesList[row].texts[tab::eColumnName], model.m_names[row]);
  }
  EXPECT_EQ(model.m_rawSeries[1].front(), 2);
  EXPECT_EQ(model.m_statMax.size(), 4u);
  EXPECT_EQ(model.m_steps.size(), 4u);
  EXPECT_EQ(model.m_selectedSeries, 4);
  EXPECT_EQ(model.m_viewXMin, 3);  // the view stays where it was
  EXPECT_EQ(model.m_viewXMax, 6);
  EXPECT_EQ(tab::SeriesColor(1), (tab::RgbColor{255, 0, 0}));  // colours follow positions

  model.RemoveSeries(99);  // no such series
  EXPECT_EQ(model.m_rawSeries.size(), 4u);
}

TEST_F(TabModelTest, ResetEmptiesTheTabButKeepsItsIndex) {
  model.AddSeriesSet({Ramp(30)}, {L"a"});
  model.m_zoomStart = {3, 4};
  model.Reset();
  EXPECT_TRUE(model.m_rawSeries.empty());
  EXPECT_TRUE(model.m_seriesList.empty());
  EXPECT_TRUE(model.m_statMax.empty());
  EXPECT_FALSE(model.m_zoomStart.IsSet());
  EXPECT_EQ(model.m_sampleCount, 30);
  EXPECT_EQ(model.m_indexX.size(), 30u);
  EXPECT_EQ(model.m_viewXMax, 100);
  EXPECT_EQ(model.m_fileName, L"No file opened");
}

TEST_F(TabModelTest, DiscardQuestionFollowsOptionSix) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseTab, 1);
  // a tab without a file asks whenever it has a series
  EXPECT_TRUE(model.ConfirmDiscardChanges());
  EXPECT_TRUE(host.questions.empty());
  model.AddSeries(Ramp(100), L"x");
  host.answer = false;
  EXPECT_FALSE(model.ConfirmDiscardChanges());
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], core::LoadLocalizedString(1153));  // the discard question, in the program's language

  // a named file, no steps and the load's series count: no question
  model.m_fileName = L"/data/a.txt";
  model.m_seriesCountAtLoad = 1;
  EXPECT_FALSE(model.IsDataChanged());
  EXPECT_TRUE(model.ConfirmDiscardChanges());
  model.AddSeries(Ramp(100), L"added");
  EXPECT_TRUE(model.IsDataChanged());
  model.RemoveSeries(1);
  model.m_steps[0].push_back(core::CalcStep{});
  EXPECT_TRUE(model.IsDataChanged());
  model.m_steps[0].clear();

  host.questions.clear();
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseTab, 2);
  EXPECT_FALSE(model.ConfirmDiscardChanges());  // always asks; the answer is No
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseTab, 0);
  model.m_steps[0].push_back(core::CalcStep{});
  EXPECT_TRUE(model.ConfirmDiscardChanges());
  EXPECT_EQ(host.questions.size(), 1u);
}

// --- statistics pass ---

TEST_F(TabModelTest, ExtremeTextsNameTheCountOrThePlace) {
  model.AddSeriesSet({{1, 5, 2, 5, 0, 5}, {3, 1, 4, 1, 5, 9}}, {L"a", L"b"});
  const auto& a = model.m_seriesList[0].texts;
  EXPECT_EQ(a[tab::eColumnMaximum], Num(5) + L" (n = 3)");
  EXPECT_EQ(a[tab::eColumnMinimum], Num(0) + L" (X = 5)");  // the sample at x value 5
  EXPECT_EQ(model.m_statMaxIndex[0], -3);
  const auto& b = model.m_seriesList[1].texts;
  EXPECT_EQ(b[tab::eColumnMaximum], Num(9) + L" (X = 6)");
  EXPECT_EQ(b[tab::eColumnMinimum], Num(1) + L" (n = 2)");
  EXPECT_EQ(b[tab::eColumnMean], Num(23.0 / 6));
  EXPECT_EQ(b[tab::eColumnPeakToValley], Num(8));
  EXPECT_EQ(b[tab::eColumnStdDev], Num(std::sqrt(8.9666666666666667)));
  EXPECT_EQ(b[tab::eColumnName], L"b");
}

TEST_F(TabModelTest, ExtremeXUsesTheIndexSeries) {
  model.AddSeriesSet({{1, 7, 2}}, {L"a"});
  model.m_indexX = {10, 12, 14};
  model.m_indexMap.Assign(model.m_indexX);
  model.m_viewXMin = 10;
  model.m_viewXMax = 14;
  model.UpdateStatistics(false);
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMaximum], Num(7) + L" (X = 12)");
}

TEST_F(TabModelTest, StatisticsCoverTheVisibleRangeOnly) {
  model.AddSeriesSet({Ramp(10)}, {L"ramp"});  // 0..9 at x 1..10
  model.m_viewXMin = 3;
  model.m_viewXMax = 5.4;
  model.UpdateStatistics(false);
  EXPECT_EQ(model.m_visibleFirst, 2);
  EXPECT_EQ(model.m_visibleLast, 4);
  EXPECT_EQ(model.m_statMin[0], 2);
  EXPECT_EQ(model.m_statMax[0], 4);
  EXPECT_EQ(model.m_statMean[0], 3);
}

TEST_F(TabModelTest, FullYRangeComesFromValidCheckedSamplesOnly) {
  model.AddSeriesSet({{0.0, 7.3, 1.0, 2.0}}, {L"a"});
  EXPECT_EQ(model.m_fullYMax, 9);
  EXPECT_EQ(model.m_fullYMin, -1);

  // One removed sample must not push the range out of sight; its column says "invalid".
  model.m_displayedSeries[0] = std::vector<double>{0.0, 7.3, core::InvalidValue, 1.0};
  model.RefreshRanges();
  EXPECT_EQ(model.m_fullYMax, 9);
  EXPECT_EQ(model.m_fullYMin, -1);
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMaximum], Invalid());
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMinimum], Num(0) + L" (X = 1)");
  model.m_displayedSeries[0] = std::vector<double>{0.0, 7.3, -core::InvalidValue, NAN};
  model.RefreshRanges();
  EXPECT_EQ(model.m_fullYMax, 9);
  EXPECT_EQ(model.m_fullYMin, -1);
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMinimum], Invalid());
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMean], Invalid());  // NaN

  // No valid sample at all: the range stays as it was.
  model.m_displayedSeries[0] = std::vector<double>{NAN, core::InvalidValue, NAN, NAN};
  model.RefreshRanges();
  EXPECT_EQ(model.m_fullYMax, 9);
  EXPECT_EQ(model.m_fullYMin, -1);
  EXPECT_TRUE(std::isfinite(model.m_viewYMax) && std::isfinite(model.m_viewYMin));
}

TEST_F(TabModelTest, LongSeriesSharedBetweenThreadsGiveTheSameStatistics) {
  // Long enough for the pass to share the series between threads.
  const size_t n = 600000;
  std::vector<double> a = Ramp(n, -3, 1e-3), b = Ramp(n, 5, -2e-3), c(n, 1.25);
  a[1234] = core::InvalidValue;
  model.AddSeriesSet({a, b, c}, {L"a", L"b", L"c"});
  const std::vector<std::vector<double>> series = {a, b, c};
  for (size_t i = 0; i < 3; ++i) {
    const auto s = calc::ComputeSeriesStatistics(series[i], 0, static_cast<int>(n) - 1);
    EXPECT_EQ(model.m_statMax[i], s.max) << i;
    EXPECT_EQ(model.m_statMinIndex[i], s.minIndex) << i;
    EXPECT_EQ(model.m_statMean[i], s.mean) << i;
    EXPECT_EQ(model.m_statStdDev[i], s.stdDev) << i;
  }
  // a's largest valid sample is its last one; b reaches up to 5
  EXPECT_DOUBLE_EQ(model.m_checkedMax, a.back());
  EXPECT_DOUBLE_EQ(model.m_checkedMin, b.back());
}

TEST_F(TabModelTest, CheckBoxesDecideTheYRangeAndTheHeaderBox) {
  model.AddSeriesSet({{0, 1, 2, 3}, {0, 50, 100, 70}}, {L"small", L"large"});
  EXPECT_TRUE(model.m_headerAllChecked);
  EXPECT_EQ(model.m_fullYMax, 120);
  EXPECT_EQ(model.m_fullYMin, -20);

  model.SetSeriesChecked(1, false);
  EXPECT_TRUE(model.m_headerAllChecked);  // a partial state leaves the header box as it is
  EXPECT_NEAR(model.m_fullYMax, 3.6, 1e-12);
  EXPECT_NEAR(model.m_fullYMin, -0.6, 1e-12);
  EXPECT_EQ(model.m_viewYMax, model.m_fullYMax);  // not zoomed: the view follows

  model.SetSeriesChecked(0, false);
  EXPECT_FALSE(model.m_headerAllChecked);
  EXPECT_NEAR(model.m_fullYMax, 3.6, 1e-12);  // nothing checked: the range stays

  model.SetSeriesChecked(0, true);
  model.SetSeriesChecked(1, true);
  EXPECT_TRUE(model.m_headerAllChecked);  // checked one by one

  model.ToggleAllChecks();  // header click with all rows checked clears every row
  EXPECT_FALSE(model.m_headerAllChecked);
  EXPECT_FALSE(model.IsSeriesChecked(0));
  EXPECT_FALSE(model.IsSeriesChecked(1));
  model.ToggleAllChecks();
  EXPECT_TRUE(model.IsSeriesChecked(0) && model.IsSeriesChecked(1));
  EXPECT_EQ(model.m_fullYMax, 120);
}

TEST_F(TabModelTest, RangeRefreshKeepsAZoomedView) {
  model.AddSeriesSet({Ramp(100), Ramp(100, 0, 3)}, {L"a", L"b"});
  model.m_viewXMin = 10;
  model.m_viewXMax = 20;
  model.m_viewYMax = 50;
  model.m_viewYMin = 10;
  model.SetSeriesChecked(1, false);
  EXPECT_EQ(model.m_viewXMin, 10);
  EXPECT_EQ(model.m_viewXMax, 20);
  EXPECT_EQ(model.m_visibleFirst, 9);
  EXPECT_EQ(model.m_visibleLast, 19);
  EXPECT_LE(model.m_viewYMax, model.m_fullYMax);  // clamped into the new full range
  EXPECT_EQ(model.m_statMax[0], 19);
}

// A tab like a loaded profile: two checked series whose extremes lie far outside the first quarter
// of their samples, and an unchecked one that no range may take in; the view zoomed to that
// quarter as typed into the x edits.
class ZoomedTabTest : public TabModelTest {
 protected:
  static constexpr int kSamples = 200;
  ZoomedTabTest() {
    std::vector<double> primary(kSamples), waviness(kSamples), hidden(kSamples, 1000.0);
    for (int i = 0; i < kSamples; ++i) {
      primary[i] = 0.5 * std::sin(i * 0.3) + (i < 50 ? 0.4 : 0.0);
      waviness[i] = 0.2 * std::cos(i * 0.1);
    }
    primary[150] = 7.3;  // sample 151
    waviness[120] = -2.0;
    model.AddSeriesSet({primary, waviness, hidden}, {L"Primary", L"Waviness", L"Hidden"});
    model.SetSeriesChecked(2, false);
    model.ApplyTypedBound(tab::RangeEdit::XMin, L"1");
    model.ApplyTypedBound(tab::RangeEdit::XMax, L"50");
  }

  // The lowest and highest sample of all checked series, as numpy's min and max of their columns.
  std::pair<double, double> CheckedMinMax() const {
    double lo = INFINITY, hi = -INFINITY;
    for (size_t i = 0; i < model.m_displayedSeries.size(); ++i) {
      if (!model.IsSeriesChecked(i)) continue;
      const auto& s = model.m_displayedSeries[i];
      const auto [mn, mx] = std::minmax_element(s.begin(), s.end());
      lo = std::min(lo, *mn);
      hi = std::max(hi, *mx);
    }
    return {lo, hi};
  }
  tab::ViewRange View() const { return {model.m_viewXMin, model.m_viewXMax, model.m_viewYMax, model.m_viewYMin}; }
  // Every row's statistics are those of samples first..last.
  void ExpectStatisticsOf(int first, int last, const std::string& what) const {
    EXPECT_EQ(model.m_visibleFirst, first) << what;
    EXPECT_EQ(model.m_visibleLast, last) << what;
    ASSERT_EQ(model.m_statMax.size(), model.m_displayedSeries.size()) << what;
    for (size_t i = 0; i < model.m_displayedSeries.size(); ++i) {
      const auto s = calc::ComputeSeriesStatistics(model.m_displayedSeries[i], first, last);
      EXPECT_EQ(model.m_statMax[i], s.max) << what << ", row " << i;
      EXPECT_EQ(model.m_statMin[i], s.min) << what << ", row " << i;
      EXPECT_EQ(model.m_statMean[i], s.mean) << what << ", row " << i;
      const std::wstring where = s.maxIndex < 0 ? L" (n = " + std::to_wstring(-s.maxIndex) + L")"
                                                : L" (X = " + std::to_wstring(s.maxIndex + 1) + L")";
      EXPECT_EQ(model.m_seriesList[i].texts[tab::eColumnMaximum], Num(s.max) + where) << what << ", row " << i;
    }
  }
};

TEST_F(ZoomedTabTest, AddingMeasuresEveryCheckedSampleAndShowsTheWholeWithItsStatistics) {
  ASSERT_EQ(View(), (tab::ViewRange{1, 50, model.m_viewYMax, model.m_viewYMin}));
  ASSERT_LT(model.m_statMax[0], 1.0);  // the zoomed view holds none of the extremes
  struct Case {
    const char* what;
    std::function<void(tab::SGTabModel&)> add;
  };
  const Case cases[] = {
      {"export of a copy into the tab", [](tab::SGTabModel& m) { m.AddSeries(std::vector<double>(kSamples, 0.25), L"copy"); }},
      {"Create: constant 0", [](tab::SGTabModel& m) { m.CreateSeries(tab::kCreateConstant, 0.0); }},
      {"Create: copy of series 2", [](tab::SGTabModel& m) { m.CreateSeries(tab::kCreateCopy, 1.0); }},
      {"macro create step", [](tab::SGTabModel& m) { tab::RunMacro(m, {{1, tab::kCreateConstant, 0.0}}, nullptr); }},
  };
  for (const Case& c : cases) {
    model.ApplyTypedBound(tab::RangeEdit::XMin, L"1");
    model.ApplyTypedBound(tab::RangeEdit::XMax, L"50");
    c.add(model);
    const auto [lo, hi] = CheckedMinMax();
    EXPECT_EQ(lo, -2.0) << c.what;
    EXPECT_EQ(hi, 7.3) << c.what;
    EXPECT_EQ(model.m_checkedMin, lo) << c.what;
    EXPECT_EQ(model.m_checkedMax, hi) << c.what;
    // -2.0 .. 7.3 with a fifth of the span on each side, to two digits of the span
    EXPECT_EQ(model.m_fullYMax, 9) << c.what;
    EXPECT_EQ(model.m_fullYMin, -4) << c.what;
    EXPECT_EQ(View(), (tab::ViewRange{1, kSamples, 9, -4})) << c.what;
    ExpectStatisticsOf(0, kSamples - 1, c.what);
    EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMaximum], Num(7.3) + L" (X = 151)") << c.what;
    // The full view keeps those ranges.
    model.OnZoomOut();
    EXPECT_EQ(View(), (tab::ViewRange{1, kSamples, 9, -4})) << c.what;
  }
}

TEST_F(TabModelTest, AddingToANewTabMeasuresBeyondItsFirstHundredSamples) {
  // A new tab's view covers 1..100; the added series lengthens the index to 300.
  std::vector<double> samples(300, 0.0);
  samples[250] = 7.3;
  model.AddSeries(samples, L"long");
  EXPECT_EQ(model.m_checkedMax, 7.3);
  EXPECT_EQ(model.m_fullYMax, 9);
  EXPECT_EQ((tab::ViewRange{model.m_viewXMin, model.m_viewXMax, model.m_viewYMax, model.m_viewYMin}),
            (tab::ViewRange{1, 300, 9, -1}));
  EXPECT_EQ(model.m_visibleLast, 299);
  EXPECT_EQ(model.m_statMax[0], 7.3);
}

TEST_F(ZoomedTabTest, DeletingKeepsTheZoomedViewAndItsStatistics) {
  model.ApplyTypedBound(tab::RangeEdit::XMin, L"101");
  model.ApplyTypedBound(tab::RangeEdit::XMax, L"140");
  const tab::ViewRange zoomed = View();
  ASSERT_EQ(zoomed.xMin, 101);
  ASSERT_EQ(zoomed.xMax, 140);
  struct Case {
    const char* what;
    std::function<void(tab::SGTabModel&)> remove;
  };
  const Case cases[] = {
      {"the row's X", [](tab::SGTabModel& m) { m.RemoveSeries(2); }},
      {"macro delete step", [](tab::SGTabModel& m) { tab::RunMacro(m, {{5, -1, 0.0}}, nullptr); }},
  };
  for (const Case& c : cases) {
    c.remove(model);
    EXPECT_EQ(model.m_viewXMin, zoomed.xMin) << c.what;
    EXPECT_EQ(model.m_viewXMax, zoomed.xMax) << c.what;
    ExpectStatisticsOf(100, 139, c.what);
  }
  // The waviness minimum at sample 121 lies in the view; the primary maximum does not.
  ASSERT_EQ(model.m_names, std::vector<std::wstring>{L"Waviness"});
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnMinimum], Num(-2.0) + L" (X = 121)");
}

}  // namespace

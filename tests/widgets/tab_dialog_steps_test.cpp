// A row's edit button with a scripted calculation dialog: the passes of Apply and OK, what each pass
// hands over and takes back, the recalculated series, column 10 and the marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <deque>
#include <memory>

#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using testing::ElementsAre;
using widget_test::Ramp;

constexpr int kConstant = 0;  // Calculation with Constant: value;operator
constexpr int kWaviness = 47;

// One answer of the scripted dialog: its result and, on OK or Apply, what it gives back.
struct Pass {
  int result = SeriesStepsEdit::kCancel;
  std::vector<core::CalcStep> steps;
  std::wstring name;
  int selectedStep = 0;
};

// What the tab showed and handed over when a pass opened.
struct Seen {
  SeriesStepsEdit edit;
  std::wstring column10;
  std::vector<double> displayed;
};

class ScriptedDialogHost : public widget_test::RecordingWindowHost {
 public:
  int EditSeriesSteps(CSGTabDialog& tab, SeriesStepsEdit& edit) override {
    const auto row = static_cast<size_t>(edit.series);
    const auto& shown = tab.Model().m_displayedSeries[row];
    seen.push_back({edit, tab.Model().m_seriesList[row].texts[tab::eColumnCalculation], {shown.begin(), shown.end()}});
    if (script.empty()) return SeriesStepsEdit::kCancel;
    const Pass pass = script.front();
    script.pop_front();
    if (pass.result != SeriesStepsEdit::kCancel) {
      edit.steps = pass.steps;
      edit.name = pass.name;
      edit.selectedStep = pass.selectedStep;
      edit.placement[0] = 11;  // as Apply stores the dialog's rectangle
    }
    return pass.result;
  }

  std::deque<Pass> script;
  std::vector<Seen> seen;
};

class TabDialogStepsTest : public widget_test::WidgetTest {
 protected:
  TabDialogStepsTest() {
    tab = std::make_unique<CSGTabDialog>(&host);
    tab->show();
    Model().AddSeriesSet({Ramp(4), Ramp(4, 10)}, {L"a", L"b"});
  }
  tab::SGTabModel& Model() { return tab->Model(); }
  QString Cell(int row, int column) {
    auto* model = tab->SeriesList()->ItemModel();
    return model->index(row, column).data().toString();
  }
  static core::CalcStep Add(int value) { return {kConstant, std::to_wstring(value) + L";+;", L""}; }

  ScriptedDialogHost host;
  std::unique_ptr<CSGTabDialog> tab;
};

TEST_F(TabDialogStepsTest, ApplyApplyOkRecalculatesThreeTimes) {
  host.script = {{SeriesStepsEdit::kApply, {Add(1)}, L"one", 0},
                 {SeriesStepsEdit::kApply, {Add(1), Add(2)}, L"two", 1},
                 {SeriesStepsEdit::kOk, {Add(1), Add(2), Add(3)}, L"three", 2}};
  tab->EditButton(1)->click();

  ASSERT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(host.undoSnapshots, 3);
  // Every pass opens with ">" in column 10, the series' current steps and the step chosen last;
  // after Apply the plot behind it already shows the new samples.
  for (const Seen& s : host.seen) EXPECT_EQ(s.column10, L">");
  EXPECT_THAT(host.seen[0].displayed, ElementsAre(10, 11, 12, 13));
  EXPECT_THAT(host.seen[1].displayed, ElementsAre(11, 12, 13, 14));
  EXPECT_THAT(host.seen[2].displayed, ElementsAre(13, 14, 15, 16));
  EXPECT_EQ(host.seen[0].edit.selectedStep, 0);
  EXPECT_EQ(host.seen[2].edit.selectedStep, 1);
  EXPECT_EQ(host.seen[1].edit.name, L"one");
  EXPECT_EQ(host.seen[1].edit.steps.size(), 1u);
  EXPECT_EQ(host.seen[2].edit.placement[0], 11);  // the place Apply stored carries over
  EXPECT_EQ(host.seen[0].edit.series, 1);
  EXPECT_EQ(host.seen[0].edit.seriesCount, 2);

  EXPECT_THAT(Model().m_displayedSeries[1], ElementsAre(16, 17, 18, 19));
  EXPECT_THAT(Model().m_rawSeries[1], ElementsAre(10, 11, 12, 13));
  EXPECT_EQ(Model().m_names[1], L"three");
  EXPECT_EQ(Cell(1, tab::eColumnName), QString("three"));
  EXPECT_EQ(Cell(1, tab::eColumnCalculation), QString("*"));
  EXPECT_EQ(Model().m_selectedSeries, 1);
  EXPECT_EQ(Model().m_statMax[1], 19);  // statistics of the new samples
  // The current line reads the new samples too.
  const auto at = static_cast<size_t>(Model().m_currentIndex);
  EXPECT_TRUE(Cell(1, tab::eColumnCurrent).startsWith(QString::number(16 + at)));
  EXPECT_TRUE(Cell(1, tab::eColumnMaximum).startsWith("19"));
}

TEST_F(TabDialogStepsTest, CancelAfterApplyKeepsTheAppliedSteps) {
  host.script = {{SeriesStepsEdit::kApply, {Add(5)}, L"b", 0}, {SeriesStepsEdit::kCancel, {}, L"", 0}};
  tab->EditButton(0)->click();
  EXPECT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.undoSnapshots, 1);
  EXPECT_THAT(Model().m_displayedSeries[0], ElementsAre(5, 6, 7, 8));
  EXPECT_EQ(Model().m_steps[0].size(), 1u);
  EXPECT_EQ(Cell(0, tab::eColumnCalculation), QString("*"));

  // Cancel alone changes nothing but column 10, which is written from the steps again.
  host.seen.clear();
  tab->EditButton(1)->click();
  EXPECT_EQ(host.seen.size(), 1u);
  EXPECT_EQ(host.undoSnapshots, 1);
  EXPECT_EQ(Cell(1, tab::eColumnCalculation), QString(""));
}

TEST_F(TabDialogStepsTest, RemovingEveryStepRestoresTheLoadedSamples) {
  host.script = {{SeriesStepsEdit::kOk, {Add(5), Add(1)}, L"a", 0}, {SeriesStepsEdit::kOk, {}, L"a", 0}};
  tab->EditButton(0)->click();
  ASSERT_EQ(Cell(0, tab::eColumnCalculation), QString("*"));
  tab->EditButton(0)->click();
  EXPECT_EQ(Cell(0, tab::eColumnCalculation), QString(""));
  EXPECT_TRUE(Model().m_displayedSeries[0].SharesStorageWith(Model().m_rawSeries[0]));
}

TEST_F(TabDialogStepsTest, ReopenedDialogSeesTheNewOutputsOnly) {
  // A step that writes no output must not bring back an output from elsewhere.
  host.script = {{SeriesStepsEdit::kApply, {{kConstant, L"1;+;", L"{stale}"}}, L"a", 0}};
  tab->EditButton(0)->click();
  ASSERT_EQ(host.seen.size(), 2u);
  ASSERT_EQ(host.seen[1].edit.steps.size(), 1u);
  EXPECT_EQ(host.seen[1].edit.steps[0].output, L"");
}

TEST_F(TabDialogStepsTest, MarksFollowEveryPass) {
  Model().Reset();
  Model().AddSeriesSet({Ramp(1000)}, {L"long"});
  host.script = {{SeriesStepsEdit::kOk, {{kWaviness, L"1;1;1;1.6;", L""}}, L"long", 0}};
  tab->EditButton(0)->click();
  EXPECT_TRUE(Model().m_shade);
  EXPECT_EQ(Model().m_startUpMark, 100);
  EXPECT_EQ(Model().m_runOffMark, 101);
}

TEST_F(TabDialogStepsTest, RowButtonsDoNothingWhileUpdating) {
  Model().m_updating = true;
  tab->EditButton(0)->click();
  tab->DeleteButton(0)->click();
  Model().m_updating = false;
  EXPECT_TRUE(host.seen.empty());
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(Model().m_rawSeries.size(), 2u);
}

}  // namespace


// A row's edit button through the real main window and calculation dialog: the sample profile's
// R-profile, the list and plot afterwards, a favorite kept for the settings file, and the window
// staying responsive (and open) while a long chain of steps runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <QLineEdit>

#include "app/calculation_dialog.h"
#include "app/main_window.h"
#include "calc/operation_catalogue.h"
#include "calc/operation_executor.h"
#include "calc/roughness_kit_modules.h"
#include "core/calc_dataset.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

constexpr int kRoughnessPackage = 5;
constexpr int kRProfile = 48;
constexpr int kConstant = 0;

class MainWindowCalculationTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::GetCalcDataset().GetFavorites().clear();
    calc::InstallOperationIdMapping();
    calc::SetRoughnessModuleFolder(SG_BIN_DIR);  // the surface-texture kit beside the program
  }
  void TearDown() override {
    calc::SetRoughnessModuleFolder("");
    core::GetCalcDataset().GetFavorites().clear();
    MainWindowTest::TearDown();
  }
  // Runs action on the calculation dialog once it is open.
  static void WhenDialogOpens(std::function<void(CSGCalculationDlg&)> action) {
    QTimer::singleShot(0, [action] {
      auto* dialog = qobject_cast<CSGCalculationDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      action(*dialog);
    });
  }
  static void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
};

TEST_F(MainWindowCalculationTest, RProfileOfTheSampleProfile) {
  CSeriographDlg window({CSeriographDlg::SampleDatasetPath(1)}, false);
  window.OnInitDialog();
  CSGTabDialog* tab = window.TabPage(0);
  ASSERT_NE(tab, nullptr);
  tab::SGTabModel& model = tab->Model();
  ASSERT_EQ(model.m_rawSeries.size(), 3u);

  std::wstring column10WhileOpen;
  WhenDialogOpens([&](CSGCalculationDlg& dialog) {
    column10WhileOpen = model.m_seriesList[1].texts[tab::eColumnCalculation];
    Choose(dialog.PackageCombo(), kRoughnessPackage);
    Choose(dialog.OperationCombo(), dialog.OperationCombo()->findData(kRProfile));
    dialog.DefaultButton()->click();
    dialog.AddButton()->click();
    dialog.FavoriteCombo()->lineEdit()->setText(QStringLiteral("R-profile"));
    emit dialog.FavoriteCombo()->lineEdit()->textEdited(QStringLiteral("R-profile"));
    dialog.SaveFavoriteButton()->click();
    dialog.OkButton()->click();
  });
  tab->EditButton(1)->click();
  ProcessEvents();

  EXPECT_EQ(column10WhileOpen, L">");
  ASSERT_EQ(model.m_steps[1].size(), 1u);
  const core::CalcStep step = model.m_steps[1][0];
  EXPECT_EQ(step.operation, kRProfile);
  // The engine's own result on the loaded samples.
  std::wstring output;
  const std::vector<double> expected =
      calc::ExecuteOperation(kRProfile, step.parameters, output, 1, model.m_rawSeries, nullptr);
  ASSERT_EQ(model.m_displayedSeries[1].size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), model.m_displayedSeries[1].begin(),
                         [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }));
  EXPECT_EQ(step.output, output);
  EXPECT_NE(output, core::LoadLocalizedString(1002));  // the kit ran
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnCalculation], L"*");
  EXPECT_TRUE(model.m_shade);
  EXPECT_GT(model.m_startUpMark, 0);
  EXPECT_EQ(model.m_selectedSeries, 1);
  // The list shows the statistics of the new samples.
  const double maximum = *std::max_element(expected.begin() + model.m_visibleFirst, expected.begin() + model.m_visibleLast + 1);
  EXPECT_DOUBLE_EQ(model.m_statMax[1], maximum);

  // The favorite is in the process-wide list that start-up writes to SeriographCalc.dat at exit.
  window.close();
  ProcessEvents();
  const auto& favorites = core::GetCalcDataset().GetFavorites();
  ASSERT_EQ(favorites.size(), 1u);
  EXPECT_EQ(favorites[0].name, L"R-profile");
  const std::wstring file = Wide(temp_ / "SeriographCalc.dat");
  ASSERT_TRUE(core::GetCalcDataset().Save(file));
  core::GetCalcDataset().GetFavorites().clear();
  ASSERT_TRUE(core::GetCalcDataset().Load(file));
  ASSERT_EQ(core::GetCalcDataset().GetFavorites().size(), 1u);
  ASSERT_EQ(core::GetCalcDataset().GetFavorites()[0].steps.size(), 1u);
  EXPECT_EQ(core::GetCalcDataset().GetFavorites()[0].steps[0].operation, kRProfile);
  EXPECT_EQ(core::GetCalcDataset().GetFavorites()[0].steps[0].output, L"");
}

TEST_F(MainWindowCalculationTest, ALongChainKeepsTheWindowPaintedAndOpen) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  CSGTabDialog* tab = window.CurrentTab();
  ASSERT_NE(tab, nullptr);
  tab::SGTabModel& model = tab->Model();
  model.AddSeriesSet({std::vector<double>(1'000'000, 1.0)}, {L"long"});

  bool timerFiredDuringTheStep = false;
  bool closeIgnored = false;
  const std::wstring handedOff = WriteDataFile("handed.txt");
  auto handOffDone = std::make_shared<std::atomic<bool>>(false);
  // Steps over a million samples, as many as it takes on this machine to outlast the 50 ms between
  // event passes: the chain doubles until the timer came while it ran.
  size_t steps = 12;
  for (;; steps *= 2) {
    model.m_steps[0].assign(steps, core::CalcStep{kConstant, L"1;+", L""});
    bool fired = false;
    QTimer::singleShot(0, [&] {
      fired = true;
      timerFiredDuringTheStep = model.IsCalculating();
      if (!timerFiredDuringTheStep) return;  // too late: the chain ended before an event pass
      window.close();
      closeIgnored = window.isVisible();
      // Another instance hands a file over: it waits until the tab has finished.
      window.DeliverHandOff({handedOff}, false, handOffDone);
    });
    model.RecalculateSeries(0);
    QElapsedTimer late;  // a timer that did not come during the chain finds no step running
    late.start();
    while (!fired && late.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(fired);
    if (timerFiredDuringTheStep || steps >= 12 * 1024) break;
  }
  EXPECT_TRUE(timerFiredDuringTheStep);
  EXPECT_TRUE(closeIgnored);
  EXPECT_FALSE(*handOffDone);
  QElapsedTimer waited;
  waited.start();
  while (!*handOffDone && waited.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  EXPECT_TRUE(*handOffDone);
  EXPECT_EQ(window.TabPageCount(), 2);
  EXPECT_EQ(model.m_displayedSeries[0][0], 1.0 + static_cast<double>(steps));
  window.OnExit();  // afterwards the window closes again
  EXPECT_FALSE(window.isVisible());
}

}  // namespace

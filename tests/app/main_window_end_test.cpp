// Ending the window for a termination signal: as File > Exit, without the question that the
// option "Confirm closing of the application" asks, and also while a modal dialog is open, which
// is cancelled first (its nested loop would otherwise keep the program alive).
#include <QApplication>
#include <QTimer>

#include <chrono>

#include "app/rename_tab_dialog.h"
#include "core/option_table.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/wait_for.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::TabTexts;
using Call = RecordingUiServices::Call;

class MainWindowEndTest : public MainWindowTest {};

TEST_F(MainWindowEndTest, EndAsExitCancelsAnOpenDialogAndClosesWithoutTheQuestion) {
  ASSERT_NE(core::GetDisplayDataset().GetOption(core::SGOptions::eConfirmCloseApp), 0);
  ui_.answers.push_back(false);  // were it asked, the question would keep the window open
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ASSERT_TRUE(window.isVisible());
  bool dialogSeen = false;
  QTimer::singleShot(0, &window, [&] {
    dialogSeen = qobject_cast<CSGRenameTabDialog*>(QApplication::activeModalWidget()) != nullptr;
    window.EndAsExit();
  });
  window.OnRenameTab();  // its dialog runs modally until the end cancels it
  EXPECT_TRUE(dialogSeen);
  const auto deadline = std::chrono::steady_clock::now() + testing_support::kHangBound;
  while (window.isVisible() && std::chrono::steady_clock::now() < deadline) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(ui_.Calls(Call::Question).empty());
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));  // the rename was cancelled
}

}  // namespace

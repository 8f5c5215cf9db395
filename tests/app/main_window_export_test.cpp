// The main window's part in a tab's export: the new tab it adds and counts, the tabs it offers,
// the save dialog and the message box through the UI services.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/write_failure_message.h"
#include "core/localized_string.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;

TEST_F(MainWindowTest, ExportToNewTabAddsACountedSelectedTab) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ASSERT_TRUE(window.TabPage(0)->LoadFile(WriteDataFile("data.txt", 8)));
  const size_t snapshots = window.UndoList().Size();
  window.TabPage(0)->ExportToNewTab();
  EXPECT_EQ(window.UndoList().Size(), snapshots + 1);  // one snapshot, taken before the new tab
  EXPECT_EQ(window.m_tabCounter, 2);
  EXPECT_EQ(window.TabCaptions(), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2"}));
  EXPECT_EQ(window.CurrentTabIndex(), 1);
  EXPECT_EQ(window.TabPage(1)->Model().m_names, (std::vector<std::wstring>{L"Height", L"Width"}));
  EXPECT_EQ(window.TabAt(1), window.TabPage(1));
  EXPECT_EQ(window.TabAt(2), nullptr);

  // The tab as its own target: its rows appended to itself, after one more snapshot.
  window.TabPage(1)->ExportToTab(1);
  EXPECT_EQ(window.UndoList().Size(), snapshots + 2);
  EXPECT_EQ(window.TabPage(1)->Model().m_names, (std::vector<std::wstring>{L"Height", L"Width", L"Height", L"Width"}));
}

TEST_F(MainWindowTest, ExportToFileAsksWithTheFilterAndReportsFailure) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ASSERT_TRUE(window.TabPage(0)->LoadFile(WriteDataFile("data.txt")));
  ui_.saveFiles.push_back(Wide(temp_ / "data.txt/below.txt"));  // below a file: cannot be written
  window.TabPage(0)->ExportToFile();
  const auto saves = ui_.Calls(RecordingUiServices::Call::SaveFile);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].text, core::LoadLocalizedString(1013));
  const auto messages = ui_.Calls(RecordingUiServices::Call::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, L"Seriograph");
  EXPECT_EQ(messages[0].text, core::WriteFailureMessage(Wide(temp_ / "data.txt/below.txt"), ENOTDIR));
}

}  // namespace

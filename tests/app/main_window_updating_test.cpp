// Files handed to the main window with the update flag are followed, and a window whose tabs all
// follow their files closes without waiting for one worker after the other.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "app/main_window.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

TEST_F(MainWindowTest, FilesWithTheUpdateFlagAreFollowedAndTheWindowClosesWithinASecond) {
  const std::wstring first = WriteDataFile("first.txt");
  const std::wstring second = WriteDataFile("second.csv");
  const std::wstring starting = WriteBadFile("starting.txt");  // does not load yet: watched
  auto window = std::make_unique<CSeriographDlg>(std::vector<std::wstring>{first, second, starting}, true);
  window->OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(window->TabPage(i)->IsUpdating()) << i;
  }
  EXPECT_EQ(window->TabPage(2)->Model().m_fileName, starting);
  ProcessEvents();
  const auto start = std::chrono::steady_clock::now();
  window.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace

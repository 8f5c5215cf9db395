// Files handed to the main window with the update flag are followed, and a window whose tabs all
// follow their files closes. (How fast it closes is no matter for a test: it depends on the machine.)
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/main_window.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;

TEST_F(MainWindowTest, FilesWithTheUpdateFlagAreFollowedAndTheWindowCloses) {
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
  window.reset();
}

}  // namespace

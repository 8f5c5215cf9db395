// Start-up with a large file on the command line: the main window is painted before the import
// begins, and closing the window while the import runs ends cleanly (the load completes, the
// window stays closed, nothing is left waiting).
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/main_window.h"
#include "core/option_table.h"
#include "tab/widgets/background_import.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using widget_test::PaintCounter;

class MainWindowLoadingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Every file off the user-interface thread; an import is held until the test lets it go (at
    // most a bound that tells a hang from a slow machine).
    tab_widgets::SetImportSeamForTesting(
        [this](const std::wstring& path) {
          if (paintsAtFirstImport < 0 && counter) paintsAtFirstImport = counter->paints.load();
          importing = true;
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
          while (!letGo && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          tab::ImportedFile file = tab::ImportDataFile(path);
          importing = false;
          return file;
        },
        0);
  }
  void TearDown() override {
    tab_widgets::SetImportSeamForTesting(nullptr, tab_widgets::kBackgroundImportBytes);
    MainWindowTest::TearDown();
  }

  std::atomic<bool> importing{false};
  std::atomic<bool> letGo{true};  // imports are held only where a test says so
  std::atomic<int> paintsAtFirstImport{-1};
  PaintCounter* counter = nullptr;
};

TEST_F(MainWindowLoadingTest, WindowIsPaintedBeforeTheFirstImport) {
  const std::wstring data = WriteDataFile("large.txt");
  CSeriographDlg window({data}, false);
  PaintCounter paints(&window);
  counter = &paints;
  window.OnInitDialog();
  counter = nullptr;
  EXPECT_GE(paintsAtFirstImport.load(), 1);
  ASSERT_EQ(window.TabPageCount(), 1);
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
}

TEST_F(MainWindowLoadingTest, ClosingTheWindowDuringTheImportEndsCleanly) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseApp, 0);
  const std::wstring first = WriteDataFile("first.txt");
  const std::wstring second = WriteDataFile("second.txt", 7);
  CSeriographDlg window({first, second}, false);
  bool closed = false;
  letGo = false;  // the first import lasts until the window has been closed during it
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, &window, [&] {
    if (importing && !closed) closed = window.close();
    if (closed) letGo = true;
  });
  closer.start(20);
  window.OnInitDialog();
  closer.stop();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(window.isVisible());
  // Both loads ran to their end; the tabs hold what they imported.
  ASSERT_EQ(window.TabPageCount(), 2);
  EXPECT_EQ(window.TabPage(0)->Model().m_sampleCount, 5);
  EXPECT_EQ(window.TabPage(1)->Model().m_sampleCount, 7);
}

}  // namespace

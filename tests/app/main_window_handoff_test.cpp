// The main window's side of the hand-off on the offscreen platform: lists arrive by a queued call,
// wait while a modal dialog runs, and open in arrival order; a list sent through the IPC file by
// the real listener lands in tabs.
#include <QDialog>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/ipc_handoff.h"
#include "app/main_window.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using namespace std::chrono_literals;

// The files of the tabs after the window's own empty first tab.
std::vector<std::wstring> HandedOffFiles(CSeriographDlg& window) {
  std::vector<std::wstring> files;
  for (int i = 1; i < window.TabPageCount(); ++i) files.push_back(window.TabPage(i)->Model().m_fileName);
  return files;
}

// The bound tells a hang from a slow answer, however busy the machine.
template <typename Condition>
bool ProcessEventsUntil(Condition condition, std::chrono::milliseconds limit = 120s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST_F(MainWindowTest, HandOffsDuringAModalDialogOpenAfterItClosesInArrivalOrder) {
  const std::wstring a = WriteDataFile("a.txt"), b = WriteDataFile("b.txt"), c = WriteDataFile("c.txt");
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ASSERT_EQ(window.TabPageCount(), 1);  // the empty first tab

  auto first = std::make_shared<std::atomic<bool>>(false);
  auto second = std::make_shared<std::atomic<bool>>(false);
  QDialog dialog(&window);
  int tabsWhileOpen = -1;
  bool doneWhileOpen = true;
  QTimer::singleShot(0, &dialog, [&] {
    window.DeliverHandOff({a}, false, first);
    window.DeliverHandOff({b, c}, true, second);
  });
  QTimer::singleShot(300, &dialog, [&] {
    tabsWhileOpen = window.TabPageCount();
    doneWhileOpen = *first || *second;
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(tabsWhileOpen, 1);
  EXPECT_FALSE(doneWhileOpen);

  EXPECT_TRUE(ProcessEventsUntil([&] { return *first && *second; }));
  EXPECT_EQ(HandedOffFiles(window), (std::vector<std::wstring>{a, b, c}));
  EXPECT_FALSE(window.UpdateFlag());  // the flag belongs to the list being opened only
}

TEST_F(MainWindowTest, ListSentThroughTheIpcFileOpensInTabs) {
  mkdir((std::string(std::getenv("APPDATA")) + "/Seriograph").c_str(), 0777);
  ASSERT_TRUE(PrepareIpcFolder());
  const std::wstring a = WriteDataFile("a.txt"), b = WriteDataFile("b.txt");
  CSeriographDlg window({}, false);
  ASSERT_TRUE(StartIpcListener(&window, L"window"));
  window.OnInitDialog();
  std::future<bool> sent = std::async(std::launch::async, [&] {
    return ProbeIpcListener(L"window") && SendFilesToIpcListener({a, b}, false, L"window");
  });
  EXPECT_TRUE(ProcessEventsUntil([&] { return window.TabPageCount() == 3; }));
  EXPECT_TRUE(sent.get());
  EXPECT_EQ(HandedOffFiles(window), (std::vector<std::wstring>{a, b}));
  StopIpcListener([] { QCoreApplication::processEvents(); });
}

}  // namespace

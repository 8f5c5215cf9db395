// Files handed to the main window with the update flag are followed, a window whose tabs all
// follow their files closes (how fast is no matter for a test: it depends on the machine), and tabs
// rebuilt from a record (undo, redo, a session) say that the file they followed is no longer updated.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "platform/recording_message_sink.h"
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

// A record does not carry live updating: the tab built from it shows the file without following it,
// and the user learns so, as for series added to a followed tab.
TEST_F(MainWindowTest, UndoRedoAndSessionLoadsSayThatUpdatingOfAFollowedFileStopped) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  struct SinkRemoval {
    ~SinkRemoval() { platform::SetMessageSink(nullptr); }
  } removal;
  const std::wstring followed = WriteDataFile("followed.txt");
  const std::wstring session = Wide(temp_ / "saved.sgs");
  struct Case {
    const char* what;
    std::function<void(CSeriographDlg&)> prepare, restore;
    bool replaced;
  };
  // Two snapshots, the older one of the followed tab alone.
  auto twoSnapshots = [](CSeriographDlg& w) {
    w.PushUndoState();
    w.AddTab(true);
  };
  const Case cases[] = {
      {"undo", twoSnapshots, [](CSeriographDlg& w) { w.OnEditUndo(); }, true},
      {"redo",
       [&](CSeriographDlg& w) {
         twoSnapshots(w);
         w.OnEditUndo();
         w.TabPage(0)->ToggleUpdating();  // followed again after the undo
       },
       [](CSeriographDlg& w) { w.OnEditRedo(); }, true},
      {"session load",
       [&](CSeriographDlg& w) {
         w.m_sessionPath = session;
         ASSERT_TRUE(w.WriteSessionFile());
       },
       [&](CSeriographDlg& w) { w.LoadSession(session); }, true},
      {"a missing session file changes no tab", [](CSeriographDlg&) {},
       [&](CSeriographDlg& w) { w.LoadSession(Wide(temp_ / "missing.sgs")); }, false},
  };
  const std::wstring expected =
      L"Undo, redo or a session load replaced the tab that followed the file \"" + followed + L"\"; updating has stopped.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSeriographDlg window({followed}, true);
    window.OnInitDialog();
    c.prepare(window);
    ASSERT_TRUE(window.TabPage(0)->IsUpdating());
    sink.Clear();

    c.restore(window);
    ProcessEvents();
    std::vector<std::wstring> warnings;
    for (const auto& m : sink.Messages())
      if (m.instruction == L"Warning: seriog:update:tab:replaced") warnings.push_back(m.content);
    EXPECT_EQ(warnings, c.replaced ? std::vector<std::wstring>{expected} : std::vector<std::wstring>{});
    EXPECT_EQ(window.TabPage(0)->IsUpdating(), !c.replaced);
    EXPECT_EQ(window.TabPage(0)->Model().m_fileName, followed);
  }
}

// Several followed tabs ended by one undo: one box that names every file, not one box per tab.
TEST_F(MainWindowTest, OneUndoEndingThreeFollowedTabsShowsOneBoxNamingTheFiles) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  struct SinkRemoval {
    ~SinkRemoval() { platform::SetMessageSink(nullptr); }
  } removal;
  const std::vector<std::wstring> files = {WriteDataFile("a.txt"), WriteDataFile("b.csv"), WriteDataFile("c.txt")};
  CSeriographDlg window(files, true);
  window.OnInitDialog();
  window.PushUndoState();
  window.AddTab(true);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.TabPage(i)->IsUpdating()) << i;
  sink.Clear();

  window.OnEditUndo();
  ProcessEvents();
  std::vector<std::wstring> warnings;
  for (const auto& m : sink.Messages())
    if (m.instruction == L"Warning: seriog:update:tab:replaced") warnings.push_back(m.content);
  EXPECT_EQ(warnings, std::vector<std::wstring>{L"Undo, redo or a session load replaced the tabs that followed these "
                                                L"files; updating has stopped:\n\"" +
                                                files[0] + L"\"\n\"" + files[1] + L"\"\n\"" + files[2] + L"\""});
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(window.TabPage(i)->IsUpdating()) << i;
}

}  // namespace

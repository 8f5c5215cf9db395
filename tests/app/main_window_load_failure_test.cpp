// Files that give nothing to show, opened in the window from the command line and through Open
// File: each failed load names the file and the cause in a warning box, and the window goes on.
// The same for folders that cannot be read, through Open Folder and the recent folders.
#include <QAction>
#include <QApplication>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>

#include "app/local_file_url.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "core/utilities.h"
#include "platform/recording_message_sink.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/ordinary_user.h"

namespace {

using main_window_testing::MainWindowTest;

struct FailingFile {
  const char* name;
  const wchar_t* cause;
};

class MainWindowLoadFailureTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::SetMessageSink(&sink_);
    ASSERT_EQ(mkdir((temp_ / "folder.txt").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((temp_ / "fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (temp_ / "zero.txt").c_str()), 0);
    testing_support::WriteFileBytes(temp_ / "empty.txt", "");
    testing_support::WriteFileBytes(temp_ / "seven.bin", "1234567");
    testing_support::WriteFileBytes(temp_ / "huge.bin", "");
    ASSERT_EQ(truncate((temp_ / "huge.bin").c_str(), off_t{100} << 30), 0);
  }
  void TearDown() override {
    platform::SetMessageSink(nullptr);
    MainWindowTest::TearDown();
  }

  // The texts of the load-failure warnings shown so far.
  std::vector<std::wstring> LoadWarnings() const {
    std::vector<std::wstring> texts;
    for (const auto& m : sink_.Messages())
      if (m.instruction == L"Warning: seriograph:load:failed") texts.push_back(m.content);
    return texts;
  }

  static constexpr FailingFile kFiles[] = {
      {"missing.txt", L"the file does not exist"},       {"empty.txt", L"it holds no data lines"},
      {"folder.txt", L"it is not a regular file"},       {"fifo.txt", L"it is not a regular file"},
      {"zero.txt", L"it is not a regular file"},         {"seven.bin", L"it holds no data lines"},
      {"huge.bin", L"it is too large for the memory"},
  };

  platform::RecordingMessageSink sink_;
};

TEST_F(MainWindowLoadFailureTest, FilesFromTheCommandLineWarnEachWithItsCause) {
  // (A folder on the command line is opened as a folder, file by file; it is no failing file here.)
  std::vector<std::wstring> paths;
  std::vector<std::wstring> expected;
  for (const FailingFile& f : kFiles) {
    if (std::strcmp(f.name, "folder.txt") == 0) continue;
    paths.push_back(Wide(temp_ / f.name));
    expected.push_back(L"Cannot load the file \"" + paths.back() + L"\": " + f.cause);
  }
  paths.push_back(WriteDataFile("good.txt"));
  CSeriographDlg window(paths, false);
  window.OnInitDialog();

  EXPECT_EQ(LoadWarnings(), expected);
  // Every file has its tab; the good one after the failures is loaded.
  ASSERT_EQ(window.TabControl()->count(), static_cast<int>(paths.size()) + 1);
  EXPECT_EQ(window.TabPage(static_cast<int>(paths.size()) - 1)->Model().m_rawSeries.size(), 2u);
}

// Notes at each message box what the window shows at that moment.
class WindowAtEachBox final : public platform::MessageSink {
 public:
  explicit WindowAtEachBox(std::function<std::string()> shown) : shown_(std::move(shown)) {}
  bool ShowLogMessage(const platform::LogMessage& message) override {
    boxes.push_back(platform::EncodeNarrowText(message.instruction) + " over " + shown_());
    return false;
  }
  void ShowPlainError(const std::wstring&, const std::wstring&) override {}
  std::vector<std::string> boxes;

 private:
  std::function<std::string()> shown_;
};

// Every widget that got a paint event since the last Clear.
class PaintedWidgets final : public QObject {
 public:
  PaintedWidgets() { QCoreApplication::instance()->installEventFilter(this); }
  ~PaintedWidgets() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_.insert(watched);
    return false;
  }
  bool Painted(const QObject* object) const { return painted_.count(object) > 0; }
  void Clear() { painted_.clear(); }

 private:
  std::set<const QObject*> painted_;
};

// A batch of loads (a folder, a long list of files handed over) shows its tabs first and then the
// warning of a file that failed: when the box comes, the strip holds every tab and it and the page
// in view have been drawn, as when a few files open one by one.
TEST_F(MainWindowLoadFailureTest, BatchLoadWarnsOnlyOnceItsTabsAreDrawn) {
  constexpr int kFiles = 40;
  ASSERT_EQ(mkdir((temp_ / "forty").c_str(), 0700), 0);
  std::vector<std::wstring> list;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "forty/f" + std::to_string(100 + i) + ".txt";
    testing_support::WriteFileBytes(temp_ / name, i == 23 ? "1\n" : "1 2\n2 3\n");  // one data line fails
    list.push_back(Wide(temp_ / name));
  }
  CSeriographDlg window({WriteDataFile("first.txt")}, false);
  window.OnInitDialog();
  PaintedWidgets painted;
  WindowAtEachBox boxes([&] {
    CSGTabDialog* page = window.CurrentTab();
    return std::to_string(window.TabControl()->count()) + " items" +
           (window.TabControl()->isVisible() && painted.Painted(window.TabControl()) ? ", strip drawn" : "") +
           (page && page->isVisible() && painted.Painted(page) ? ", page drawn" : "");
  });
  platform::SetMessageSink(&boxes);
  struct Case {
    const char* what;
    std::function<void()> open;
    std::string expected;
  };
  const Case cases[] = {
      // The failed file's tab goes again: 39 tabs and "New Tab".
      {"folder", [&] { window.OpenFolder(Wide(temp_ / "forty")); },
       "Warning: seriograph:load:failed over 40 items, strip drawn, page drawn"},
      // Every file keeps its tab: 39 tabs of the folder, 40 new ones and "New Tab".
      {"hand-off of 40 files", [&] { window.OnOpenPendingFiles(list, false); },
       "Warning: seriograph:load:failed over 80 items, strip drawn, page drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    painted.Clear();
    c.open();
    EXPECT_EQ(boxes.boxes, std::vector<std::string>{c.expected});
  }
}

TEST_F(MainWindowLoadFailureTest, OpenFileWarnsAndTheWindowGoesOn) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  for (const FailingFile& f : kFiles) {
    SCOPED_TRACE(f.name);
    sink_.Clear();
    const std::wstring path = Wide(temp_ / f.name);
    ui_.openFiles.push_back(path);
    window.Menu().actions.at(kCmdOpenFile)->trigger();
    EXPECT_EQ(LoadWarnings(), std::vector<std::wstring>{L"Cannot load the file \"" + path + L"\": " + f.cause});
    EXPECT_TRUE(window.TabPage(0)->Model().m_rawSeries.empty());
  }
  // A good file still opens afterwards, without a warning.
  sink_.Clear();
  ui_.openFiles.push_back(WriteDataFile("good.txt"));
  window.Menu().actions.at(kCmdOpenFile)->trigger();
  EXPECT_TRUE(LoadWarnings().empty());
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
}

TEST_F(MainWindowLoadFailureTest, GermanWarningText) {
  core::SetCurrentLanguage(core::kLanguageGerman);
  CSeriographDlg window({Wide(temp_ / "fifo.txt")}, false);
  window.OnInitDialog();
  EXPECT_EQ(LoadWarnings(), std::vector<std::wstring>{L"Die Datei \"" + Wide(temp_ / "fifo.txt") +
                                                      L"\" kann nicht geladen werden: sie ist keine gew\u00F6hnliche Datei"});
}

// Names that are not UTF-8 reach the system with their bytes, from the command line and from a drop.
TEST_F(MainWindowLoadFailureTest, NamesThatAreNotUtf8OpenFromTheCommandLineAndFromADrop) {
  const std::string name = "d\xff\xfe.txt";
  testing_support::WriteFileBytes(temp_ / name, "1 2\n3 4\n");
  const QUrl dropped = QUrl::fromEncoded(("file://" + temp_.path() + "/d%FF%FE.txt").c_str());
  const std::wstring fromDrop = LocalFilePathOfUrl(dropped);
  EXPECT_EQ(platform::EncodePath(fromDrop), temp_ / name);

  CSeriographDlg window({platform::DecodePath(temp_ / name), fromDrop}, false);
  window.OnInitDialog();
  EXPECT_TRUE(LoadWarnings().empty());
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
  EXPECT_EQ(window.TabPage(1)->Model().m_rawSeries.size(), 2u);
}

// Mode 0311: the folder can be passed through but not listed. Root lists it all the same, so a test
// run as root checks that case in a run of this test as the user nobody (below).
TEST_F(MainWindowLoadFailureTest, FoldersThatCannotBeReadAreNamedWithTheirCause) {
  ASSERT_EQ(mkdir((temp_ / "locked").c_str(), 0700), 0);
  testing_support::WriteFileBytes(temp_ / "locked/inside.txt", "1 2\n3 4\n");
  ASSERT_EQ(chmod((temp_ / "locked").c_str(), 0311), 0);
  // Readable again at the end, so that the temporary folder can be removed by any user.
  struct Unlock {
    std::string path;
    ~Unlock() { chmod(path.c_str(), 0700); }
  } unlock{temp_ / "locked"};
  testing_support::WriteFileBytes(temp_ / "plain", "1 2\n3 4\n");
  struct Case {
    const char* what;
    std::string folder;
    int error;
    bool fromRecentList;
  };
  const Case cases[] = {
      {"removed since it was chosen", temp_ / "gone/", ENOENT, false},
      {"removed since it entered the recent list", temp_ / "gone/", ENOENT, true},
      {"a file where the folder was", temp_ / "plain/", ENOTDIR, true},
      {"no read permission (mode 0311)", temp_ / "locked/", EACCES, false},
  };
  CSeriographDlg window({WriteDataFile("shown.txt")}, false);
  window.OnInitDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.error == EACCES && geteuid() == 0) continue;
    sink_.Clear();
    const std::wstring folder = Wide(c.folder);
    if (c.fromRecentList) {
      core::GetDisplayDataset().AddRecentFolder(folder);
      window.OnRecentFolder(0);
    } else {
      ui_.folders.push_back(folder);
      window.Menu().actions.at(kCmdOpenFolder)->trigger();
    }
    std::vector<std::wstring> warnings;
    for (const auto& m : sink_.Messages())
      if (m.instruction == L"Warning: seriograph:folder:read:failed") warnings.push_back(m.content);
    EXPECT_EQ(warnings, std::vector<std::wstring>{L"The folder \"" + folder + L"\" cannot be read: " +
                                                  Wide(core::ErrorText(c.error))});
    // The tabs stay as they were, and nothing was added to undo.
    ASSERT_EQ(window.TabPageCount(), 1);
    EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
    EXPECT_FALSE(window.Menu().actions.at(kCmdUndo)->isEnabled());
    if (c.error == EACCES) std::cout << "mode 0311 checked as user " << geteuid() << std::endl;
  }
}

TEST_F(MainWindowLoadFailureTest, FolderWithoutReadPermissionAsAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "checked by the test above in this run";
  const testing_support::OrdinaryUserRun run = testing_support::RunTestAsOrdinaryUser(
      "MainWindowLoadFailureTest.FoldersThatCannotBeReadAreNamedWithTheirCause");
  if (!run.skipReason.empty()) GTEST_SKIP() << run.skipReason;
  EXPECT_TRUE(run.childPassed) << run.childOutput;
  EXPECT_NE(run.childOutput.find("mode 0311 checked as user 65534"), std::string::npos) << run.childOutput;
}

}  // namespace

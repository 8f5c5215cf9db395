// Sessions, undo and renaming through the main window on the offscreen platform, with the
// recording UI double: save and load, New Session, the undo list's commands and menu states,
// missing, damaged and unwritable session files, the time index of sample dataset II, captions,
// and the rename dialog.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/main_window.h"
#include "app/rename_tab_dialog.h"
#include "core/atomic_file.h"
#include "core/localized_string.h"
#include "core/option_table.h"
#include "core/write_failure_message.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;
using main_window_testing::TabTexts;
using Call = RecordingUiServices::Call;

bool Enabled(const CSeriographDlg& window, int command) { return window.Menu().actions.at(command)->isEnabled(); }

// A click on the pseudo-tab: one undo snapshot and a new tab.
void ClickNewTab(CSeriographDlg& window) { window.TabControl()->setCurrentIndex(window.TabControl()->count() - 1); }

struct Bytes {
  std::string b;
  Bytes& I(int32_t v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Bytes& T(const std::string& s) {
    I(static_cast<int32_t>(s.size()));
    b += s;
    return *this;
  }
  Bytes& D(double v) {
    b.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  Bytes& Samples(const std::vector<double>& v) {
    for (double x : v) D(x);
    return *this;
  }
};

// A session file of tabs without series, by their caption bytes.
std::string SessionBytes(const std::vector<std::string>& captions, int32_t selected, int32_t counter) {
  Bytes record;
  record.T("").T("").T("").T("").I(0).I(100).I(-1);
  Bytes payload;
  payload.I(static_cast<int32_t>(captions.size())).I(selected);
  for (const std::string& caption : captions) payload.T(caption).T(record.b);
  payload.I(counter);
  return Bytes().T(payload.b).b;
}

class SessionsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    core::SetAtomicWriteBeforeRenameHook(nullptr);
    MainWindowTest::TearDown();
  }
  // Runs the rename dialog of the selected tab, letting act work on it while it is shown.
  void Rename(CSeriographDlg& window, const std::function<void(CSGRenameTabDialog&)>& act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CSGRenameTabDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      seen = true;
      act(*dialog);
    });
    window.Menu().actions.at(kCmdRenameTab)->trigger();
    EXPECT_TRUE(seen);
  }
  std::wstring Path(const std::string& name) { return Wide(temp_ / name); }
};

TEST_F(SessionsTest, ThreeTabsSavedAndLoadedWithTheirSelectionAndCounter) {
  const std::wstring a = WriteDataFile("a.txt", 5), b = WriteDataFile("b.txt", 7), c = WriteDataFile("c.txt", 9);
  CSeriographDlg window({a, b, c}, false);
  window.OnInitDialog();
  window.SelectTab(1, false);
  window.TabPage(1)->Model().SetSeriesChecked(0, false);
  const std::wstring session = Path("three.sgs");
  ui_.saveFiles.push_back(session);
  window.Menu().actions.at(kCmdSaveSessionAs)->trigger();
  ASSERT_EQ(ui_.Calls(Call::SaveFile).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::SaveFile)[0].text, L"SGS Files (*.sgs)|*.sgs|All Files (*.*)|*.*||");
  EXPECT_TRUE(Enabled(window, kCmdSaveSession));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph - three.sgs"));
  EXPECT_EQ(core::GetDisplayDataset().GetRecentSessions().front(), session);

  window.Menu().actions.at(kCmdNewSession)->trigger();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_FALSE(Enabled(window, kCmdSaveSession));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph"));

  ui_.openFiles.push_back(session);
  window.Menu().actions.at(kCmdLoadSession)->trigger();
  ProcessEvents();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"Dataset 3", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 1);
  EXPECT_TRUE(window.TabPage(1)->isVisible());
  EXPECT_EQ(window.TabPage(2)->Model().m_fileName, c);
  EXPECT_EQ(window.TabPage(2)->Model().m_sampleCount, 9);
  EXPECT_FALSE(window.TabPage(1)->Model().IsSeriesChecked(0));
  EXPECT_EQ(window.m_sessionPath, session);
  ClickNewTab(window);
  EXPECT_EQ(window.TabText(3), L"Dataset 4");
}

TEST_F(SessionsTest, SessionWithoutTabsGivesOneFreshTabAfterTheCounter) {
  testing_support::WriteFileBytes(temp_ / "none.sgs", SessionBytes({}, 0, 6));
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  EXPECT_TRUE(window.LoadSession(Path("none.sgs")));
  ProcessEvents();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 7", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 0);
}

TEST_F(SessionsTest, SessionOfManyTabsRestoresCaptionsSelectionAndOnePageInView) {
  // Loading many tabs lays the strip out and shows the selected page once, at the end: every
  // caption must still be there, in order and shown, the selection must be the stored one, and
  // exactly one page may be in view, also after moving to another tab and back.
  constexpr int kTabs = 300;
  constexpr int kSelected = 217;
  std::vector<std::string> captions;
  for (int i = 0; i < kTabs; ++i) captions.push_back("Messung " + std::to_string(i + 1));
  testing_support::WriteFileBytes(temp_ / "many.sgs", SessionBytes(captions, kSelected, kTabs));
  const std::wstring a = WriteDataFile("a.txt", 6);
  CSeriographDlg window({a}, false);
  window.OnInitDialog();
  ASSERT_TRUE(window.LoadSession(Path("many.sgs")));
  ProcessEvents();

  const auto visiblePages = [&window] {
    int visible = 0;
    for (int i = 0; i < window.TabPageCount(); ++i) visible += window.TabPage(i)->isVisible() ? 1 : 0;
    return visible;
  };
  ASSERT_EQ(window.TabPageCount(), kTabs);
  ASSERT_EQ(window.TabControl()->count(), kTabs + 1);
  for (int i = 0; i < kTabs; ++i) EXPECT_EQ(window.TabText(i), L"Messung " + std::to_wstring(i + 1));
  EXPECT_EQ(window.TabText(kTabs), L"New Tab");
  EXPECT_TRUE(window.TabControl()->isVisible());
  EXPECT_EQ(window.CurrentTabIndex(), kSelected);
  EXPECT_EQ(window.TabControl()->currentIndex(), kSelected);
  // The strip shows the selected item, scrolled into view from the far end.
  EXPECT_FALSE(window.TabControl()->tabRect(kSelected).isEmpty());
  EXPECT_TRUE(window.TabControl()->tabRect(0).isEmpty());
  EXPECT_TRUE(window.TabPage(kSelected)->isVisible());
  EXPECT_EQ(visiblePages(), 1);
  // The page in view fills the page area like the one shown before the session.
  EXPECT_GT(window.TabPage(kSelected)->width(), 0);
  EXPECT_TRUE(window.TabPage(kSelected)->RangeEdit(tab::RangeEdit::XMin)->isVisible());

  window.TabControl()->setCurrentIndex(3);
  EXPECT_TRUE(window.TabPage(3)->isVisible());
  EXPECT_EQ(visiblePages(), 1);
  EXPECT_EQ(window.TabPage(3)->geometry(), window.TabPage(kSelected)->geometry());
  window.TabControl()->setCurrentIndex(kSelected);
  EXPECT_EQ(visiblePages(), 1);

  // The counter continues the names, and undo brings the single file's tab back.
  ClickNewTab(window);
  EXPECT_EQ(window.TabText(kTabs), L"Dataset " + std::to_wstring(kTabs + 1));
  EXPECT_EQ(visiblePages(), 1);
  window.OnEditUndo();  // before the new tab
  window.OnEditUndo();  // before the session
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 1);
  EXPECT_EQ(window.TabPage(0)->Model().m_fileName, a);
  EXPECT_EQ(visiblePages(), 1);
  EXPECT_TRUE(window.TabControl()->isVisible());
}

TEST_F(SessionsTest, CaptionsInUtf8AndInOlderCodePageBytesReadRight) {
  testing_support::WriteFileBytes(temp_ / "captions.sgs",
                                  SessionBytes({"\xC2\xB5m \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC", "\xB5m \x96 a&b"}, 0, 2));
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ASSERT_TRUE(window.LoadSession(Path("captions.sgs")));
  EXPECT_EQ(window.TabText(0), L"µm – 東京");
  EXPECT_EQ(window.TabText(1), L"µm – a&b");
  // The strip shows "&" itself, not as a mnemonic.
  EXPECT_EQ(window.TabControl()->tabText(1), QStringLiteral("µm – a&&b"));
  // Saved again, the captions are UTF-8.
  window.m_sessionPath = Path("again.sgs");
  ASSERT_TRUE(window.WriteSessionFile());
  const std::string saved = testing_support::ReadFileBytes(temp_ / "again.sgs");
  EXPECT_NE(saved.find("\xC2\xB5m \xE2\x80\x93 a&b"), std::string::npos);
}

TEST_F(SessionsTest, UndoAndRedoFollowTheSnapshotsAndSetTheMenuStates) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  EXPECT_FALSE(Enabled(window, kCmdUndo));
  EXPECT_FALSE(Enabled(window, kCmdRedo));
  window.OnEditUndo();  // nothing to undo
  EXPECT_EQ(window.TabPageCount(), 1);
  EXPECT_FALSE(Enabled(window, kCmdUndo));

  // Five changes: tabs 2 to 6.
  for (int i = 0; i < 5; ++i) ClickNewTab(window);
  ASSERT_EQ(window.TabPageCount(), 6);
  EXPECT_EQ(window.UndoList().Size(), 4u);
  EXPECT_TRUE(Enabled(window, kCmdUndo));
  EXPECT_FALSE(Enabled(window, kCmdRedo));
  // Two pushes without a change add one snapshot.
  window.PushUndoState();
  window.PushUndoState();
  EXPECT_EQ(window.UndoList().Size(), 4u);

  // Undo goes back three states from the state after the fifth change.
  std::vector<int> counts;
  for (int i = 0; i < 4; ++i) {
    window.Menu().actions.at(kCmdUndo)->trigger();
    ProcessEvents();
    counts.push_back(window.TabPageCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{5, 4, 3, 3}));
  EXPECT_FALSE(Enabled(window, kCmdUndo));
  EXPECT_TRUE(Enabled(window, kCmdRedo));
  window.Menu().actions.at(kCmdRedo)->trigger();
  ProcessEvents();
  EXPECT_EQ(window.TabPageCount(), 4);
  EXPECT_EQ(window.TabText(3), L"Dataset 4");
  EXPECT_TRUE(window.TabPage(window.CurrentTabIndex())->isVisible());

  // A new change: what was undone cannot be redone.
  ClickNewTab(window);
  EXPECT_FALSE(Enabled(window, kCmdRedo));
  window.OnEditRedo();
  EXPECT_EQ(window.TabPageCount(), 5);
}

TEST_F(SessionsTest, MissingSessionFileShowsTheMessageAndSaveCreatesIt) {
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  const std::wstring missing = Path("later.sgs");
  EXPECT_FALSE(window.LoadSession(missing));
  ASSERT_EQ(ui_.Calls(Call::Message).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::Message)[0].text, core::LoadLocalizedString(1292));
  EXPECT_EQ(window.UndoList().Size(), 1u);
  EXPECT_EQ(window.m_sessionPath, missing);
  EXPECT_EQ(core::GetDisplayDataset().GetRecentSessions().front(), missing);
  EXPECT_TRUE(Enabled(window, kCmdSaveSession));
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);  // tabs as they were

  window.Menu().actions.at(kCmdSaveSession)->trigger();
  EXPECT_FALSE(testing_support::ReadFileBytes(temp_ / "later.sgs").empty());
  EXPECT_EQ(ui_.Calls(Call::Message).size(), 1u);
}

TEST_F(SessionsTest, DamagedSessionFileChangesNoTabAndDoesNotBecomeTheSessionPath) {
  std::string damaged = SessionBytes({"one", "two"}, 0, 2);
  damaged.resize(damaged.size() - 6);
  testing_support::WriteFileBytes(temp_ / "damaged.sgs", damaged);
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  EXPECT_FALSE(window.LoadSession(Path("damaged.sgs")));
  ProcessEvents();
  ASSERT_EQ(ui_.Calls(Call::Message).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::Message)[0].text, core::LoadLocalizedString(9060));
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
  EXPECT_TRUE(window.m_sessionPath.empty());
  EXPECT_FALSE(Enabled(window, kCmdSaveSession));
  EXPECT_EQ(core::GetDisplayDataset().GetRecentSessions().front(), Path("damaged.sgs"));
  EXPECT_EQ(window.UndoList().Size(), 1u);
}

// A FIFO, a folder, a device or a link to nowhere named as a session: the message at once, and
// the tabs as they were.
TEST_F(SessionsTest, SpecialFilesNamedAsSessionsShowTheMessageAndChangeNoTab) {
  ASSERT_EQ(::mkfifo((temp_ / "fifo.sgs").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((temp_ / "folder.sgs").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/zero", (temp_ / "zero.sgs").c_str()), 0);
  ASSERT_EQ(::symlink((temp_ / "nowhere").c_str(), (temp_ / "dangling.sgs").c_str()), 0);
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  size_t messages = 0;
  for (const char* name : {"fifo.sgs", "folder.sgs", "zero.sgs", "dangling.sgs"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(window.LoadSession(Path(name)));
    ProcessEvents();
    ASSERT_EQ(ui_.Calls(Call::Message).size(), ++messages);
    EXPECT_EQ(ui_.Calls(Call::Message).back().text, core::LoadLocalizedString(1292));
    EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
    EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
  }
}

// A session that is there but does not load is no save target, whatever session was loaded
// before: the caption drops the name, Save Session is greyed out and does nothing, Save Session As
// asks for a name, and the file keeps its bytes. (A link to itself is refused by the system as a
// file without read permission is; root reads those, so the link stands for them.)
TEST_F(SessionsTest, SessionThatFailsToLoadIsNoLongerTheSaveTarget) {
  const std::string damagedBytes = SessionBytes({"one", "two"}, 0, 2).substr(0, 20);
  testing_support::WriteFileBytes(temp_ / "damaged.sgs", damagedBytes);
  ASSERT_EQ(::mkfifo((temp_ / "fifo.sgs").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((temp_ / "folder.sgs").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((temp_ / "loop.sgs").c_str(), (temp_ / "loop.sgs").c_str()), 0);
  testing_support::WriteFileBytes(temp_ / "good.sgs", SessionBytes({"four", "tabs", "were", "here"}, 1, 4));
  const struct {
    const char* name;
    int message;
  } cases[] = {{"damaged.sgs", 9060}, {"fifo.sgs", 1292}, {"folder.sgs", 1292}, {"loop.sgs", 1292}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSeriographDlg window({}, false);
    window.OnInitDialog();
    ASSERT_TRUE(window.LoadSession(Path("good.sgs")));
    ASSERT_TRUE(Enabled(window, kCmdSaveSession));
    const size_t messages = ui_.Calls(Call::Message).size();

    EXPECT_FALSE(window.LoadSession(Path(c.name)));
    ProcessEvents();
    ASSERT_EQ(ui_.Calls(Call::Message).size(), messages + 1);
    EXPECT_EQ(ui_.Calls(Call::Message).back().text, core::LoadLocalizedString(c.message));
    EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"four", L"tabs", L"were", L"here", L"New Tab"}));
    EXPECT_TRUE(window.m_sessionPath.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph"));
    EXPECT_FALSE(Enabled(window, kCmdSaveSession));

    window.OnSaveSession();
    const size_t saveDialogs = ui_.Calls(Call::SaveFile).size();
    window.OnSaveSessionAs();  // no name given: the dialog is cancelled
    EXPECT_EQ(ui_.Calls(Call::SaveFile).size(), saveDialogs + 1);
    EXPECT_EQ(ui_.Calls(Call::Message).size(), messages + 1);
    EXPECT_EQ(testing_support::ReadFileBytes(temp_ / "damaged.sgs"), damagedBytes);
    EXPECT_EQ(testing_support::ReadFileBytes(temp_ / "good.sgs"), SessionBytes({"four", "tabs", "were", "here"}, 1, 4));
  }
  struct stat info {};
  ASSERT_EQ(::lstat((temp_ / "fifo.sgs").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(::lstat((temp_ / "folder.sgs").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A tab record without series whose sample count is huge is the empty tab a new tab is.
TEST_F(SessionsTest, TabWithoutSeriesAndAHugeSampleCountLoadsAsAnEmptyTab) {
  for (const int32_t n : {100'000'000, std::numeric_limits<int32_t>::max()}) {
    Bytes record;
    record.T("").T("").T("").T("").I(0).I(n).I(-1);
    Bytes payload;
    payload.I(1).I(0).T("huge").T(record.b).I(1);
    testing_support::WriteFileBytes(temp_ / "huge.sgs", Bytes().T(payload.b).b);
    CSeriographDlg window({}, false);
    window.OnInitDialog();
    ASSERT_TRUE(window.LoadSession(Path("huge.sgs")));
    EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"huge", L"New Tab"}));
    const tab::SGTabModel& model = window.TabPage(0)->Model();
    EXPECT_TRUE(model.m_rawSeries.empty());
    EXPECT_EQ(model.m_sampleCount, tab::kDefaultSampleCount);
    EXPECT_EQ(model.m_indexX.size(), static_cast<size_t>(tab::kDefaultSampleCount));
  }
}

TEST_F(SessionsTest, FailedWriteShowsTheMessageAndKeepsTheOldFile) {
  testing_support::WriteFileBytes(temp_ / "old.sgs", "old content");
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  core::SetAtomicWriteBeforeRenameHook([](const std::string&) { return false; });
  ui_.saveFiles.push_back(Path("old.sgs"));
  window.OnSaveSessionAs();
  ASSERT_EQ(ui_.Calls(Call::Message).size(), 1u);
  EXPECT_EQ(ui_.Calls(Call::Message)[0].text, core::WriteFailureMessage(Path("old.sgs"), ECANCELED));
  EXPECT_EQ(testing_support::ReadFileBytes(temp_ / "old.sgs"), "old content");

  // A folder that cannot take the file (here: one that does not exist) fails the same way.
  core::SetAtomicWriteBeforeRenameHook(nullptr);
  ui_.saveFiles.push_back(Path("missing/folder.sgs"));
  window.OnSaveSessionAs();
  ASSERT_EQ(ui_.Calls(Call::Message).size(), 2u);
  EXPECT_EQ(ui_.Calls(Call::Message)[1].text, core::WriteFailureMessage(Path("missing/folder.sgs"), ENOENT));

  // Neither file became the session's file or a recent session.
  EXPECT_TRUE(window.m_sessionPath.empty());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph"));
  EXPECT_TRUE(core::GetDisplayDataset().GetRecentSessions().empty());
}

TEST_F(SessionsTest, SampleDatasetTwoKeepsItsTimeIndexThroughUndoRedoAndSessions) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.OnOpenSampleDataset(2);
  const tab::SGTabModel& loaded = window.TabPage(0)->Model();
  ASSERT_EQ(loaded.m_indexColumn, 1);
  const std::vector<double> index = loaded.m_indexX;
  const std::vector<std::wstring> names = loaded.m_names;
  const std::wstring indexName = loaded.m_indexName;

  auto expectIndexKept = [&](const char* when) {
    SCOPED_TRACE(when);
    const tab::SGTabModel& model = window.TabPage(0)->Model();
    EXPECT_EQ(model.m_indexColumn, 1);
    EXPECT_EQ(model.m_indexX, index);
    EXPECT_EQ(model.m_indexName, indexName);
    EXPECT_EQ(model.m_names, names);
  };
  ClickNewTab(window);
  window.OnEditUndo();
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 1);
  expectIndexKept("undo");
  window.OnEditRedo();
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 2);
  expectIndexKept("redo");
  window.m_sessionPath = Path("phase.sgs");
  ASSERT_TRUE(window.WriteSessionFile());
  ASSERT_TRUE(window.LoadSession(Path("phase.sgs")));
  ProcessEvents();
  expectIndexKept("session");
}

// A tab record with a stored view and series without steps; indexColumn 0 for the default index.
std::string ViewRecord(const std::vector<double>& view, const std::vector<std::vector<double>>& series,
                       int32_t indexColumn) {
  Bytes r;
  const std::wstring noFile = core::LoadLocalizedString(1123);
  r.T("time").T("mV").T("Profile").T(QString::fromStdWString(noFile).toStdString()).I(-1);
  for (double v : view) r.D(v);
  r.I(static_cast<int32_t>(series.size())).I(static_cast<int32_t>(series.front().size()));
  for (size_t i = 0; i < series.size(); ++i) r.T("s" + std::to_string(i)).I(1).Samples(series[i]).Samples(series[i]).I(0);
  r.I(-1);
  if (indexColumn >= 1) r.I(indexColumn);
  return r.b;
}

TEST_F(SessionsTest, TwoTabsWithATimeIndexAndStoredViewsSaveBackToTheSameBytes) {
  // Tab 1: the default index, zoomed. Tab 2: a time index 1000.5 upward (far outside a fresh tab's
  // view 0..100) and a y view inside the full range but away from its ends.
  std::vector<double> ramp(300), time(1000), wave(1000), other(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5 * static_cast<double>(i);
  for (size_t i = 0; i < time.size(); ++i) {
    time[i] = 1000.5 + 0.1 * static_cast<double>(i);
    wave[i] = 12.5 + 7 * std::sin(static_cast<double>(i) / 40);
    other[i] = 11 + 3 * std::cos(static_cast<double>(i) / 25);
  }
  Bytes payload;
  payload.I(2).I(1);
  payload.T("plain").T(ViewRecord({20, 180, 70, 10}, {ramp, ramp}, 0));
  payload.T("timed").T(ViewRecord({1010.2, 1080.7, 20.39, 4.62}, {time, wave, other}, 1));
  payload.I(2);
  const std::string original = Bytes().T(payload.b).b;
  testing_support::WriteFileBytes(temp_ / "views.sgs", original);

  CSeriographDlg window({}, false);
  window.OnInitDialog();
  auto savedBytes = [&](const char* name) {
    window.m_sessionPath = Path(name);
    EXPECT_TRUE(window.WriteSessionFile());
    return testing_support::ReadFileBytes(temp_ / name);
  };
  ASSERT_TRUE(window.LoadSession(Path("views.sgs")));
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 2);
  const tab::SGTabModel& timed = window.TabPage(1)->Model();
  EXPECT_EQ(timed.m_indexColumn, 1);
  EXPECT_EQ(timed.m_viewYMax, 20.39);
  EXPECT_EQ(timed.m_viewYMin, 4.62);
  // The full y range holds every sample of the checked series, not only the first.
  EXPECT_LE(timed.m_fullYMin, 5.5);
  EXPECT_GE(timed.m_fullYMax, 19.5);
  EXPECT_TRUE(savedBytes("loaded.sgs") == original);

  // Rebuilt from undo snapshots: undo of a new tab, and redo after an undo of the load.
  ClickNewTab(window);
  window.OnEditUndo();
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 2);
  EXPECT_TRUE(savedBytes("undone.sgs") == original);
  window.OnEditUndo();
  ProcessEvents();
  window.OnEditRedo();
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 2);
  EXPECT_TRUE(savedBytes("redone.sgs") == original);
  EXPECT_EQ(window.TabPage(1)->Model().m_indexLabel, L"s0");
  EXPECT_EQ(window.TabPage(0)->Model().m_indexLabel, L"Index");
}

TEST_F(SessionsTest, RenameTakesOneSnapshotAndUndoRestoresTheName) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  std::wstring label;
  Rename(window, [&](CSGRenameTabDialog& dialog) {
    label = dialog.Label()->text().toStdWString();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Tab"));
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Dataset 1"));
    EXPECT_EQ(dialog.Edit()->selectedText(), QStringLiteral("Dataset 1"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Abbrechen"));
    dialog.Edit()->setText(QStringLiteral("a&b"));
    dialog.OkButton()->click();
  });
  EXPECT_EQ(label, L"Name of tab:");
  EXPECT_EQ(window.TabText(0), L"a&b");
  EXPECT_EQ(window.UndoList().Size(), 1u);

  Rename(window, [](CSGRenameTabDialog& dialog) {
    dialog.Edit()->setText(QStringLiteral("ignored"));
    dialog.CancelButton()->click();
  });
  EXPECT_EQ(window.TabText(0), L"a&b");
  EXPECT_EQ(window.UndoList().Size(), 1u);

  Rename(window, [](CSGRenameTabDialog& dialog) {
    dialog.Edit()->clear();
    dialog.OkButton()->click();
  });
  EXPECT_EQ(window.TabText(0), L"");
  window.OnEditUndo();
  ProcessEvents();
  EXPECT_EQ(window.TabText(0), L"a&b");
}

TEST_F(SessionsTest, RenameDialogCutsLongNamesAndSpeaksGerman) {
  CSGRenameTabDialog dialog(std::wstring(1200, L'x'));
  EXPECT_EQ(dialog.Name().size(), 998u);
  EXPECT_EQ(dialog.Edit()->text().size(), 998);
  dialog.Edit()->setText(QString(1200, QLatin1Char('y')));
  EXPECT_EQ(dialog.Name(), std::wstring(998, L'y'));

  core::SetCurrentLanguage(core::kLanguageGerman);
  CSGRenameTabDialog german(L"a");
  EXPECT_EQ(german.Label()->text(), QStringLiteral("Name des Tabs:"));
}

TEST_F(SessionsTest, WithoutDatasetTabSessionsGoOnAndRenameDoesNothing) {
  testing_support::WriteFileBytes(temp_ / "two.sgs", SessionBytes({"one", "two"}, 1, 2));
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.CloseCurrentTab(false);
  ProcessEvents();
  ASSERT_EQ(window.TabPageCount(), 0);
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseTab, 2);

  window.OnRenameTab();  // no dialog is shown: the test would hang on one
  EXPECT_EQ(window.UndoList().Size(), 0u);
  ui_.openFiles.push_back(Path("two.sgs"));
  window.OnLoadSession();
  ProcessEvents();
  EXPECT_TRUE(ui_.Calls(Call::Question).empty());
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"one", L"two", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 1);

  window.CloseCurrentTab(false);
  window.CloseCurrentTab(false);
  ProcessEvents();
  window.Menu().recentSessions->actions().front()->trigger();  // "two.sgs", the newest
  ProcessEvents();
  EXPECT_TRUE(ui_.Calls(Call::Question).empty());
  EXPECT_EQ(window.TabPageCount(), 2);

  window.CloseCurrentTab(false);
  window.CloseCurrentTab(false);
  ProcessEvents();
  window.OnNewSession();
  EXPECT_TRUE(ui_.Calls(Call::Question).empty());
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
}

// The captions of the tabs a session file holds (empty when it does not load).
std::vector<std::string> CaptionsIn(const std::wstring& path) {
  SessionSnapshot session;
  std::vector<std::string> captions;
  if (ReadSessionFromFile(platform::EncodeNarrowText(path), session) == SessionFileResult::Ok)
    for (const SessionTab& t : session.tabs) captions.push_back(t.caption);
  return captions;
}

// Undo and redo of a session load bring back the session path of the state they restore, so that
// Save Session never writes the tabs of one state over the file of another: undone, the earlier
// tabs are saved to their own file or, when they had none, a name is asked for; redone, the
// loaded tabs go back into the loaded file. The caption follows the path.
TEST_F(SessionsTest, UndoAndRedoOfASessionLoadBringBackTheSessionPathOfTheirState) {
  const std::wstring loaded = Path("s2.sgs");
  testing_support::WriteFileBytes(temp_ / "s2.sgs", SessionBytes({"Loaded 1", "Loaded 2"}, 0, 2));
  const std::vector<std::string> loadedTabs = {"Loaded 1", "Loaded 2"};
  for (const bool earlierFile : {false, true}) {
    SCOPED_TRACE(earlierFile ? "the earlier tabs had their own file" : "the earlier tabs had no file");
    CSeriographDlg window({WriteDataFile("a.txt"), WriteDataFile("b.txt"), WriteDataFile("c.txt")}, false);
    window.OnInitDialog();
    const std::wstring earlier = Path("earlier.sgs");
    if (earlierFile) {
      ui_.saveFiles.push_back(earlier);
      window.OnSaveSessionAs();
    }
    const QString earlierTitle = earlierFile ? QStringLiteral("Seriograph - earlier.sgs") : QStringLiteral("Seriograph");
    ASSERT_TRUE(window.LoadSession(loaded));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph - s2.sgs"));

    window.OnEditUndo();
    ASSERT_EQ(window.TabPageCount(), 3);
    EXPECT_EQ(window.windowTitle(), earlierTitle);
    EXPECT_EQ(Enabled(window, kCmdSaveSession), earlierFile);
    const size_t asked = ui_.Calls(Call::SaveFile).size();
    window.OnSaveSession();  // no name given when asked: nothing is written
    EXPECT_EQ(ui_.Calls(Call::SaveFile).size(), asked + (earlierFile ? 0 : 1));
    EXPECT_EQ(CaptionsIn(loaded), loadedTabs);
    if (earlierFile) {
      EXPECT_EQ(CaptionsIn(earlier).size(), 3u);
    }

    window.OnEditRedo();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph - s2.sgs"));
    EXPECT_TRUE(Enabled(window, kCmdSaveSession));
    window.OnSaveSession();
    EXPECT_EQ(CaptionsIn(loaded), loadedTabs);
    EXPECT_EQ(ui_.Calls(Call::SaveFile).size(), asked + (earlierFile ? 0 : 1));

    window.OnEditUndo();
    EXPECT_EQ(window.windowTitle(), earlierTitle);
    ui_.saveFiles.push_back(Path("named.sgs"));
    window.OnSaveSession();
    EXPECT_EQ(CaptionsIn(loaded), loadedTabs);
    EXPECT_EQ(CaptionsIn(earlierFile ? earlier : Path("named.sgs")).size(), 3u);
    ui_.saveFiles.clear();
  }
}

}  // namespace

// The main window on the offscreen platform with the recording UI double: opening files into
// tabs, the pseudo-tab, closing tabs, pending lists, folders, drops, recent menus, commands
// without a tab, close confirmation, placement storing and the links.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "app/about_dialog.h"
#include "app/hyperlink_control.h"
#include "app/main_window.h"
#include "core/option_table.h"
#include "core/version_line.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;
using main_window_testing::TabTexts;
using Call = RecordingUiServices::Call;

const std::wstring& FileOf(CSeriographDlg& window, int tab) { return window.TabPage(tab)->Model().m_fileName; }
size_t SeriesOf(CSeriographDlg& window, int tab) { return window.TabPage(tab)->Model().m_rawSeries.size(); }

QAction* FirstAction(QMenu* menu) { return menu->actions().isEmpty() ? nullptr : menu->actions().front(); }

TEST_F(MainWindowTest, WithoutFilesOneEmptyTabBeforeThePseudoTab) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 0);
  EXPECT_TRUE(window.TabPage(0)->isVisible());
  EXPECT_EQ(window.m_tabCounter, 1);
  EXPECT_TRUE(window.IsReadyForHandOff());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Seriograph"));
}

// Right and Left on the focused tab strip go from tab to tab: the page shown keeps its hands off
// the focus, so the next key still reaches the strip.
TEST_F(MainWindowTest, ArrowKeysOnTheStripWalkThroughTheTabs) {
  CSeriographDlg window({WriteDataFile("a.txt"), WriteDataFile("b.txt"), WriteDataFile("c.txt")}, false);
  window.OnInitDialog();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 120000));
  window.SelectTab(0, false);
  window.TabControl()->setFocus();
  for (const int expected : {1, 2, 1, 0}) {
    QTest::keyClick(window.TabControl(), expected > window.CurrentTabIndex() ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(window.CurrentTabIndex(), expected);
    EXPECT_TRUE(window.TabControl()->hasFocus());
    EXPECT_TRUE(window.TabPage(expected)->isVisible());
  }
}

TEST_F(MainWindowTest, EachPendingFileOpensInItsOwnTabAndFailedLoadsKeepTheirTab) {
  const std::wstring first = WriteDataFile("first.txt");
  const std::wstring bad = WriteBadFile("bad.txt");
  const std::wstring noExtension = WriteDataFile("measurement");
  CSeriographDlg window({first, L"", bad, noExtension}, false);
  window.OnInitDialog();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"Dataset 3", L"New Tab"}));
  EXPECT_EQ(FileOf(window, 0), first);
  EXPECT_EQ(SeriesOf(window, 0), 2u);
  EXPECT_EQ(SeriesOf(window, 1), 0u);  // the failed load keeps its tab, empty
  EXPECT_EQ(FileOf(window, 2), noExtension);
  EXPECT_EQ(SeriesOf(window, 2), 2u);
  EXPECT_EQ(window.CurrentTabIndex(), 2);
  // Only the selected page is shown.
  EXPECT_FALSE(window.TabPage(0)->isVisible());
  EXPECT_TRUE(window.TabPage(2)->isVisible());
  EXPECT_FALSE(window.UpdateFlag());  // cleared once the list is open
  EXPECT_TRUE(ui_.records.empty());
}

TEST_F(MainWindowTest, SessionInPendingListOpensNothingElse) {
  const std::wstring data = WriteDataFile("data.txt");
  CSeriographDlg window({data, L"/nowhere/s.sgs"}, false);
  window.OnInitDialog();
  // The session file is missing: its message, and the usual first tab added.
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_EQ(SeriesOf(window, 0), 0u);
  EXPECT_EQ(ui_.Calls(Call::Message).size(), 1u);
  EXPECT_EQ(window.m_sessionPath, L"/nowhere/s.sgs");
}

TEST_F(MainWindowTest, ExistingFolderInPendingListOpensOnlyTheFolder) {
  ASSERT_EQ(mkdir((temp_ / "run").c_str(), 0700), 0);
  testing_support::WriteFileBytes(temp_ / "run/a.txt", "1 2\n3 4\n5 6\n");
  testing_support::WriteFileBytes(temp_ / "run/b.txt", "9\n");  // does not load
  testing_support::WriteFileBytes(temp_ / "run/c.txt", "7\n8\n9\n");
  ASSERT_EQ(mkdir((temp_ / "run/sub").c_str(), 0700), 0);
  const std::wstring data = WriteDataFile("data.txt");
  const std::wstring folder = Wide(temp_ / "run");
  CSeriographDlg window({data, folder}, false);
  window.OnInitDialog();
  // The failed file's tab is closed again and the names stay consecutive.
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"New Tab"}));
  EXPECT_EQ(FileOf(window, 0), folder + L"/a.txt");
  EXPECT_EQ(FileOf(window, 1), folder + L"/c.txt");
  EXPECT_EQ(core::GetDisplayDataset().GetRecentFolders(), std::vector<std::wstring>{folder + L"/"});
  QAction* recentFolder = FirstAction(window.Menu().recentFolders);
  ASSERT_NE(recentFolder, nullptr);
  EXPECT_EQ(recentFolder->text().toStdWString(), folder + L"/");
  EXPECT_TRUE(recentFolder->isEnabled());
}

TEST_F(MainWindowTest, PseudoTabAddsANewSelectedTab) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.TabControl()->setCurrentIndex(1);  // as a click on "New Tab" does
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 1);
  EXPECT_FALSE(window.TabPage(0)->isVisible());
  EXPECT_TRUE(window.TabPage(1)->isVisible());
  // Back to the first tab by the strip.
  window.TabControl()->setCurrentIndex(0);
  EXPECT_TRUE(window.TabPage(0)->isVisible());
  EXPECT_FALSE(window.TabPage(1)->isVisible());
}

TEST_F(MainWindowTest, ClosingTabsSelectsTheFollowingOrPreviousAndTheLastGivesAFreshOne) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.AddTab(true);
  window.AddTab(true);
  ASSERT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"Dataset 3", L"New Tab"}));

  // A middle tab closed from its own button: the following tab is selected; the page object
  // lives until control returns to the event loop.
  window.SelectTab(1, false);
  QPointer<CSGTabDialog> middle = window.TabPage(1);
  middle->OnCloseButton();
  EXPECT_FALSE(middle.isNull());
  ProcessEvents();
  EXPECT_TRUE(middle.isNull());
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 3", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 1);
  EXPECT_TRUE(window.TabPage(1)->isVisible());

  // The last dataset tab: the previous one is selected.
  window.CloseCurrentTab(true);
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 0);

  // The only tab, from its button: a fresh tab with the next number.
  window.TabPage(0)->OnCloseButton();
  ProcessEvents();
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 4", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 0);
  EXPECT_TRUE(window.TabPage(0)->isVisible());
}

TEST_F(MainWindowTest, FolderOfManyFilesGivesConsecutiveTabsWithTheLastInView) {
  // The tabs of a folder are added as one batch: the strip, the page in view and the recent
  // menus are brought up to date once, at its end.
  ASSERT_EQ(mkdir((temp_ / "many").c_str(), 0700), 0);
  constexpr int kFiles = 60;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "m%02d.txt", i);
    // Two files of a single line fail to load, and their tabs go again.
    testing_support::WriteFileBytes(temp_ / (std::string("many/") + name), i == 7 || i == 41 ? "1\n" : "1 2\n2 3\n3 5\n");
  }
  const std::wstring first = WriteDataFile("first.txt");
  CSeriographDlg window({first}, false);
  window.OnInitDialog();
  window.OpenFolder(Wide(temp_ / "many"));
  ProcessEvents();

  ASSERT_EQ(window.TabPageCount(), kFiles - 2);
  std::vector<std::wstring> expected;
  for (int i = 1; i <= kFiles - 2; ++i) expected.push_back(L"Dataset " + std::to_wstring(i));
  expected.push_back(L"New Tab");
  EXPECT_EQ(TabTexts(window), expected);
  EXPECT_TRUE(window.TabControl()->isVisible());
  EXPECT_FALSE(window.TabControl()->tabRect(kFiles - 3).isEmpty());
  EXPECT_EQ(window.CurrentTabIndex(), kFiles - 3);
  EXPECT_EQ(window.TabControl()->currentIndex(), kFiles - 3);
  int visible = 0;
  for (int i = 0; i < window.TabPageCount(); ++i) visible += window.TabPage(i)->isVisible() ? 1 : 0;
  EXPECT_EQ(visible, 1);
  EXPECT_TRUE(window.TabPage(kFiles - 3)->isVisible());
  EXPECT_EQ(window.TabPage(8)->Model().m_fileName, Wide(temp_ / "many/m09.txt"));
  // A page that was never in view still answers for its series and builds its controls on demand.
  EXPECT_EQ(window.TabPage(0)->Model().m_seriesList.size(), 2u);
  EXPECT_NE(window.TabPage(0)->EditButton(0), nullptr);
  EXPECT_EQ(core::GetDisplayDataset().GetRecentFiles().front(), Wide(temp_ / "many/m59.txt"));
  EXPECT_EQ(window.Menu().recentFiles->actions().front()->text().toStdWString(),
            Wide(temp_ / "many/m59.txt"));
}

TEST_F(MainWindowTest, WithoutAnyTabCommandsDoNothingAndThePseudoTabStillAdds) {
  ASSERT_EQ(mkdir((temp_ / "bad").c_str(), 0700), 0);
  testing_support::WriteFileBytes(temp_ / "bad/only.txt", "1\n");
  const std::wstring data = WriteDataFile("data.txt");
  core::GetDisplayDataset().AddRecentFile(data);
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  // A folder in which nothing loads leaves no dataset tab.
  window.OpenFolder(Wide(temp_ / "bad"));
  ASSERT_EQ(window.TabPageCount(), 0);
  ASSERT_EQ(TabTexts(window), std::vector<std::wstring>{L"New Tab"});
  ui_.folders.push_back(Wide(temp_.path()));
  ui_.records.clear();

  window.OnFileOpen();
  window.OnOpenFolder();
  window.OnRecentFile(0);
  window.OnRecentFolder(0);
  window.OnOpenSampleDataset(1);
  window.OpenDroppedPath(data);
  EXPECT_EQ(window.TabPageCount(), 0);
  EXPECT_TRUE(ui_.records.empty());

  // A click on the pseudo-tab, which is the selected item already.
  SGTabControl* strip = window.TabControl();
  const QPoint at = strip->tabRect(0).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(strip, &press);
  EXPECT_EQ(window.TabPageCount(), 1);
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"New Tab"}));
  EXPECT_EQ(window.CurrentTabIndex(), 0);
}

TEST_F(MainWindowTest, RecentMenusShowTheListsOrOneGreyedEmptyEntry) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  for (QMenu* menu : {window.Menu().recentFiles, window.Menu().recentSessions, window.Menu().recentFolders}) {
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("empty"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
  }
  const std::wstring a = WriteDataFile("a.txt");
  const std::wstring b = WriteDataFile("b.txt", 7);
  ASSERT_TRUE(window.TabPage(0)->LoadFile(a, false));
  ASSERT_TRUE(window.TabPage(0)->LoadFile(b, false));
  QMenu* files = window.Menu().recentFiles;
  ASSERT_EQ(files->actions().size(), 2);
  EXPECT_EQ(files->actions()[0]->text().toStdWString(), b);
  EXPECT_EQ(files->actions()[1]->text().toStdWString(), a);
  EXPECT_EQ(window.Menu().recentSessions->actions()[0]->text(), QStringLiteral("empty"));

  // Entry 1 (a.txt) from the menu loads into the current tab; a missing entry does nothing.
  files->actions()[1]->trigger();
  EXPECT_EQ(FileOf(window, 0), a);
  EXPECT_EQ(window.TabPageCount(), 1);
  window.OnRecentFile(7);
  EXPECT_EQ(FileOf(window, 0), a);
  ProcessEvents();  // the refilled menu's old entries go now
  EXPECT_EQ(window.Menu().recentFiles->actions()[0]->text().toStdWString(), a);
}

TEST_F(MainWindowTest, HandOffOpensTheReceivedListInNewTabs) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  const std::wstring a = WriteDataFile("a.txt");
  window.OnOpenPendingFiles({a}, false);
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"New Tab"}));
  EXPECT_EQ(FileOf(window, 1), a);
  EXPECT_EQ(window.PendingFiles(), std::vector<std::wstring>{a});
  EXPECT_FALSE(window.UpdateFlag());
}

// Drops arrive from the drag manager; the test hands the event to the window's handler itself.
class DropWindow : public CSeriographDlg {
 public:
  DropWindow() : CSeriographDlg({}, false) {}
  using CSeriographDlg::dropEvent;
};

TEST_F(MainWindowTest, DroppedPathIsUsedWholeAndOnlyTheFirst) {
  DropWindow window;
  window.OnInitDialog();
  const std::wstring odd = WriteDataFile("my data #1 (copy).txt");
  const std::wstring other = WriteDataFile("other.txt");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdWString(odd)), QUrl::fromLocalFile(QString::fromStdWString(other))});
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  window.dropEvent(&drop);
  EXPECT_EQ(window.TabPageCount(), 1);
  EXPECT_EQ(FileOf(window, 0), odd);
  EXPECT_EQ(SeriesOf(window, 0), 2u);

  // The session extension, in any case, is no data file: the tab keeps its content.
  window.OpenDroppedPath(Wide(temp_ / "saved.SGS"));
  EXPECT_EQ(FileOf(window, 0), odd);
}

TEST_F(MainWindowTest, CloseAsksByOptionFiveAndExitNeverAsks) {
  struct Case {
    const char* what;
    int option;
    bool answer;
    bool exitCommand;
    bool asked;
    bool closed;
  };
  const Case cases[] = {
      {"option 0: closes at once", 0, false, false, false, true},
      {"option 1, answer No: stays open", 1, false, false, true, false},
      {"option 1, answer Yes: closes", 1, true, false, true, true},
      {"Exit from the menu never asks", 1, false, true, false, true},
  };
  for (const Case& c : cases) {
    core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseApp, c.option);
    ui_.records.clear();
    ui_.answers = {c.answer};
    CSeriographDlg window({}, false);
    window.OnInitDialog();
    if (c.exitCommand)
      window.Menu().actions.at(kCmdExit)->trigger();
    else
      window.close();
    const auto questions = ui_.Calls(Call::Question);
    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) {
      EXPECT_EQ(questions[0].caption, L"Confirm closing Seriograph");
      EXPECT_EQ(questions[0].text, L"Are you sure you want to close Seriograph and dismiss all unsaved data?");
    }
    EXPECT_EQ(window.isVisible(), !c.closed) << c.what;
    EXPECT_EQ(window.IsReadyForHandOff(), !c.closed) << c.what;
  }
}

TEST_F(MainWindowTest, PlacementIsStoredOnceReadyButNeverWhileMinimised) {
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ProcessEvents();
  EXPECT_TRUE(settings.sizeReady);
  EXPECT_FALSE(settings.positionReady);  // a first run never stores a position

  window.resize(700, 520);
  ProcessEvents();
  EXPECT_EQ(settings.GetWindowWidth(), 700);
  EXPECT_EQ(settings.GetWindowHeight(), 520);
  EXPECT_EQ(settings.GetWindowShowCommand(), 1);
  window.move(33, 44);
  ProcessEvents();
  EXPECT_EQ(settings.GetWindowX(), 0);
  EXPECT_EQ(settings.GetWindowY(), 0);

  window.setWindowState(Qt::WindowMinimized);
  window.resize(660, 500);
  ProcessEvents();
  EXPECT_EQ(settings.GetWindowWidth(), 700);
  EXPECT_EQ(settings.GetWindowHeight(), 520);
  EXPECT_EQ(settings.GetWindowShowCommand(), 1);

  window.setWindowState(Qt::WindowMaximized);
  ProcessEvents();
  EXPECT_EQ(settings.GetWindowShowCommand(), 3);
  EXPECT_EQ(settings.GetWindowWidth(), 700);  // the normal window's size stays
}

TEST_F(MainWindowTest, StoredSizeMakesThePositionStorable) {
  core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
  settings.SetWindowSize(700, 500);
  settings.SetWindowPosition(20, 30);
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ProcessEvents();
  EXPECT_TRUE(settings.positionReady);
  EXPECT_EQ(window.width(), 700);
  EXPECT_EQ(window.height(), 500);
  window.move(40, 50);
  ProcessEvents();
  EXPECT_EQ(settings.GetWindowX(), 40);
  EXPECT_EQ(settings.GetWindowY(), 50);
  EXPECT_GE(window.minimumWidth(), 640);
  EXPECT_GE(window.minimumHeight(), 480);
}

TEST_F(MainWindowTest, LinksUpdatePageAndDocumentationGoToTheDesktop) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  const auto links = window.findChildren<CHyperlink*>();
  ASSERT_EQ(links.size(), 2);
  for (CHyperlink* link : links) {
    const QPoint at(2, 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link, &release);
  }
  window.Menu().actions.at(kCmdCheckForUpdates)->trigger();
  window.Menu().actions.at(kCmdDocumentation)->trigger();
  const auto urls = ui_.Calls(Call::Url);
  ASSERT_EQ(urls.size(), 4u);
  EXPECT_EQ(urls[0].text, L"https://www.trelvo.com");
  EXPECT_EQ(urls[1].text, L"mailto:seriograph@trelvo.com");
  EXPECT_EQ(urls[2].text, L"https://www.trelvo.com/seriograph/update?version=" + core::ProgramVersionLine().substr(11));
  EXPECT_EQ(urls[3].text.rfind(L"file://", 0), 0u);
  EXPECT_NE(urls[3].text.find(L"/Documentation/Seriograph - Documentation.pdf"), std::wstring::npos) << urls[3].text;
  EXPECT_EQ(core::ProgramVersionLine().rfind(L"Seriograph v", 0), 0u);
}

TEST_F(MainWindowTest, AboutCommandRunsTheDialogModally) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  QString shownTitle;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    shownTitle = modal->windowTitle();
    modal->close();
  });
  window.Menu().actions.at(kCmdAbout)->trigger();
  EXPECT_EQ(shownTitle, QStringLiteral("About Seriograph"));
}

TEST_F(MainWindowTest, AboutDialogShowsVersionAndCentredLinks) {
  CSGAboutDlg about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Seriograph"));
  EXPECT_TRUE(about.TextBlock()->text().startsWith(QString::fromStdWString(core::ProgramVersionLine())));
  EXPECT_EQ(about.WebLink()->Target(), L"https://www.trelvo.com");
  EXPECT_EQ(about.WebLink()->Text(), QStringLiteral("https://www.trelvo.com"));
  EXPECT_EQ(about.MailLink()->Target(), L"mailto:seriograph@trelvo.com");
  EXPECT_EQ(about.WebLink()->TextFlags(), CHyperlink::kCentred);
  EXPECT_EQ(about.MailLink()->TextFlags(), CHyperlink::kCentred);
}

TEST_F(MainWindowTest, SampleDatasetsLoadIntoTheCurrentTab) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.Menu().actions.at(kCmdSampleDatasetI)->trigger();
  EXPECT_EQ(SeriesOf(window, 0), 3u);  // primary, waviness, roughness
  EXPECT_EQ(window.TabPage(0)->Model().m_names[2], L"Roughness");
  window.Menu().actions.at(kCmdSampleDatasetII)->trigger();
  const tab::SGTabModel& phase = window.TabPage(0)->Model();
  EXPECT_EQ(phase.m_rawSeries.size(), 2u);  // the time of day became the index
  EXPECT_EQ(phase.m_indexColumn, 1);
  EXPECT_DOUBLE_EQ(phase.m_indexX.front(), 8 * 3600 + 15 * 60);
  EXPECT_EQ(window.TabPageCount(), 1);
}

TEST_F(MainWindowTest, AtStartOnlySaveSessionUndoAndRedoAreDisabled) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  // Save Session waits for a session path, Undo and Redo for snapshots; every other command works.
  const std::set<int> waiting{kCmdSaveSession, kCmdUndo, kCmdRedo};
  ASSERT_FALSE(window.Menu().actions.empty());
  for (const auto& [id, action] : window.Menu().actions) EXPECT_EQ(action->isEnabled(), !waiting.count(id)) << id;
}

TEST_F(MainWindowTest, OpenFileAndOpenFolderGoThroughTheDialogs) {
  const std::wstring a = WriteDataFile("a.txt");
  ASSERT_EQ(mkdir((temp_ / "two").c_str(), 0700), 0);
  testing_support::WriteFileBytes(temp_ / "two/x.txt", "1\n2\n3\n");
  testing_support::WriteFileBytes(temp_ / "two/y.txt", "4\n5\n6\n");
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  ui_.openFiles.push_back(a);
  window.Menu().actions.at(kCmdOpenFile)->trigger();
  ASSERT_EQ(ui_.Calls(Call::OpenFile).size(), 1u);
  EXPECT_EQ(FileOf(window, 0), a);

  // The tab now holds an unchanged file: option 6 = 1 asks nothing before the folder replaces it.
  ui_.folders.push_back(Wide(temp_ / "two"));
  window.Menu().actions.at(kCmdOpenFolder)->trigger();
  EXPECT_EQ(ui_.Calls(Call::Question).size(), 0u);
  EXPECT_EQ(TabTexts(window), (std::vector<std::wstring>{L"Dataset 1", L"Dataset 2", L"New Tab"}));
  EXPECT_EQ(FileOf(window, 1), Wide(temp_ / "two/y.txt"));

  // A cancelled folder picker changes nothing.
  window.Menu().actions.at(kCmdOpenFolder)->trigger();
  EXPECT_EQ(window.TabPageCount(), 2);
}

}  // namespace

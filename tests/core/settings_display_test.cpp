// The display settings record: its 14 fields round trip, an older, shorter file loads with the new
// fields empty, recent lists keep order and limit, options take their defaults lazily, a reset
// tells the subscribers, and every change is saved at once to the user's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/display_dataset.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace {

using core::SeriographDisplayDataset;
using core::SGOptions;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

class SettingsDisplayTest : public testing::Test {
 protected:
  // A record whose settings path is a file in the test's folder, as after start-up.
  void SetUp() override {
    path = folder / "SeriographDisplay.dat";
    EXPECT_FALSE(record.Load(Wide(path)));  // missing: still becomes the settings path
  }
  std::unique_ptr<SeriographDisplayDataset> Reread() {
    auto copy = std::make_unique<SeriographDisplayDataset>();
    EXPECT_TRUE(copy->Load(Wide(path)));
    return copy;
  }

  TempFolder folder;
  std::string path;
  SeriographDisplayDataset record;
};

TEST_F(SettingsDisplayTest, EveryFieldRoundTripsThroughTheFile) {
  record.AddCollapsedNode(3, 0);
  record.AddCollapsedNode(-1, 7);
  record.SetSeriesListColumnWidths({80, 0, 120});
  record.SetWindowSize(1024, 768);
  record.SetWindowPosition(-5, 40);
  record.SetWindowShowCommand(3);
  record.AddRecentFile(L"/data/b.txt");
  record.AddRecentFile(L"/data/ä.txt");
  record.AddRecentSession(L"/s/one.sgs");
  record.SetSplitterPosition(455);
  record.SetOption(SGOptions::eLineWidth, 3);
  record.SetOption(SGOptions::eDisplayGrid, 2);
  record.SetHiddenSeriesListColumns({4, 2});
  record.AddRecentFolder(L"/data");

  const auto copy = Reread();
  EXPECT_EQ(copy->Serialize(), record.Serialize());
  ASSERT_EQ(copy->GetCollapsedNodeCount(), 2);
  EXPECT_EQ(copy->GetCollapsedNode(1), (core::CollapsedNode{-1, 7}));
  EXPECT_EQ(copy->GetSeriesListColumnWidths(), (std::vector<int32_t>{80, 0, 120}));
  EXPECT_EQ(copy->GetWindowWidth(), 1024);
  EXPECT_EQ(copy->GetWindowHeight(), 768);
  EXPECT_EQ(copy->GetWindowX(), -5);
  EXPECT_EQ(copy->GetWindowY(), 40);
  EXPECT_EQ(copy->GetWindowShowCommand(), 3);
  EXPECT_EQ(copy->GetRecentFiles(), (std::vector<std::wstring>{L"/data/ä.txt", L"/data/b.txt"}));
  EXPECT_EQ(copy->GetRecentSessions(), std::vector<std::wstring>{L"/s/one.sgs"});
  EXPECT_EQ(copy->GetSplitterPosition(), 455);
  EXPECT_EQ(copy->GetStoredOptions(), (std::map<int32_t, int32_t>{{1, 2}, {4, 3}}));
  EXPECT_EQ(copy->GetHiddenSeriesListColumns(), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(copy->GetRecentFolders(), std::vector<std::wstring>{L"/data"});
}

TEST_F(SettingsDisplayTest, FileOfAnOlderVersionLoadsWithTheLaterFieldsEmpty) {
  // Written by an independent encoder: the payload ends after the recent sessions, and one recent
  // file was stored in the Windows code page.
  record.SetSplitterPosition(99);
  record.SetOption(3, 9);
  record.AddRecentFolder(L"/old");
  SeriographDisplayDataset old;
  ASSERT_TRUE(old.Load(Wide(SG_TEST_DATA_DIR "/settings/display_before_folders.dat")));
  ASSERT_TRUE(record.Load(Wide(SG_TEST_DATA_DIR "/settings/display_before_folders.dat")));
  for (const SeriographDisplayDataset* r : {&old, &record}) {
    EXPECT_EQ(r->GetCollapsedNode(0), (core::CollapsedNode{5, 2}));
    EXPECT_EQ(r->GetSeriesListColumnWidths(), (std::vector<int32_t>{80, 120}));
    EXPECT_EQ(r->GetWindowWidth(), 800);
    EXPECT_EQ(r->GetWindowShowCommand(), 3);
    EXPECT_EQ(r->GetReservedText(), L"r");
    // A path is a file name: its byte 0xE4 (Windows-1252 "\u00e4") stays that byte on the way to the system.
    EXPECT_EQ(r->GetRecentFiles(), (std::vector<std::wstring>{L"/data/a.txt", L"C:\\Mess\\\xDCE4.txt"}));
    EXPECT_EQ(core::NativePath(r->GetRecentFiles()[1]), "C:\\Mess\\\xE4.txt");
    EXPECT_EQ(r->GetRecentSessions(), std::vector<std::wstring>{L"/s/one.sgs"});
    EXPECT_EQ(r->GetSplitterPosition(), 0);
    EXPECT_TRUE(r->GetStoredOptions().empty());
    EXPECT_TRUE(r->GetHiddenSeriesListColumns().empty());
    EXPECT_TRUE(r->GetRecentFolders().empty());
  }
}

TEST_F(SettingsDisplayTest, RecentPathsKeepTheBytesOfTheirNames) {
  const std::wstring file = platform::DecodePath("/data/d\xff\xfe.txt");
  const std::wstring folder = platform::DecodePath("/data/H\xF6he/");
  record.AddRecentFile(file);
  record.AddRecentSession(platform::DecodePath("/s/\xE4.sgs"));
  record.AddRecentFolder(folder);
  SeriographDisplayDataset copy;
  ASSERT_TRUE(copy.Deserialize(record.Serialize()));
  EXPECT_EQ(core::NativePath(copy.GetRecentFiles().front()), "/data/d\xff\xfe.txt");
  EXPECT_EQ(core::NativePath(copy.GetRecentSessions().front()), "/s/\xE4.sgs");
  EXPECT_EQ(core::NativePath(copy.GetRecentFolders().front()), "/data/H\xF6he/");
}

TEST_F(SettingsDisplayTest, RecentListsMoveFoundEntriesToTheFrontAndKeepTen) {
  for (int i = 1; i <= 5; ++i) record.AddRecentFile(L"/f" + std::to_wstring(i));  // f5 .. f1
  record.AddRecentFile(L"/f2");  // the fourth entry
  EXPECT_EQ(record.GetRecentFiles(), (std::vector<std::wstring>{L"/f2", L"/f5", L"/f4", L"/f3", L"/f1"}));

  record.AddRecentFile(L"/F2");  // case matters
  EXPECT_EQ(record.GetRecentFiles().front(), L"/F2");
  EXPECT_EQ(record.GetRecentFiles().size(), 6u);

  for (int i = 6; i <= 9; ++i) record.AddRecentFile(L"/f" + std::to_wstring(i));
  ASSERT_EQ(record.GetRecentFiles().size(), 10u);
  EXPECT_EQ(record.GetRecentFiles().back(), L"/f1");
  record.AddRecentFile(L"/f10");  // an eleventh distinct path drops the oldest
  ASSERT_EQ(record.GetRecentFiles().size(), 10u);
  EXPECT_EQ(record.GetRecentFiles().front(), L"/f10");
  EXPECT_EQ(record.GetRecentFiles().back(), L"/f3");

  // The twins follow the same rule on their own lists, and each call saved at once.
  record.AddRecentSession(L"/s1");
  record.AddRecentSession(L"/s2");
  record.AddRecentSession(L"/s1");
  record.AddRecentFolder(L"/d");
  const auto copy = Reread();
  EXPECT_EQ(copy->GetRecentFiles(), record.GetRecentFiles());
  EXPECT_EQ(copy->GetRecentSessions(), (std::vector<std::wstring>{L"/s1", L"/s2"}));
  EXPECT_EQ(copy->GetRecentFolders(), std::vector<std::wstring>{L"/d"});
}

TEST_F(SettingsDisplayTest, HeldSavesWriteOnceWhenTheLastHoldIsReleased) {
  record.AddRecentFile(L"/before");
  record.HoldSaves();
  record.HoldSaves();
  for (int i = 1; i <= 12; ++i) record.AddRecentFile(L"/f" + std::to_wstring(i));
  record.SetOption(3, 1);
  EXPECT_EQ(Reread()->GetRecentFiles(), std::vector<std::wstring>{L"/before"});
  record.ReleaseSaves();  // still held once
  EXPECT_EQ(Reread()->GetRecentFiles(), std::vector<std::wstring>{L"/before"});
  record.ReleaseSaves();
  const auto copy = Reread();
  EXPECT_EQ(copy->GetRecentFiles(), record.GetRecentFiles());
  EXPECT_EQ(copy->GetRecentFiles().front(), L"/f12");
  EXPECT_EQ(copy->GetOption(3), 1);
  // Without a hold every change is saved at once again; a release too many holds nothing back.
  record.ReleaseSaves();
  record.AddRecentFile(L"/after");
  EXPECT_EQ(Reread()->GetRecentFiles().front(), L"/after");
}

TEST_F(SettingsDisplayTest, GetOptionInsertsTheDefaultWithoutSavingIt) {
  record.AddRecentFile(L"/a");  // saved
  const std::string saved = ReadFileBytes(path);

  EXPECT_EQ(record.GetOption(SGOptions::eIndexFormat), 1);     // Timestamp
  EXPECT_EQ(record.GetOption(SGOptions::eGridSectionsX), 10);
  EXPECT_EQ(record.GetOption(0), 0);                            // no such option: default 0
  EXPECT_EQ(record.GetStoredOptions(), (std::map<int32_t, int32_t>{{0, 0}, {2, 10}, {11, 1}}));
  EXPECT_EQ(ReadFileBytes(path), saved);

  record.SetOption(SGOptions::eIndexFormat, 0);  // a stored value wins over the default
  EXPECT_EQ(record.GetOption(SGOptions::eIndexFormat), 0);
  EXPECT_EQ(Reread()->GetStoredOptions(), (std::map<int32_t, int32_t>{{0, 0}, {2, 10}, {11, 0}}));
}

class EventLog : public core::CallbackObject {
 public:
  explicit EventLog(SeriographDisplayDataset& record) : record_(record) {}
  void OnCallback(int event, int64_t value) override {
    events.push_back({event, value});
    // Receivers read the option again while the source fires: no lock may be held here.
    valuesSeen.push_back(record_.GetOption(static_cast<int>(value)));
  }
  std::vector<std::pair<int, int64_t>> events;
  std::vector<int> valuesSeen;

 private:
  SeriographDisplayDataset& record_;
};

TEST_F(SettingsDisplayTest, ResetOptionsFiresOncePerStoredIdInAscendingOrderAndSavesNothing) {
  EventLog log(record);
  record.Subscribe(&log, false);
  record.ResetOptions();  // nothing stored: nothing fired
  EXPECT_TRUE(log.events.empty());

  record.SetOption(SGOptions::eHideCurrentLine, 1);
  record.SetOption(SGOptions::eGridSectionsX, 20);
  const std::string saved = ReadFileBytes(path);
  record.ResetOptions();
  EXPECT_EQ(log.events, (std::vector<std::pair<int, int64_t>>{{16, 2}, {16, 7}}));
  EXPECT_EQ(log.valuesSeen, (std::vector<int>{10, 0}));  // the defaults
  EXPECT_EQ(ReadFileBytes(path), saved);
  record.Unsubscribe(&log);
}

TEST_F(SettingsDisplayTest, CollapsedNodesAddAndRemoveEveryEqualEntry) {
  record.AddCollapsedNode(1, 2);
  record.AddCollapsedNode(1, 2);
  record.AddCollapsedNode(3, 4);
  record.AddCollapsedNode(1, 2);
  record.RemoveCollapsedNode(1, 2);
  ASSERT_EQ(record.GetCollapsedNodeCount(), 1);
  EXPECT_EQ(record.GetCollapsedNode(0), (core::CollapsedNode{3, 4}));
  EXPECT_EQ(Reread()->GetCollapsedNodeCount(), 1);

  WriteFileBytes(path, "");  // removing nothing still saves
  record.RemoveCollapsedNode(9, 9);
  EXPECT_EQ(Reread()->GetCollapsedNodeCount(), 1);
}

TEST_F(SettingsDisplayTest, AfterTheFallbackCopyWasReadSavesStillGoToTheUsersFile) {
  SeriographDisplayDataset copy;
  copy.AddRecentFile(L"/from-copy");
  const std::string copyPath = folder / "beside-program.dat";
  ASSERT_TRUE(copy.Save(Wide(copyPath)));
  const std::string copyBytes = ReadFileBytes(copyPath);

  std::filesystem::create_directory(folder / "user");
  SeriographDisplayDataset startup;
  EXPECT_TRUE(core::LoadWithFallback(startup, Wide(folder / "user/SeriographDisplay.dat"), Wide(copyPath)));
  EXPECT_EQ(startup.GetSettingsPath(), Wide(folder / "user/SeriographDisplay.dat"));
  EXPECT_EQ(startup.GetRecentFiles(), std::vector<std::wstring>{L"/from-copy"});
  startup.AddRecentFile(L"/new");
  EXPECT_EQ(ReadFileBytes(copyPath), copyBytes);
  SeriographDisplayDataset user;
  ASSERT_TRUE(user.Load(Wide(folder / "user/SeriographDisplay.dat")));
  EXPECT_EQ(user.GetRecentFiles(), (std::vector<std::wstring>{L"/new", L"/from-copy"}));
}

}  // namespace

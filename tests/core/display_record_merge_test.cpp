// Two instances on one settings folder save the display record in turn: each save keeps what the
// other saved and replaces only what this instance changed (the options it set, the recent entries
// it added, the collapsed items it added or removed, its placement, columns and splitter). Before,
// the instance that wrote last wrote its whole memory and wiped out the other's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/damaged_settings_file.h"
#include "core/display_dataset.h"
#include "core/option_table.h"
#include "tests/support/temp_folder.h"

namespace {

using core::SeriographDisplayDataset;
using core::SGOptions;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

std::vector<std::wstring> Paths(const std::wstring& prefix, int first, int count) {
  std::vector<std::wstring> out;
  for (int i = first; i < first + count; ++i) out.push_back(prefix + std::to_wstring(i));
  return out;
}

class DisplayRecordMergeTest : public testing::Test {
 protected:
  void SetUp() override {
    path = folder / "SeriographDisplay.dat";
    SeriographDisplayDataset first;
    first.Load(Wide(path));
    first.SetOption(SGOptions::eGridSectionsX, 10);
    first.SetWindowSize(800, 600);
    first.AddRecentFile(L"/old/file");
  }
  // An instance started now: it reads the file, as start-up does.
  void Start(SeriographDisplayDataset& instance) { ASSERT_TRUE(instance.Load(Wide(path))); }
  std::unique_ptr<SeriographDisplayDataset> Reread() {
    auto copy = std::make_unique<SeriographDisplayDataset>();
    EXPECT_TRUE(copy->Load(Wide(path)));
    return copy;
  }

  TempFolder folder;
  std::string path;
};

TEST_F(DisplayRecordMergeTest, EachInstancesChangesSurviveTheOthersSavesInEitherExitOrder) {
  for (bool aEndsFirst : {true, false}) {
    SCOPED_TRACE(aEndsFirst ? "A ends first" : "B ends first");
    std::remove(path.c_str());
    SetUp();
    SeriographDisplayDataset a, b;
    Start(a);
    Start(b);
    // B reads the option before A changes it: the default it holds must not come back.
    EXPECT_EQ(b.GetOption(SGOptions::eGridSectionsX), 10);
    EXPECT_EQ(b.GetOption(SGOptions::eLineWidth), 1);  // a default nobody stored
    a.SetOption(SGOptions::eGridSectionsX, 4);
    for (const auto& p : Paths(L"/a/file", 1, 5)) a.AddRecentFile(p);
    a.AddRecentFolder(L"/a/");
    b.AddRecentFile(L"/b/file");
    b.AddRecentSession(L"/b/s.sgs");
    b.SetOption(SGOptions::ePointWeight, 3);
    a.AddCollapsedNode(7, 1);
    b.AddCollapsedNode(8, 2);
    a.SetWindowPosition(10, 20);
    b.SetWindowPosition(30, 40);

    SeriographDisplayDataset& first = aEndsFirst ? a : b;
    SeriographDisplayDataset& last = aEndsFirst ? b : a;
    ASSERT_TRUE(first.SaveChanges(Wide(path)));  // the exit's save
    ASSERT_TRUE(last.SaveChanges(Wide(path)));

    const auto next = Reread();
    const std::map<int32_t, int32_t> options = next->GetStoredOptions();
    EXPECT_EQ(options.at(SGOptions::eGridSectionsX), 4);
    EXPECT_EQ(options.at(SGOptions::ePointWeight), 3);
    EXPECT_EQ(options.at(SGOptions::eLineWidth), 1) << "a default filled in reaches the file";
    // Each entry was saved the moment it was added, so the file lists them as they came.
    EXPECT_EQ(next->GetRecentFiles(), (std::vector<std::wstring>{L"/b/file", L"/a/file5", L"/a/file4", L"/a/file3",
                                                                L"/a/file2", L"/a/file1", L"/old/file"}));
    EXPECT_EQ(next->GetRecentFolders(), std::vector<std::wstring>{L"/a/"});
    EXPECT_EQ(next->GetRecentSessions(), std::vector<std::wstring>{L"/b/s.sgs"});
    ASSERT_EQ(next->GetCollapsedNodeCount(), 2);
    EXPECT_EQ(next->GetCollapsedNode(0), (core::CollapsedNode{7, 1}));
    EXPECT_EQ(next->GetCollapsedNode(1), (core::CollapsedNode{8, 2}));
    EXPECT_EQ(next->GetWindowX(), 30) << "the last window that stored its position";
    EXPECT_EQ(next->GetWindowWidth(), 800) << "a size neither stored stays";
  }
}

TEST_F(DisplayRecordMergeTest, ChangesMadeWhileSavesAreHeldOrFailedReachTheFileLater) {
  SeriographDisplayDataset a, b;
  Start(a);
  Start(b);
  a.HoldSaves();
  for (const auto& p : Paths(L"/a/", 1, 14)) a.AddRecentFile(p);  // opening a folder of 14 files
  for (const auto& p : Paths(L"/b/", 1, 3)) b.AddRecentFile(p);
  a.ReleaseSaves();
  // The newest ten, A's (saved last) in front of B's; the limit holds.
  std::vector<std::wstring> expected = Paths(L"/a/", 5, 10);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(Reread()->GetRecentFiles(), expected);

  // A change whose save failed (the folder gone for a moment) is written by the next save.
  const std::string moved = folder.path() + "-moved";
  ASSERT_EQ(std::rename(folder.path().c_str(), moved.c_str()), 0);
  EXPECT_FALSE(b.SaveChanges(Wide(path)));
  b.SetOption(SGOptions::eDisplayGrid, 2);
  ASSERT_EQ(std::rename(moved.c_str(), folder.path().c_str()), 0);
  b.AddRecentFolder(L"/b/");
  const auto next = Reread();
  EXPECT_EQ(next->GetStoredOptions().at(SGOptions::eDisplayGrid), 2);
  EXPECT_EQ(next->GetRecentFolders(), std::vector<std::wstring>{L"/b/"});
}

TEST_F(DisplayRecordMergeTest, AResetRemovesTheStoredOptionsAndLaterValuesAreKept) {
  SeriographDisplayDataset a, b;
  Start(a);
  Start(b);
  b.SetOption(SGOptions::eLineWidth, 5);
  a.ResetOptions();  // not saved at once
  EXPECT_EQ(Reread()->GetStoredOptions().at(SGOptions::eLineWidth), 5);
  a.SetOption(SGOptions::eDisplayGrid, 2);  // saves the reset with it
  EXPECT_EQ(Reread()->GetStoredOptions(), (std::map<int32_t, int32_t>{{SGOptions::eDisplayGrid, 2}}));
}

TEST_F(DisplayRecordMergeTest, AFileThatCannotBeReadWholeIsKeptBeforeTheRecordReplacesIt) {
  SeriographDisplayDataset a;
  Start(a);
  a.AddRecentFile(L"/a/file");
  std::string damaged = ReadFileBytes(path);
  damaged.resize(damaged.size() - 3);  // the length field now says more than follows
  WriteFileBytes(path, damaged);
  ASSERT_TRUE(a.SaveChanges(Wide(path)));
  EXPECT_EQ(ReadFileBytes(folder / "SeriographDisplay.damaged.dat"), damaged);
  EXPECT_EQ(Reread()->GetRecentFiles(), (std::vector<std::wstring>{L"/a/file", L"/old/file"}))
      << "the whole record of this instance";
}

}  // namespace

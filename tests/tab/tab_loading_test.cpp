// Loading real files of every kind into a tab from temporary folders: the index column and its
// repair, failures, the guard, reload, and the walk through the folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/mat_file.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "tab/folder_listing.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/tab_test_support.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Widens byte by byte, so it is exact for ASCII paths only.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Gives the values as they lie in memory, 8 bytes each without any header, which is the content of
// a raw ".bin" file.
std::string DoubleBytes(const std::vector<double>& values) {
  std::string bytes(values.size() * sizeof(double), '\0');
  // An empty vector may return a null pointer from data(), which memcpy must not be given even for
  // a length of 0.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Gives each test its own folder for real files and runs it in English. Files are named relative
// to that folder, and the tests read the model's members directly after the load.
class TabLoadingTest : public tab_test::TabModelTest {
 protected:
  // Undoes the switch made by the member below, so tests that run later in the process see the
  // language they expect.
  ~TabLoadingTest() override { core::SetCurrentLanguage(previousLanguage_); }
  bool Load(const std::string& name, bool startUpdating = false) { return model.LoadFile(Wide(folder / name), startUpdating); }
  // The option for the index series has to be set before the load, because the index column is
  // chosen while the file is loaded.
  void SetOption(int id, int value) { core::GetDisplayDataset().SetOption(id, value); }
  bool IsEmptyTab() const {
    return model.m_rawSeries.empty() && model.m_seriesList.empty() && model.m_fileName == L"No file opened";
  }

  TempFolder folder;
  // The warnings are checked in English; the program's default language is German.
  const int previousLanguage_ = [] {
    // Read before the switch, so that the destructor has the former language to return to.
    const int previous = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageEnglish);
    return previous;
  }();
};

TEST_F(TabLoadingTest, TextFileBecomesCheckedSeriesOnTheDefaultIndex) {
  WriteFileBytes(folder / "plain.txt", "height width\n1.5 10\n2.5 20\n-0.25 30\n");
  ASSERT_TRUE(Load("plain.txt"));
  EXPECT_EQ(model.m_fileName, Wide(folder / "plain.txt"));
  EXPECT_EQ(model.m_fileLabel, model.m_fileName);
  EXPECT_THAT(model.m_names, ElementsAre(L"height", L"width"));
  EXPECT_THAT(model.m_rawSeries[0], ElementsAre(1.5, 2.5, -0.25));
  // Stops the test on a mismatch, because the loop below indexes both vectors with the same i.
  ASSERT_EQ(model.m_displayedSeries.size(), model.m_rawSeries.size());
  for (size_t i = 0; i < model.m_rawSeries.size(); ++i) {
    // Equal values would not be enough here: a copy has them too. Without calculation steps the
    // displayed series has to be the same storage as the raw one.
    EXPECT_TRUE(model.m_displayedSeries[i].SharesStorageWith(model.m_rawSeries[i])) << i;
  }
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3));
  // Columns count from 1, so 0 says that no column of the file serves as index and 1, 2, 3 is the
  // default one.
  EXPECT_EQ(model.m_indexColumn, 0);
  EXPECT_EQ(model.m_indexLabel, L"Index");
  EXPECT_EQ(model.m_seriesCountAtLoad, 2);
  EXPECT_EQ(model.m_steps.size(), 2u);
  EXPECT_TRUE(model.IsSeriesChecked(0) && model.IsSeriesChecked(1));
  EXPECT_EQ(model.m_seriesList[1].texts[tab::eColumnName], L"width");
  EXPECT_FALSE(model.IsViewZoomed());
  EXPECT_EQ(model.m_viewXMin, 1);
  EXPECT_EQ(model.m_viewXMax, 3);
  // The span is 30.25 and a fifth of it 6.05, which gives 36.05 and -6.3, rounded here to whole
  // numbers.
  EXPECT_EQ(model.m_fullYMax, 36);  // -0.25 .. 30 with a fifth of the span on each side
  EXPECT_EQ(model.m_fullYMin, -6);
  EXPECT_EQ(model.m_currentLinePx, tab_test::kPlotWidth / 2);
  EXPECT_EQ(model.m_statMax.size(), 2u);
  EXPECT_FALSE(model.IsDataChanged());
  EXPECT_EQ(core::GetDisplayDataset().GetRecentFiles().front(), model.m_fileName);
  EXPECT_EQ(host.recentMenuUpdates, 1);
  EXPECT_EQ(host.updateStarts, 0);
  EXPECT_FALSE(model.m_loading);
}

TEST_F(TabLoadingTest, CsvTimeColumnBecomesTheIndex) {
  // The values use a decimal comma while the seconds have a decimal point; both must be understood
  // in the same file.
  WriteFileBytes(folder / "times.csv", "Zeit;Wert\n07:00:00;1,5\n07:00:01.5;2\n07:00:03;4\n");
  ASSERT_TRUE(Load("times.csv"));
  EXPECT_EQ(model.m_indexColumn, 1);
  EXPECT_EQ(model.m_indexName, L"Zeit");
  EXPECT_EQ(model.m_indexLabel, L"Zeit");
  // Times become seconds since midnight: 7 x 3600 = 25200, and the other two lie 1.5 and 3 seconds
  // later.
  EXPECT_THAT(model.m_indexX, ElementsAre(25200, 25201.5, 25203));
  EXPECT_THAT(model.m_names, ElementsAre(L"Wert"));
  EXPECT_THAT(model.m_rawSeries[0], ElementsAre(1.5, 2, 4));
  // The time column has moved out of the series, so the list and the count at load hold one entry
  // although the file has two columns.
  EXPECT_EQ(model.m_seriesList.size(), 1u);
  EXPECT_EQ(model.m_seriesCountAtLoad, 1);
  EXPECT_EQ(model.m_columnKinds.size(), 2u);  // the index column keeps its kind
  EXPECT_EQ(model.m_viewXMin, 25200);
  EXPECT_EQ(model.m_viewXMax, 25203);
  // Changes only how the index is written, after the load: 25203 is shown as a time of day with
  // milliseconds.
  SetOption(core::SGOptions::eIndexFormat, 1);
  EXPECT_EQ(model.RangeEditText(tab::RangeEdit::XMax), L"07:00:03.000");
}

TEST_F(TabLoadingTest, RawDoublesAndMatFilesOfBothLevels) {
  WriteFileBytes(folder / "raw.bin", DoubleBytes({0.5, -1, 2}) + "xyz");  // trailing bytes ignored
  ASSERT_TRUE(Load("raw.bin"));
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(0.5, -1, 2)));
  // Three doubles of 8 bytes. The position stops behind the last whole value and not at 27, the
  // size of the file.
  EXPECT_EQ(model.m_fileEndPosition, 24);

  core::MatFileData data;
  data.AddOwnedSeries("first", {1, 2, 3, 4, 5});
  data.AddOwnedSeries("second", {9, 8, 7});  // the shorter array cuts the other
  ASSERT_TRUE(core::WriteMatV4File(folder / "four.mat", data));
  ASSERT_TRUE(core::WriteMatV5File(folder / "five.mat", data));
  // Both levels are written from the same data and have to load alike, so one set of expectations
  // serves them.
  for (const char* name : {"four.mat", "five.mat"}) {
    ASSERT_TRUE(Load(name)) << name;
    EXPECT_THAT(model.m_names, ElementsAre(L"first", L"second")) << name;
    EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3), ElementsAre(9, 8, 7))) << name;
    EXPECT_EQ(model.m_sampleCount, 3) << name;
    EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3)) << name;
  }
}

TEST_F(TabLoadingTest, ColumnsAreCutToTheShortestBeforeTheIndexIsTaken) {
  core::MatFileData data;
  // The index candidate is the longer column on purpose: an index taken before the cut would keep
  // six values against four samples.
  data.AddOwnedSeries("x", {10, 20, 30, 40, 50, 60});
  data.AddOwnedSeries("y", {1, 2, 3, 4});
  ASSERT_TRUE(core::WriteMatV4File(folder / "cut.mat", data));
  // Counted from 1, so this picks x.
  SetOption(core::SGOptions::eIndexSeries, 1);
  ASSERT_TRUE(Load("cut.mat"));
  EXPECT_THAT(model.m_indexX, ElementsAre(10, 20, 30, 40));
  // The map from x value to sample is built from the cut index too; an entry for 50 or 60 would
  // lead to a sample that does not exist.
  EXPECT_EQ(model.m_indexMap.size(), 4u);
  EXPECT_EQ(model.m_indexName, L"x");
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3, 4)));
}

TEST_F(TabLoadingTest, FallingIndexIsRepairedWithAWarning) {
  WriteFileBytes(folder / "falls.txt", "10 1\n20 2\n30 3\n5 4\n15 5\n");
  SetOption(core::SGOptions::eIndexSeries, 1);
  ASSERT_TRUE(Load("falls.txt"));
  // The 5 that falls below 30 is lifted to the next double above 30, the smallest possible rise.
  // The 15 stood 10 above the 5 and still does after the repair, which gives 40.
  const double up = std::nextafter(30.0, std::numeric_limits<double>::infinity());
  EXPECT_THAT(model.m_indexX, ElementsAre(10, 20, 30, up, 40));
  // Positions count from 0. The lookup has to know the repaired value, not the 15 from the file.
  EXPECT_EQ(model.m_indexMap.Find(40), 4);
  const auto warnings = WarningsUnder("seriograph:index:nonincreasing");
  ASSERT_EQ(warnings.size(), 1u);
  // Only the step from 30 to 5 counts as a decrease; 5 to 15 rises again, although 15 is still
  // below 30.
  EXPECT_THAT(warnings[0], HasSubstr(L"Index series is not monotonically increasing: 1 decreases found"));
}

TEST_F(TabLoadingTest, MissingIndexColumnIsNamedInAWarning) {
  WriteFileBytes(folder / "three.txt", "1 2 3\n4 5 6\n7 8 9\n");
  // The file has three columns, so column 5 cannot be found. The load still succeeds, with the
  // default index and all columns as series.
  SetOption(core::SGOptions::eIndexSeries, 5);
  ASSERT_TRUE(Load("three.txt"));
  EXPECT_EQ(model.m_rawSeries.size(), 3u);
  EXPECT_EQ(model.m_indexColumn, 0);
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3));
  const auto warnings = WarningsUnder("seriograph:index:notfound");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr(L"Index series (5) is not present in currently opened file. Please review option \"" +
                                     core::LoadLocalizedString(1350) + L"\""));
}

TEST_F(TabLoadingTest, IndexColumnWithNonFiniteValuesIsNotUsed) {
  core::MatFileData data;
  // A single NaN in the middle is enough to refuse the whole column; unlike a falling index it is
  // not repaired.
  data.AddOwnedSeries("x", {1, std::nan(""), 3});
  data.AddOwnedSeries("y", {4, 5, 6});
  ASSERT_TRUE(core::WriteMatV4File(folder / "nan.mat", data));
  SetOption(core::SGOptions::eIndexSeries, 1);
  ASSERT_TRUE(Load("nan.mat"));
  EXPECT_EQ(model.m_indexColumn, 0);
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3));
  EXPECT_EQ(model.m_rawSeries.size(), 2u);  // the column stays a series
  EXPECT_EQ(WarningsUnder("seriograph:index:notfinite").size(), 1u);
}

TEST_F(TabLoadingTest, FailedLoadsLeaveAnEmptyTabAndTheRecentEntry) {
  WriteFileBytes(folder / "one_line.txt", "1 2 3\n");
  WriteFileBytes(folder / "empty.bin", "");
  // Four bytes are less than one double, so no value can be read.
  WriteFileBytes(folder / "short.bin", "1234");
  // A well-formed file with a variable but no samples, which must not leave the tab with a length
  // of 0.
  core::MatFileData empty;
  empty.AddOwnedSeries("nothing", {});
  ASSERT_TRUE(core::WriteMatV4File(folder / "empty.mat", empty));
  WriteFileBytes(folder / "good.txt", "1\n2\n");
  for (const char* name : {"missing.txt", "one_line.txt", "empty.bin", "short.bin", "empty.mat"}) {
    // Fills the tab before each failure. Otherwise the checks for an empty tab would also pass if
    // a failed load left the old contents alone.
    ASSERT_TRUE(Load("good.txt"));
    EXPECT_FALSE(Load(name)) << name;
    EXPECT_TRUE(IsEmptyTab()) << name;
    EXPECT_EQ(model.m_sampleCount, 100) << name;  // as a new tab, also after empty series
    EXPECT_EQ(model.m_indexX.size(), 100u) << name;
    // The failed file leads the recent list, even the one that does not exist, since good.txt was
    // put there just before.
    EXPECT_EQ(core::GetDisplayDataset().GetRecentFiles().front(), Wide(folder / name)) << name;
    EXPECT_FALSE(model.m_loading) << name;
  }
}

TEST_F(TabLoadingTest, LoadWhileLoadingChangesNothing) {
  WriteFileBytes(folder / "a.txt", "1\n2\n");
  ASSERT_TRUE(Load("a.txt"));
  // Set by hand to stand for a load still in progress; a second one has to be turned away before
  // it touches the tab.
  model.m_loading = true;
  WriteFileBytes(folder / "b.txt", "3\n4\n5\n");
  EXPECT_FALSE(Load("b.txt"));
  EXPECT_EQ(model.m_fileName, Wide(folder / "a.txt"));
  EXPECT_EQ(model.m_sampleCount, 2);
  // The one update comes from a.txt; the refused load adds none.
  EXPECT_EQ(host.recentMenuUpdates, 1);
}

TEST_F(TabLoadingTest, StartUpdatingAsksTheHostAndALoadIntoAFollowingTabStartsOver) {
  WriteFileBytes(folder / "a.txt", "1\n2\n");
  ASSERT_TRUE(Load("a.txt", true));
  EXPECT_EQ(host.updateStarts, 1);
  // Puts the tab into the following state by hand, so the next load meets a tab that is already
  // updating.
  model.m_updating = true;
  // The worker has to follow the newly loaded file from its new end.
  ASSERT_TRUE(Load("a.txt", false));
  // Counts a second start although the call passed false: a tab that was following keeps
  // following.
  EXPECT_EQ(host.updateStarts, 2);
}

TEST_F(TabLoadingTest, OpenAndReload) {
  WriteFileBytes(folder / "a.txt", "1\n2\n");
  EXPECT_FALSE(model.Reload());  // no file open
  ASSERT_TRUE(model.OpenFile(Wide(folder / "a.txt")));
  EXPECT_EQ(host.undoSnapshots, 1);
  // Grows the file on disk, so a reload that did not read it again would still show two samples.
  WriteFileBytes(folder / "a.txt", "1\n2\n3\n");
  ASSERT_TRUE(model.Reload());
  EXPECT_EQ(model.m_sampleCount, 3);
  EXPECT_EQ(host.undoSnapshots, 1);  // a reload takes no snapshot and asks nothing
  EXPECT_TRUE(host.questions.empty());

  // With this value the question comes even for an unchanged tab, so a refusal can be tested right
  // after a reload.
  SetOption(core::SGOptions::eConfirmCloseTab, 2);
  host.answer = false;
  EXPECT_FALSE(model.OpenFile(Wide(folder / "a.txt")));
  // The refusal comes before the snapshot, so a cancelled opening leaves no undo entry.
  EXPECT_EQ(host.undoSnapshots, 1);
}

// Sets up a folder for walking: a and c load, b does not, and a subfolder sorts between b and c.
// The files are created out of order, so the expected order has to come from sorting.
class TabFolderWalkTest : public TabLoadingTest {
 protected:
  TabFolderWalkTest() {
    // Listed in this order whatever the file system returns; "b" fails to load.
    WriteFileBytes(folder / "c.txt", "3\n3\n");
    WriteFileBytes(folder / "a.txt", "1\n1\n");
    // One line of text is not enough for a load, as with one_line.txt above.
    WriteFileBytes(folder / "b.txt", "2\n");
    // Must not be tried as a file; it would show up as an additional snapshot in the count below.
    std::filesystem::create_directory(folder / "bb");
  }
  std::wstring Open() const { return model.m_fileName; }
  std::wstring Path(const std::string& name) const { return Wide(folder / name); }
};

TEST_F(TabFolderWalkTest, NextAndPreviousSkipFilesThatFail) {
  ASSERT_TRUE(Load("a.txt"));
  model.OnNextFile();
  EXPECT_EQ(Open(), Path("c.txt"));
  EXPECT_EQ(model.m_rawSeries[0][0], 3);
  EXPECT_EQ(host.undoSnapshots, 2);  // one per file tried

  // The way back meets b again, fails on it again and goes on to a.
  model.OnPreviousFile();
  EXPECT_EQ(Open(), Path("a.txt"));

  // Loading directly takes no snapshot, so the count can only change through the two walk calls
  // below, and both stand at an end of the folder.
  const int snapshots = host.undoSnapshots;
  model.OnPreviousFile();  // the first file: nothing to do, nothing asked
  ASSERT_TRUE(Load("c.txt"));
  model.OnNextFile();  // the last file
  EXPECT_EQ(Open(), Path("c.txt"));
  EXPECT_EQ(host.undoSnapshots, snapshots);
}

TEST_F(TabFolderWalkTest, OnlyFailuresLoadTheOpenFileAgain) {
  // Leaves b as the only file after a, so the walk forward runs out of candidates.
  std::filesystem::remove(folder / "c.txt");
  ASSERT_TRUE(Load("a.txt"));
  model.OnNextFile();  // b fails and nothing follows
  EXPECT_EQ(Open(), Path("a.txt"));
  // The failed try at b empties the tab. Two samples show that a was really read again and not
  // merely named.
  EXPECT_EQ(model.m_sampleCount, 2);
}

TEST_F(TabFolderWalkTest, RefusedQuestionLoadsNothing) {
  ASSERT_TRUE(Load("a.txt"));
  SetOption(core::SGOptions::eConfirmCloseTab, 2);
  host.answer = false;
  model.OnNextFile();
  EXPECT_EQ(Open(), Path("a.txt"));
  // One question for the whole walk, asked before the first file is tried; the refusal also
  // prevents the snapshot.
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.undoSnapshots, 0);
}

// The open file's folder was moved away (or can no longer be read): both directions name it with
// the cause, and the tab keeps what it shows.
TEST_F(TabFolderWalkTest, AFolderThatCannotBeListedIsNamedWithItsCause) {
  std::filesystem::create_directory(folder / "sub");
  WriteFileBytes(folder / "sub/a.txt", "1\n1\n");
  ASSERT_TRUE(model.LoadFile(Path("sub/a.txt"), false));
  // The tab still names a file in "sub", but that folder is gone, so listing it fails with ENOENT.
  std::filesystem::rename(folder / "sub", folder / "moved");
  const std::wstring expected =
      L"The folder \"" + Path("sub/") + L"\" cannot be read: " + Wide(core::ErrorText(ENOENT));
  for (const bool next : {true, false}) {
    // Each direction has to give its own warning; a leftover one would make the second comparison
    // find two.
    sink.Clear();
    next ? model.OnNextFile() : model.OnPreviousFile();
    EXPECT_EQ(WarningsUnder("seriograph:folder:read:failed"), std::vector<std::wstring>{expected}) << next;
    EXPECT_EQ(Open(), Path("sub/a.txt"));
    EXPECT_EQ(model.m_rawSeries.size(), 1u);
    // The walk stops at the listing, before any file is tried, so there is nothing to undo.
    EXPECT_EQ(host.undoSnapshots, 0);
  }
  // A "%s" in the folder's name is no placeholder.
  EXPECT_EQ(tab::FolderUnreadableMessage(L"/x/%s/", ENOENT),
            L"The folder \"/x/%s/\" cannot be read: " + Wide(core::ErrorText(ENOENT)));
}

}  // namespace

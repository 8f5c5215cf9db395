// Export... of a tab page: the file exports, their failures, and the copies into a new or an
// existing tab, with the export dialog's choice and the save dialog scripted by the host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/text_codec.h"
#include "core/write_failure_message.h"
#include "core/atomic_file.h"
#include "core/calc_dataset.h"
#include "core/localized_string.h"
#include "core/mat_file.h"
#include "tab/export_table.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/support/temp_folder.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using widget_test::Ramp;

// A main window in miniature: a list of tabs (the tab under test first), the tab counter, and the
// export dialog's answer, the save dialog's path and the message boxes recorded.
class ExportHost : public widget_test::RecordingWindowHost {
 public:
  // Counts the call and hands back the scripted answer; an empty optional plays the cancelled
  // dialog.
  std::optional<TabExportChoice> RunExportDialog(CSGTabDialog&) override {
    ++exportDialogs;
    return choice;
  }
  // Keeps what the tab asked for, so tests can check the proposed extension, and returns the
  // scripted path, empty for a cancelled save dialog.
  std::optional<std::wstring> ChooseSaveFile(const std::wstring& filter, const std::wstring& extension) override {
    saveFilter = filter;
    defaultExtension = extension;
    return savePath;
  }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  // The tab is owned by one list and found through the other. Its index is the size of the tab
  // list before the call.
  CSGTabDialog* AddCountedTab() override {
    ++tabCounter;
    owned.push_back(std::make_unique<CSGTabDialog>(this));
    tabs.push_back(owned.back().get());
    return tabs.back();
  }
  int TabPageCount() const override { return static_cast<int>(tabs.size()); }
  CSGTabDialog* TabAt(int index) override {
    // The sign is checked before the cast, since -1 as an unsigned index would be huge. Null
    // stands for an unknown tab.
    return index >= 0 && index < static_cast<int>(tabs.size()) ? tabs[static_cast<size_t>(index)] : nullptr;
  }

  // The first value picks the target: 0 a file, 1 a new tab, 2 an existing tab. The second is the
  // index of that existing tab and -1 where it is not used.
  std::optional<TabExportChoice> choice;
  std::optional<std::wstring> savePath;
  std::wstring saveFilter, defaultExtension;
  std::vector<std::wstring> messages;
  int exportDialogs = 0;
  int tabCounter = 0;
  // Plain pointers in tab order. Entry 0 is the tab under test, which the fixture owns; tabs added
  // later belong to the list below.
  std::vector<CSGTabDialog*> tabs;
  std::vector<std::unique_ptr<CSGTabDialog>> owned;
};

class TabExportTest : public widget_test::WidgetTest {
 protected:
  TabExportTest() {
    tab = std::make_unique<CSGTabDialog>(&host);
    host.tabs.push_back(tab.get());
    // Three series of 6 samples: "Höhe" 0..5, an unchecked one, "b" 10..15; visible rows 1..3.
    tab->Model().AddSeriesSet({Ramp(6), Ramp(6, 100), Ramp(6, 10)}, {L"Höhe", L"off", L"b"});
    tab->Model().SetSeriesChecked(1, false);
    tab->Model().m_visibleFirst = 1;
    tab->Model().m_visibleLast = 3;
    tab->Model().m_currentIndex = 2;
  }
  // The hook is global. Clearing it here also covers a test that stopped at a failed ASSERT with
  // the hook still set.
  ~TabExportTest() override { core::SetAtomicWriteBeforeRenameHook(nullptr); }

  // Scripts both dialogs, file export and then the path, and runs the export as the button would.
  void ExportTo(const std::string& path) {
    host.choice = TabExportChoice{0, -1};
    host.savePath = std::filesystem::path(path).wstring();
    tab->OnExport();
  }
  // The order of a directory listing is unspecified, so callers that compare names have to sort
  // them.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
    return names;
  }

  testing_support::TempFolder folder;
  ExportHost host;
  // Declared after the host, so it is destroyed first and its host pointer stays valid until then.
  std::unique_ptr<CSGTabDialog> tab;
};

// Expected bytes in UTF-8. The literal is split before "b" because b is a hex digit and would be
// read as part of the escape before it. Numbers carry 16 significant digits, hence 15 decimals for
// 1 and 14 for 11.
const std::string kTable =
    "H\xC3\xB6he\xC2\xA7" "b\r\n"
    "1.000000000000000\t11.00000000000000\r\n"
    "2.000000000000000\t12.00000000000000\r\n"
    "3.000000000000000\t13.00000000000000\r\n";

TEST_F(TabExportTest, TextFileHoldsTheCheckedSeriesOfTheVisibleRows) {
  ExportTo(folder / "out.txt");
  EXPECT_EQ(testing_support::ReadFileBytes(folder / "out.txt"), kTable);
  EXPECT_EQ(host.defaultExtension, L"txt");
  EXPECT_TRUE(host.messages.empty());
  // Writing a file leaves the tab as it was, so there is nothing to undo.
  EXPECT_EQ(host.undoSnapshots, 0);
  // Capitals are no MAT extension: the text table again.
  ExportTo(folder / "OUT.MAT");
  EXPECT_EQ(testing_support::ReadFileBytes(folder / "OUT.MAT"), kTable);
}

TEST_F(TabExportTest, MatFileHoldsEverySeriesWithRepairedNames) {
  ExportTo(folder / "out.mat");
  core::MatFileData back;
  ASSERT_TRUE(core::ReadMatV4File(folder / "out.mat", back));
  // Unlike the text table, the MAT file ignores check marks and visible rows: all three series are
  // there.
  ASSERT_EQ(back.series().size(), 3u);
  // The letter ö becomes a single underscore although it takes two bytes in UTF-8.
  EXPECT_EQ(back.series()[0].name, "H_he");
  EXPECT_EQ(back.series()[1].name, "off");
  const auto unchecked = back.series()[1].Values();
  EXPECT_EQ(std::vector<double>(unchecked.begin(), unchecked.end()), Ramp(6, 100));  // full length
}

// Each case must give exactly one message with the right cause, leave the old files as they were
// and leave no temporary file in the folder.
TEST_F(TabExportTest, FailedWritesKeepTheOldFileAndLeaveNothingBehind) {
  testing_support::WriteFileBytes(folder / "plain", "x");
  std::filesystem::create_directory(folder / "sub");
  struct Case {
    std::string path;
    bool hook;  // fail just before the rename, as a full disk would
    int cause;  // named in the message
  };
  const Case cases[] = {
      {folder / "plain/out.txt", false, ENOTDIR},  // below a file
      {folder / "plain/out.mat", false, ENOTDIR},
      {folder / "sub", false, EISDIR},  // a folder as target
      {folder / "old.txt", true, ECANCELED},
      {folder / "old.mat", true, ECANCELED},
  };
  for (const Case& c : cases) {
    // Written anew in each round, so every case starts from the same content whatever the one
    // before it did.
    testing_support::WriteFileBytes(folder / "old.txt", "old");
    testing_support::WriteFileBytes(folder / "old.mat", "old");
    // Cases without the hook set an empty function, which removes the one left by an earlier
    // round.
    core::SetAtomicWriteBeforeRenameHook(c.hook ? [](const std::string&) { return false; }
                                                : std::function<bool(const std::string&)>());
    host.messages.clear();
    ExportTo(c.path);
    ASSERT_EQ(host.messages.size(), 1u) << c.path;
    EXPECT_EQ(host.messages[0], core::WriteFailureMessage(platform::DecodeNarrowText(c.path), c.cause));
    EXPECT_EQ(testing_support::ReadFileBytes(folder / "old.txt"), "old");
    EXPECT_EQ(testing_support::ReadFileBytes(folder / "old.mat"), "old");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
    auto entries = FolderEntries();
    std::sort(entries.begin(), entries.end());
    // The exact list matters: a leftover temporary file would show up as a fifth name.
    EXPECT_EQ(entries, (std::vector<std::string>{"old.mat", "old.txt", "plain", "sub"})) << c.path;
  }
}

TEST_F(TabExportTest, CancelledDialogsDoNothing) {
  host.choice.reset();
  tab->OnExport();
  host.choice = TabExportChoice{0, -1};
  // The second round gets past the export dialog and is cancelled in the save dialog, so both ways
  // out are covered.
  host.savePath.reset();
  tab->OnExport();
  EXPECT_EQ(host.exportDialogs, 2);
  EXPECT_TRUE(FolderEntries().empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(TabExportTest, NewTabGetsTheVisibleRowsOfTheCheckedSeries) {
  host.choice = TabExportChoice{1, -1};
  tab->OnExport();
  ASSERT_EQ(host.tabs.size(), 2u);
  EXPECT_EQ(host.tabCounter, 1);
  // A copy into a tab can be undone, so one snapshot is taken, unlike for a file export.
  EXPECT_EQ(host.undoSnapshots, 1);
  const tab::SGTabModel& target = host.tabs[1]->Model();
  EXPECT_EQ(target.m_names, (std::vector<std::wstring>{L"Höhe", L"b"}));
  ASSERT_EQ(target.m_displayedSeries.size(), 2u);
  // Series "b" holds 10..15; its visible rows 1 to 3 are 11, 12 and 13.
  EXPECT_EQ(std::vector<double>(target.m_displayedSeries[1].begin(), target.m_displayedSeries[1].end()),
            (std::vector<double>{11, 12, 13}));
  EXPECT_EQ(target.m_indexX, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(target.m_currentIndex, 2);
}

TEST_F(TabExportTest, NothingCheckedMakesNoTabAndChangesNothing) {
  for (unsigned i = 0; i < 3; ++i) tab->Model().SetSeriesChecked(i, false);
  host.tabs.push_back(host.AddCountedTab());
  // AddCountedTab has already listed the tab, so the second entry is taken off again. Two tabs
  // remain, and index 1 is a valid target for the second export below.
  host.tabs.pop_back();
  // Read after the extra tab was made, so a difference later can come only from the exports.
  const int counter = host.tabCounter;
  host.choice = TabExportChoice{1, -1};
  tab->OnExport();
  host.choice = TabExportChoice{2, 1};
  tab->OnExport();
  EXPECT_EQ(host.tabs.size(), 2u);
  EXPECT_EQ(host.tabCounter, counter);
  EXPECT_EQ(host.undoSnapshots, 0);
  EXPECT_TRUE(host.tabs[1]->Model().m_displayedSeries.empty());
}

TEST_F(TabExportTest, ExistingTabIsCutToTheExportedRows) {
  CSGTabDialog* target = host.AddCountedTab();
  target->Model().AddSeriesSet({Ramp(10, 50)}, {L"long"});
  host.choice = TabExportChoice{2, 1};
  tab->OnExport();
  EXPECT_EQ(host.undoSnapshots, 1);
  const tab::SGTabModel& t = target->Model();
  EXPECT_EQ(t.m_names, (std::vector<std::wstring>{L"long", L"Höhe", L"b"}));
  // The target had 10 samples and receives 3 rows, so its own series is shortened to keep all
  // series equally long.
  for (const auto& series : t.m_displayedSeries) EXPECT_EQ(series.size(), 3u);
  // The target keeps its first rows, 50 to 52, and not those at the source's visible positions,
  // which would be 51 to 53.
  EXPECT_EQ(std::vector<double>(t.m_displayedSeries[0].begin(), t.m_displayedSeries[0].end()),
            (std::vector<double>{50, 51, 52}));
}

TEST_F(TabExportTest, TabIsItsOwnTargetAndUnknownIndicesDoNothing) {
  // With one tab in the list, 1 is just past the end; -1 and 7 are further out on either side.
  for (int index : {-1, 1, 7}) {
    host.choice = TabExportChoice{2, index};
    tab->OnExport();
  }
  EXPECT_EQ(tab->Model().m_displayedSeries.size(), 3u);
  EXPECT_EQ(host.undoSnapshots, 0);
  host.choice = TabExportChoice{2, 0};
  tab->OnExport();
  const tab::SGTabModel& t = tab->Model();
  // The three series stay and copies of the two checked ones are appended, so names may occur
  // twice.
  EXPECT_EQ(t.m_names, (std::vector<std::wstring>{L"Höhe", L"off", L"b", L"Höhe", L"b"}));
  // The copy holds rows 1 to 3 of the original six, while the original below is cut to its first
  // three rows. The exported rows must therefore be taken before the cut.
  EXPECT_EQ(std::vector<double>(t.m_displayedSeries[3].begin(), t.m_displayedSeries[3].end()),
            (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(t.m_displayedSeries[0].begin(), t.m_displayedSeries[0].end()),
            (std::vector<double>{0, 1, 2}));
}

// An empty tab (index 1..100) receives 250 rows by the export dialog and by a macro's export step.
TEST_F(TabExportTest, AnEmptyTabReceivesEveryExportedRow) {
  tab->Model().Reset();
  tab->Model().AddSeriesSet({Ramp(250), Ramp(250, 7)}, {L"long", L"other"});
  tab->Model().SetSeriesChecked(1, false);
  for (const bool byMacro : {false, true}) {
    SCOPED_TRACE(byMacro ? "macro" : "dialog");
    // The index the next tab will get: 1 in the dialog round, 2 in the macro round.
    const size_t before = host.tabs.size();
    CSGTabDialog* target = host.AddCountedTab();
    // An empty tab starts with 100 index values, fewer than the 250 rows to come. The export has
    // to extend the index, or the rows past 100 would be lost.
    ASSERT_EQ(target->Model().m_indexX.size(), 100u);
    if (byMacro) {
      // The macro step names the same target as the dialog's choice, with the tab index passed as
      // a double.
      std::vector<core::SGProcedureStep> steps{{2, 0, static_cast<double>(before)}};
      core::GetCalcDataset().SetMacroSteps(4, steps);
      tab->RunMacroKey(4);
    } else {
      host.choice = TabExportChoice{2, static_cast<int>(before)};
      tab->OnExport();
    }
    tab::SGTabModel& t = target->Model();
    ASSERT_EQ(t.m_rawSeries.size(), 1u);
    EXPECT_EQ(t.m_sampleCount, 250);
    EXPECT_EQ(t.m_indexX.size(), 250u);
    EXPECT_EQ(t.m_fullXMax, 250);
    // Zooming out has to reach the full new range, not the 100 of the empty tab.
    t.OnZoomOut();
    EXPECT_EQ(t.m_viewXMax, 250);
    // The ramp runs from 0 to 249, so the maximum lies on the last row and is found only if every
    // row has been counted.
    EXPECT_EQ(t.m_statMax[0], 249);
    EXPECT_EQ(t.m_statMaxIndex[0], 249);
  }
  std::vector<core::SGProcedureStep> none;
  // The macro steps live in a global dataset, so key 4 is emptied again for the tests that follow.
  core::GetCalcDataset().SetMacroSteps(4, none);
}

TEST_F(TabExportTest, OneSampleIntoANewTabGivesAViewWithASpan) {
  // First and last row are inclusive, so equal values select exactly one row.
  tab->Model().m_visibleFirst = tab->Model().m_visibleLast = 2;
  host.choice = TabExportChoice{1, -1};
  tab->OnExport();
  ASSERT_EQ(host.tabs.size(), 2u);
  const tab::SGTabModel& t = host.tabs[1]->Model();
  EXPECT_EQ(t.m_sampleCount, 1);
  // With one sample, minimum and maximum coincide on both axes; the view has to be widened to
  // leave a range to draw in.
  EXPECT_GT(t.m_viewXMax, t.m_viewXMin);
  EXPECT_GT(t.m_viewYMax, t.m_viewYMin);
}

TEST_F(TabExportTest, VisibleDataTextIsTheTableWithLineFeeds) {
  // The same rows and number format as in the exported text file, but as wide text with "\n" in
  // place of "\r\n".
  EXPECT_EQ(tab->GetVisibleDataText(),
            L"Höhe§b\n1.000000000000000\t11.00000000000000\n2.000000000000000\t12.00000000000000\n"
            L"3.000000000000000\t13.00000000000000\n");
}

}  // namespace

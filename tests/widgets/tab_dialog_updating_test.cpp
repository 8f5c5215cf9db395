// Live updating of the tab page on the offscreen platform: the button, files that cannot be
// followed, toggling while a writer appends, closing a following tab, and the focus of the tab in
// use while another one follows its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "core/calc_step.h"
#include "core/display_dataset.h"
#include "core/localized_string.h"
#include "core/mat_file.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/support/temp_folder.h"
#include "tests/widgets/widget_test_support.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Widens byte by byte, so it is right for ASCII paths only: a two-byte UTF-8 letter would become
// two wide characters.
std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// The temporary stream closes at the end of the statement, so the bytes are in the file when the
// call returns. Binary mode keeps "\n" at one byte, which lets file positions be compared with
// byte counts.
void Append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::app | std::ios::binary) << bytes;
}

// Runs the event loop until done() holds or bound passes (a hang, not a slow answer).
bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 120s) {
  const auto end = std::chrono::steady_clock::now() + bound;
  // The condition is tested before the deadline in each round, so a result that arrives with the
  // last batch of events still counts as success.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Gives the writer and other threads time to run instead of spinning on an empty event queue.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The tabs are locals of the test bodies while the host and the folder are members, so a tab is
// destroyed before the host it points to.
class TabUpdatingTest : public widget_test::WidgetTest {
 protected:
  // The button texts are checked in English; the program's default language is German.
  const int previousLanguage_ = [] {
    // Runs as a member initializer, before a test body can build a tab, so the button texts are
    // created in English. The old value is read first because the destructor needs it.
    const int previous = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageEnglish);
    return previous;
  }();
  // The language is global to the process; without this, later tests would run in English.
  ~TabUpdatingTest() override { core::SetCurrentLanguage(previousLanguage_); }
  // The caller owns the tab. It is shown at once because a hidden widget cannot take the keyboard
  // focus.
  std::unique_ptr<CSGTabDialog> NewTab() {
    auto tab = std::make_unique<CSGTabDialog>(&host);
    tab->show();
    return tab;
  }
  QPushButton* Button(CSGTabDialog& tab) { return tab.UpdatingButton(); }
  // Returns the first match or null. The raw label is compared, including any '&' that marks a
  // shortcut, and callers dereference the result directly, so the prefix must match a label
  // exactly.
  QPushButton* ButtonWithText(CSGTabDialog& tab, const QString& prefix) {
    for (QPushButton* b : tab.findChildren<QPushButton*>()) {
      if (b->text().startsWith(prefix)) return b;
    }
    return nullptr;
  }
  // The whole file, loaded as a fresh tab loads it.
  std::vector<std::vector<double>> FreshLoad(const std::string& path) {
    tab::SGTabModel fresh;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(fresh.LoadFile(Wide(path), false));
    return Vectors(fresh.m_rawSeries);
  }
  // Copies the samples into plain vectors, which compare element by element with exact equality
  // and are printed by gtest on a mismatch.
  static std::vector<std::vector<double>> Vectors(const std::vector<core::SampleBuffer>& series) {
    std::vector<std::vector<double>> vectors;
    for (const auto& s : series) vectors.push_back(s.ToVector());
    return vectors;
  }

  TempFolder folder;
  widget_test::RecordingWindowHost host;
};

TEST_F(TabUpdatingTest, ButtonSwitchesTextsAndTheButtonsThatChangeTheData) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "1 2\n3 4\n");
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path)));
  EXPECT_EQ(Button(*tab)->text(), QStringLiteral("Enable &Updating"));
  Button(*tab)->click();
  EXPECT_TRUE(tab->IsUpdating());
  EXPECT_EQ(Button(*tab)->text(), QStringLiteral("Disable &Updating"));
  // Switching on takes one undo snapshot; the check after the append shows that the number stays
  // at 1.
  EXPECT_EQ(host.undoSnapshots, 1);
  for (const char* text : {"Open File", "Zoom Out", "Create", "Export"}) {
    EXPECT_FALSE(ButtonWithText(*tab, QString::fromLatin1(text))->isEnabled()) << text;
  }
  Append(path, "5 6\n");
  // Two rows were loaded and one is appended. The new row arrives through the event loop, so the
  // test has to pump events rather than read the count directly.
  ASSERT_TRUE(ProcessUntil([&] { return tab->Model().m_sampleCount == 3; }));
  EXPECT_EQ(host.undoSnapshots, 1);  // steps push no snapshot
  Button(*tab)->click();
  EXPECT_FALSE(tab->IsUpdating());
  EXPECT_EQ(Button(*tab)->text(), QStringLiteral("Enable &Updating"));
  for (const char* text : {"Open File", "Zoom Out", "Create", "Export"}) {
    EXPECT_TRUE(ButtonWithText(*tab, QString::fromLatin1(text))->isEnabled()) << text;
  }
}

// Tries each way in, the button, the toggle and the single step, on a tab whose data came from no
// file, then the button on a loaded MAT file.
TEST_F(TabUpdatingTest, NoFileAndMatFilesDoNothing) {
  auto pasted = NewTab();
  pasted->Model().AddSeriesSet({{1, 2, 3}}, {L"pasted"});
  // The recent files belong to a global dataset that other tests may have filled, so the size is
  // compared with an earlier one and not with zero.
  const size_t recent = core::GetDisplayDataset().GetRecentFiles().size();
  Button(*pasted)->click();
  pasted->ToggleUpdating();
  pasted->UpdateFromFile();
  EXPECT_FALSE(pasted->IsUpdating());
  EXPECT_EQ(Vectors(pasted->Model().m_rawSeries), (std::vector<std::vector<double>>{{1, 2, 3}}));
  EXPECT_EQ(core::GetDisplayDataset().GetRecentFiles().size(), recent);
  EXPECT_EQ(host.undoSnapshots, 0);

  core::MatFileData data;
  data.AddOwnedSeries("a", {1, 2, 3});
  ASSERT_TRUE(core::WriteMatV4File(folder / "a.mat", data));
  auto mat = NewTab();
  // The second argument asks the tab to follow the file. A text file loaded this way is updating
  // at once, a MAT file is not.
  ASSERT_TRUE(mat->LoadFile(Wide(folder / "a.mat"), true));
  EXPECT_FALSE(mat->IsUpdating());
  // Taken again after the load, so that an entry made by loading is not blamed on the click.
  const size_t recentAfterLoad = core::GetDisplayDataset().GetRecentFiles().size();
  Button(*mat)->click();
  EXPECT_FALSE(mat->IsUpdating());
  EXPECT_EQ(Button(*mat)->text(), QStringLiteral("Enable &Updating"));
  EXPECT_EQ(core::GetDisplayDataset().GetRecentFiles().size(), recentAfterLoad);
}

TEST_F(TabUpdatingTest, TogglingWhileAWriterAppendsLeavesTheSeriesEqualToTheFile) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "0 0\n1 -1\n");
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path)));
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    // Lines in pieces that end anywhere, a last one often unfinished.
    for (int i = 2; writing; ++i) {
      // For i = 2 the line "2 -2\n" has 5 characters and is cut at 2 % 5 = 2, giving "2 " and
      // "-2\n". For i = 5 the cut is 0, so the first append writes nothing.
      const std::string line = std::to_string(i) + " " + std::to_string(-i) + "\n";
      const size_t cut = static_cast<size_t>(i) % line.size();
      Append(path, line.substr(0, cut));
      std::this_thread::sleep_for(100us);
      // The flag is tested only between lines, so the file ends with a complete line once the
      // thread has finished.
      Append(path, line.substr(cut));
    }
  });
  for (int i = 0; i < 200; ++i) {
    Button(*tab)->click();
    // Lets steps already under way mix with the next click, which is where a row could be lost or
    // read twice.
    QApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  writing = false;
  // Joined before the first ASSERT: a failing ASSERT leaves the function, and destroying a
  // joinable thread would end the program.
  writer.join();
  ASSERT_FALSE(tab->IsUpdating());  // an even number of clicks
  // Click 201 switches updating on once more, so the tab catches up with what was written while it
  // was off.
  Button(*tab)->click();
  const int64_t size = static_cast<int64_t>(ReadFileBytes(path).size());
  // The writer is done and the last line is complete, so reaching the file size means that
  // everything has been read.
  ASSERT_TRUE(ProcessUntil([&] { return tab->Model().m_fileEndPosition == size; }));
  // A single load in one pass is the reference: a missing, doubled or torn line would make the
  // vectors differ.
  EXPECT_EQ(Vectors(tab->Model().m_rawSeries), FreshLoad(path));
  EXPECT_EQ(tab->Model().m_sampleCount, static_cast<int>(FreshLoad(path).front().size()));
}

TEST_F(TabUpdatingTest, ClosingAFollowingTabReturns) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "1\n2\n");
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path), true));
  ASSERT_TRUE(tab->IsUpdating());
  // Gives the following a chance to get going, so that the tab is destroyed in the middle of it
  // and not before it began.
  QApplication::processEvents();
  // The point of the test: the destructor has to come back while updating is still on. A hang or
  // crash here is the failure.
  tab.reset();
  // A chunk posted for the tab that is gone is dropped with it.
  Append(path, "3\n");
  QApplication::processEvents();
}

TEST_F(TabUpdatingTest, StepsOfABackgroundTabLeaveTheFocusWhereItIs) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "1\n2\n");
  auto following = NewTab();
  auto inUse = NewTab();
  ASSERT_TRUE(following->LoadFile(Wide(path), true));
  QLineEdit* edit = inUse->RangeEdit(tab::RangeEdit::XMin);
  // Qt reports a focus widget only for the active window, so the window is activated before the
  // edit asks for the focus.
  inUse->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == edit; }));
  Append(path, "3\n4\n");
  // Two loaded rows plus two appended ones. Once the count is 4, the background tab has taken a
  // step, and the focus can be judged.
  ASSERT_TRUE(ProcessUntil([&] { return following->Model().m_sampleCount == 4; }));
  EXPECT_EQ(QApplication::focusWidget(), edit);
  // No wait cursor may be left over the application after a background step.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TabUpdatingTest, OneStepByHandReadsWhatWasAppendedUnlessTheSeriesChanged) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "1 2\n3 4\n");
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path)));
  Append(path, "5 6\n7");  // the unfinished line stays for later
  tab->UpdateFromFile();
  EXPECT_FALSE(tab->IsUpdating());
  EXPECT_EQ(Vectors(tab->Model().m_rawSeries), (std::vector<std::vector<double>>{{1, 3, 5}, {2, 4, 6}}));
  // Completes the pending line to "7 8", which would be a fourth row if the step were carried out.
  Append(path, " 8\n");
  tab->Model().CreateSeries(tab::kCreateConstant, 0);  // three series now, the load had two
  tab->UpdateFromFile();
  // The series no longer match the columns of the load, so the step adds nothing and the count
  // stays at 3.
  EXPECT_EQ(tab->Model().m_sampleCount, 3);
  EXPECT_EQ(host.undoSnapshots, 0);
}

TEST_F(TabUpdatingTest, AStepByHandDropsARoughnessStepAndItsShading) {
  constexpr int kRoughnessRProfile = 48;
  const std::string path = folder / "profile.txt";
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += std::to_string(i % 7) + "\n";
  WriteFileBytes(path, lines);
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path)));
  tab::SGTabModel& model = tab->Model();
  model.m_selectedSeries = 0;
  // The step is entered directly instead of being calculated, so the marks have to be derived from
  // it by the next call.
  model.m_steps[0] = {core::CalcStep{kRoughnessRProfile, L"1;0.8;0.8;0.8", L"Ra = 1"}};
  model.UpdateRoughnessMarks();
  // Shading and mark must exist first; otherwise the checks at the end would pass without the step
  // having removed anything.
  ASSERT_TRUE(model.m_shade);
  ASSERT_GT(model.m_startUpMark, 0);
  tab->UpdateFromFile();  // F6: nothing appended, the steps go all the same
  EXPECT_TRUE(model.m_steps[0].empty());
  EXPECT_FALSE(model.m_shade);
}

TEST_F(TabUpdatingTest, SeriesExportedIntoAFollowingTabStopItsUpdatingWithAWarning) {
  const std::string path = folder / "grow.txt";
  WriteFileBytes(path, "1 2\n3 4\n");
  auto follower = NewTab();
  ASSERT_TRUE(follower->LoadFile(Wide(path), true));
  ASSERT_TRUE(follower->IsUpdating());
  class Host : public widget_test::RecordingWindowHost {
   public:
    // Only index 0 leads to the following tab; other indices give null, as for a tab that does not
    // exist.
    CSGTabDialog* TabAt(int index) override { return index == 0 ? target : nullptr; }
    CSGTabDialog* target = nullptr;
  } exportHost;
  exportHost.target = follower.get();
  // Declared after its host and the follower, so it is destroyed before both.
  CSGTabDialog source(&exportHost);
  source.Model().AddSeriesSet({{5, 6}}, {L"added"});
  source.ExportToTab(0);
  EXPECT_FALSE(follower->IsUpdating());
  EXPECT_EQ(Button(*follower)->text(), QStringLiteral("Enable &Updating"));
  // Two columns from the file plus the exported series: the export itself goes through, only the
  // following ends.
  EXPECT_EQ(follower->Model().m_rawSeries.size(), 3u);
  ASSERT_FALSE(sink.Messages().empty());
  EXPECT_NE(sink.Messages().back().content.find(Wide(path)), std::wstring::npos);
  EXPECT_EQ(sink.Messages().back().instruction, L"Warning: seriog:update:series:added");
}

TEST_F(TabUpdatingTest, ShortenedFileStopsWithAWarningAndKeepsTheSeries) {
  const std::string path = folder / "grow.csv";
  WriteFileBytes(path, "1;2\n3;4\n5;6\n");
  auto tab = NewTab();
  ASSERT_TRUE(tab->LoadFile(Wide(path), true));
  // Cuts the file from 12 bytes to 4. What remains equals the old beginning, so the content gives
  // no hint, only the length does.
  WriteFileBytes(path, "1;2\n");
  // Nobody clicks here: the tab has to switch its updating off by itself.
  ASSERT_TRUE(ProcessUntil([&] { return !tab->IsUpdating(); }));
  EXPECT_EQ(Button(*tab)->text(), QStringLiteral("Enable &Updating"));
  EXPECT_EQ(tab->Model().m_sampleCount, 3);
  ASSERT_FALSE(sink.Messages().empty());
  EXPECT_NE(sink.Messages().back().content.find(Wide(path)), std::wstring::npos);
}

}  // namespace

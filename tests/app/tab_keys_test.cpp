// The keys of a tab, with the clipboard answered by the recording double: reload, view, paste,
// Enter, tab switching in the real main window, new tab, macros, undo that replaces the tab, the
// keys that a followed file ignores, the double click and the index-option events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "app/main_window.h"
#include "app/new_series_dialog.h"
#include "app/qt_message_sink.h"
#include "core/calc_dataset.h"
#include "core/option_table.h"
#include "platform/message_sink.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::MainWindowTest;
using main_window_testing::ProcessEvents;
using testing::ElementsAre;

// The main window as a tab sees it, recorded.
class RecordingHost : public SGTabWindowHost {
 public:
  // Answers with the preset value and keeps the question, so a test can check both that it was
  // asked and what followed from the answer.
  bool AskYesNo(const std::wstring& question) override {
    questions.push_back(question);
    return answer;
  }
  void PushUndoState() override { ++undoSnapshots; }
  // An empty path is what the tab gets here, so a test sees only that the file dialog was asked
  // for, through the counter, and no file is loaded.
  std::wstring ChooseFileToOpen(const std::wstring&) override {
    ++fileDialogs;
    return L"";
  }
  void OnEditUndo() override {
    ++undos;
    // The hook runs inside the tab's own key handling, which lets a test remove the tab while its
    // call is still on the stack.
    if (onUndo) onUndo();
  }
  void OnEditRedo() override { ++redos; }
  void AddTab(bool countUp) override { addedTabs.push_back(countUp); }
  // Records the request without changing current, so a test that walks through tabs must set
  // current itself.
  void SelectTab(int index, bool) override { selected.push_back(index); }
  int TabPageCount() const override { return pages; }
  int CurrentTabIndex() const override { return current; }
  std::optional<NewSeriesChoice> RunNewSeriesDialog(CSGTabDialog&, int seriesCount) override {
    offeredSeries = seriesCount;
    return newSeries;
  }
  void PushUndoStateBeforeOptionReload() override { ++optionSnapshots; }

  bool answer = true;
  std::vector<std::wstring> questions;
  int undoSnapshots = 0, fileDialogs = 0, undos = 0, redos = 0, optionSnapshots = 0;
  std::function<void()> onUndo;
  std::vector<bool> addedTabs;
  std::vector<int> selected;
  int pages = 1, current = 0;
  // Empty means the dialog was cancelled; a test fills it to act as a user who chose a series.
  std::optional<NewSeriesChoice> newSeries;
  // Starts at -1, a count no tab can offer, so a dialog that was never asked for can be told from
  // one offered 0 series.
  int offeredSeries = -1;
};

// Holds one CSGTabDialog wired to the recording host instead of a real main window. Tests that
// need real tabs or a real undo list build their own CSeriographDlg beside it. The host is a
// member, so it outlives the tab that TearDown deletes.
class TabKeysTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Clipboard access goes through this sink and arrives in ui_, where tests set the text to
    // paste and count the calls. It is installed after the base set-up and before the tab exists.
    platform::SetClipboardSink(&clipboard_);
    tab = new CSGTabDialog(&host);
    tab->resize(800, 600);
    tab->show();
    tab->Plot()->setFocus();
  }
  void TearDown() override {
    // The tab goes first, while the host and the clipboard sink it uses are still in place. A test
    // whose tab was already destroyed must have set the pointer to nullptr, which delete accepts.
    delete tab;
    std::vector<core::SGProcedureStep> none;
    // The calc dataset is shared by the whole process, so macro steps left in a slot would run in
    // a later test that presses the same digit.
    for (int s = 0; s < core::kMacroSlotCount; ++s) core::GetCalcDataset().SetMacroSteps(s, none);
    // The sink is a member of the fixture and is destroyed after TearDown, so the global pointer
    // to it must be dropped here.
    platform::SetClipboardSink(nullptr);
    MainWindowTest::TearDown();
  }

  tab::SGTabModel& Model() { return tab->Model(); }
  // A key for widget (the plot unless told), which has the focus as a click would give it, as the
  // tab sees it before dispatching; true when the key goes no further.
  bool Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    if (!target) target = tab->Plot();
    target->setFocus();
    QKeyEvent event(QEvent::KeyPress, key, mods);
    // Calls the tab's filter directly: the widget never handles the key, and the result shows only
    // whether the tab consumed it. Use Send where the widget's own reaction matters.
    return tab->PreTranslateMessage(target, &event);
  }
  // The same key delivered as the application delivers it: the tab first, then the widget.
  void Send(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    if (!target) target = tab->Plot();
    target->setFocus();
    QKeyEvent event(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &event);
  }
  std::wstring LoadTwoColumns() {
    const std::wstring path = WriteDataFile("two.txt", 20);
    EXPECT_TRUE(tab->LoadFile(path));
    return path;
  }
  std::vector<bool> Checks() {
    std::vector<bool> checks;
    for (const auto& row : Model().m_seriesList) checks.push_back(row.checked);
    return checks;
  }
  // Counts reads since the recording began, which lets a test prove that a refused paste did not
  // even look at the clipboard.
  size_t ClipboardReads() const { return ui_.Calls(RecordingUiServices::Call::ClipboardGet).size(); }

  QtClipboardSink clipboard_;
  RecordingHost host;
  CSGTabDialog* tab = nullptr;
};

TEST_F(TabKeysTest, F5LoadsTheFileAgainWithoutQuestionOrSnapshot) {
  LoadTwoColumns();
  // Three changes that a reload must undo: an unchecked series, a recorded step and an added third
  // series. Afterwards exactly two checked series and no steps may remain.
  Model().SetSeriesChecked(1, false);
  Model().m_steps[0].push_back({0, L"1;+", L""});
  Model().CreateSeries(tab::kCreateConstant, 3);
  EXPECT_FALSE(Press(Qt::Key_F5));  // the key goes on
  EXPECT_THAT(Checks(), ElementsAre(true, true));
  EXPECT_TRUE(Model().m_steps[0].empty());
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.undoSnapshots, 0);
}

TEST_F(TabKeysTest, CtrlAShowsTheFullRangesAndAnEditStillSelectsAll) {
  LoadTwoColumns();
  Model().m_viewXMin = 5;
  // A view limit is set directly and then clamped, with false after a change in x and true after a
  // change in y further down.
  Model().ClampView(false);
  Send(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Model().m_viewXMin, Model().m_fullXMin);
  EXPECT_FALSE(Model().IsViewZoomed());

  QLineEdit* edit = tab->RangeEdit(tab::RangeEdit::YMax);
  Model().m_viewYMax = 5;
  Model().ClampView(true);
  // Drops any earlier selection, so the selected text checked at the end can only come from the
  // key. Send is needed because the edit itself has to receive the event.
  edit->deselect();
  Send(Qt::Key_A, Qt::ControlModifier, edit);
  EXPECT_FALSE(Model().IsViewZoomed());
  EXPECT_EQ(edit->selectedText(), edit->text());
}

// Three spellings of the same table must give the same two series. The last one also has a line of
// blanks on top, empty lines between the rows and no line end after the last row.
TEST_F(TabKeysTest, CtrlVPastesTheSameSeriesForEveryLineEnd) {
  const struct {
    const char* what;
    std::wstring text;
  } texts[] = {
      {"LF", L"a b\n1 10\n2 20\n"},
      {"CR LF", L"a b\r\n1 10\r\n2 20\r\n"},
      {"blank lines", L"  \r\n\r\na b\r\n\r\n1 10\n\n2 20"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    // Gives each round an older series to lose: finding exactly a and b afterwards shows that the
    // paste replaced the data instead of adding to it.
    Model().AddSeriesSet({{5, 6, 7}}, {L"old"});
    ui_.clipboard = t.text;
    EXPECT_TRUE(Press(Qt::Key_V, Qt::ControlModifier));
    EXPECT_THAT(Model().m_names, ElementsAre(L"a", L"b"));
    ASSERT_EQ(Model().m_rawSeries.size(), 2u);
    EXPECT_THAT(std::vector<double>(Model().m_rawSeries[1].begin(), Model().m_rawSeries[1].end()), ElementsAre(10, 20));
  }
  // Three pastes have run by now and none of them asked the host for an undo snapshot.
  EXPECT_EQ(host.undoSnapshots, 0);
}

TEST_F(TabKeysTest, CtrlVChangesNothingWhenRefusedOrWithoutText) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eConfirmCloseTab, 2);  // always asked
  Model().AddSeriesSet({{5, 6, 7}}, {L"old"});
  // Valid text with two samples, so a paste that went through in spite of the refusal would change
  // both the name and the sample count of 3 checked at the end.
  ui_.clipboard = L"a\n1\n2\n";
  host.answer = false;
  EXPECT_FALSE(Press(Qt::Key_V, Qt::ControlModifier));
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(ClipboardReads(), 0u);  // asked first: the clipboard is not read

  host.answer = true;
  // No text at all and an empty text are separate clipboard answers; both must leave the data
  // alone and let the key go on.
  for (const std::optional<std::wstring>& nothing : {std::optional<std::wstring>(), std::optional<std::wstring>(L"")}) {
    ui_.clipboard = nothing;
    EXPECT_FALSE(Press(Qt::Key_V, Qt::ControlModifier));
  }
  EXPECT_THAT(Model().m_names, ElementsAre(L"old"));
  EXPECT_EQ(Model().m_sampleCount, 3);
}

TEST_F(TabKeysTest, EnterAppliesTheRangeEditAndElsewhereKeepsTheViewValid) {
  LoadTwoColumns();  // x 1..20
  QLineEdit* xMin = tab->RangeEdit(tab::RangeEdit::XMin);
  // A decimal comma is accepted in the range edits: "4,5" is read as 4.5.
  xMin->setText(QStringLiteral("4,5"));
  EXPECT_TRUE(Press(Qt::Key_Return, Qt::NoModifier, xMin));
  EXPECT_EQ(Model().m_viewXMin, 4.5);
  // Enter hands the focus back to the plot. Qt reports no focus widget while the window is not
  // active, so that outcome is accepted too.
  EXPECT_TRUE(tab->Plot()->hasFocus() || QApplication::focusWidget() == nullptr);

  QLineEdit* xMax = tab->RangeEdit(tab::RangeEdit::XMax);
  xMax->setText(QStringLiteral("-3"));  // below the full minimum: the full x range
  // Qt sends Key_Enter for the keypad and Key_Return for the main key, and both must apply the
  // edit. The minimum of 4.5 set above is reset together with the maximum.
  EXPECT_TRUE(Press(Qt::Key_Enter, Qt::KeypadModifier, xMax));
  EXPECT_EQ(Model().m_viewXMin, Model().m_fullXMin);
  EXPECT_EQ(Model().m_viewXMax, Model().m_fullXMax);

  // Written without ClampView, so the limit stays out of range until Return, pressed on the plot,
  // clamps it to the data.
  Model().m_viewXMax = 1e9;  // a view beyond the data, as no edit would leave it
  EXPECT_TRUE(Press(Qt::Key_Return));
  EXPECT_EQ(Model().m_viewXMax, Model().m_fullXMax);
}

// Expected targets wrap within the real tabs: forward is (current + 1) % pages, so 2 of 3 gives 0;
// backward is (current + pages - 1) % pages, so 0 of 3 gives 2. A single tab selects itself.
TEST_F(TabKeysTest, CtrlTabNeverSelectsThePseudoTab) {
  const struct {
    int pages, current;
    bool shift;
    int selected;
  } cases[] = {
      {1, 0, false, 0}, {1, 0, true, 0},  {3, 0, false, 1}, {3, 1, false, 2},
      {3, 2, false, 0}, {3, 0, true, 2},  {3, 2, true, 1},  {2, 1, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " tabs, current " << c.current << (c.shift ? ", Shift" : ""));
    host.pages = c.pages;
    host.current = c.current;
    host.selected.clear();
    // Qt sends Ctrl+Shift+Tab as Backtab.
    EXPECT_TRUE(c.shift ? Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier)
                        : Press(Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_THAT(host.selected, ElementsAre(c.selected));
  }
}

TEST_F(TabKeysTest, CtrlTabInTheMainWindow) {
  CSeriographDlg window({}, false);
  window.OnInitDialog();
  window.AddTab(true);
  window.AddTab(true);
  ASSERT_EQ(window.TabPageCount(), 3);
  // The tab added last, index 2, is the current one, so the first Ctrl+Tab already wraps to 0.
  const int expected[] = {0, 1, 2, 0};
  for (int next : expected) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // The current page changes with every key, so the receiver is fetched again in each round.
    window.CurrentTab()->Plot()->setFocus();
    QApplication::sendEvent(window.CurrentTab()->Plot(), &event);
    EXPECT_EQ(window.CurrentTabIndex(), next);
    // The strip's selection and the window's current index must move together.
    EXPECT_EQ(window.TabControl()->currentIndex(), next);
  }
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  window.CurrentTab()->Plot()->setFocus();
  QApplication::sendEvent(window.CurrentTab()->Plot(), &back);
  EXPECT_EQ(window.CurrentTabIndex(), 2);

  // Ctrl+T: a new, selected tab.
  QKeyEvent newTab(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
  QApplication::sendEvent(window.CurrentTab()->Plot(), &newTab);
  EXPECT_EQ(window.TabPageCount(), 4);
  EXPECT_EQ(window.CurrentTabIndex(), 3);
  EXPECT_EQ(window.TabText(3), L"Dataset 4");
}

TEST_F(TabKeysTest, CtrlTPushesASnapshotAndAddsATab) {
  EXPECT_TRUE(Press(Qt::Key_T, Qt::ControlModifier));
  EXPECT_EQ(host.undoSnapshots, 1);
  // The host only records the request, so no page appears here; the real window is covered by the
  // test above.
  EXPECT_THAT(host.addedTabs, ElementsAre(true));
}

// Digits 1 to 9 belong to slots 0 to 8 and 0 to the last one, slot 9. The number of snapshots
// depends on the key press, not on the number of steps in the slot.
TEST_F(TabKeysTest, CtrlDigitRunsItsSlotAfterOneSnapshot) {
  Model().AddSeriesSet({{1, 2}, {3, 4}, {5, 6}}, {L"a", L"b", L"c"});
  // Two deletions of the first series: a goes, then b, which has become the first, and c is left.
  // Both together cost one snapshot.
  std::vector<core::SGProcedureStep> deleteFirst = {{5, -1, 0.0}, {5, -1, 0.0}};
  core::GetCalcDataset().SetMacroSteps(9, deleteFirst);
  std::vector<core::SGProcedureStep> hideFirst = {{0, 1, 0.0}};
  core::GetCalcDataset().SetMacroSteps(0, hideFirst);

  EXPECT_TRUE(Press(Qt::Key_0, Qt::ControlModifier));
  EXPECT_EQ(host.undoSnapshots, 1);
  EXPECT_THAT(Model().m_names, ElementsAre(L"c"));
  EXPECT_TRUE(Press(Qt::Key_1, Qt::ControlModifier));
  EXPECT_EQ(host.undoSnapshots, 2);
  EXPECT_THAT(Checks(), ElementsAre(false));
  EXPECT_TRUE(Press(Qt::Key_5, Qt::ControlModifier));  // an empty slot: only the snapshot
  EXPECT_EQ(host.undoSnapshots, 3);
  EXPECT_FALSE(Press(Qt::Key_1));  // no Ctrl: no macro
  EXPECT_EQ(host.undoSnapshots, 3);
}

// The starting state is chosen so that each ignored key would leave a trace: F5 would check the
// second series again, Ctrl+1 would uncheck the first, and a paste would leave one name instead of
// two.
TEST_F(TabKeysTest, KeysThatChangeTheDataWaitWhileTheFileIsFollowed) {
  LoadTwoColumns();
  std::vector<core::SGProcedureStep> hide = {{0, 1, 0.0}};
  core::GetCalcDataset().SetMacroSteps(0, hide);
  Model().SetSeriesChecked(1, false);
  Model().m_viewXMin = 5;
  Model().ClampView(false);
  ui_.clipboard = L"x\n1\n2\n";
  // Set by hand to put the model in the state of a followed file, without a file that really
  // grows.
  Model().m_updating = true;

  Press(Qt::Key_F5);
  Press(Qt::Key_F6);
  Press(Qt::Key_O, Qt::ControlModifier);
  Press(Qt::Key_V, Qt::ControlModifier);
  Press(Qt::Key_1, Qt::ControlModifier);
  EXPECT_THAT(Checks(), ElementsAre(true, false));
  EXPECT_EQ(Model().m_names.size(), 2u);
  EXPECT_EQ(ClipboardReads(), 0u);
  EXPECT_EQ(host.fileDialogs, 0);
  EXPECT_EQ(host.undoSnapshots, 0);

  Press(Qt::Key_A, Qt::ControlModifier);  // the view keys work
  EXPECT_FALSE(Model().IsViewZoomed());
  Model().m_updating = false;
}

TEST_F(TabKeysTest, DoubleClickSetsTheCurrentSampleUnlessTheLineIsHidden) {
  std::vector<double> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i);
  Model().AddSeriesSet({ramp}, {L"a"});
  const int width = tab->Plot()->width();
  auto doubleClick = [&](int x) {
    const QPointF p(x, 20);
    QMouseEvent event(QEvent::MouseButtonDblClick, p, tab->Plot()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tab->Plot(), &event);
  };
  const int quarter = width / 4;
  // The click's share of the plot width is scaled to the visible x range. With 400 pixels showing
  // x from 0 to 100, pixel 100 would be x = 25, and XToIndex turns that into a sample.
  const int expected = Model().XToIndex(quarter / static_cast<double>(width) * (Model().m_viewXMax - Model().m_viewXMin) + Model().m_viewXMin);
  doubleClick(quarter);
  EXPECT_EQ(Model().m_currentIndex, expected);

  core::GetDisplayDataset().SetOption(core::SGOptions::eHideCurrentLine, 1);
  const int before = Model().m_currentIndex;
  // Aims at a different place than the first double click, so an unchanged index shows that the
  // click was ignored and not that it hit the same sample.
  doubleClick(3 * quarter);
  EXPECT_EQ(Model().m_currentIndex, before);
}

TEST_F(TabKeysTest, CtrlZReturnsAtOnceWhenTheUndoReplacesTheTab) {
  QPointer<CSGTabDialog> watched = tab;
  // deleteLater keeps the object alive until events are processed, so the key handler can still
  // return; the QPointer turns null once the tab is really gone.
  host.onUndo = [&] { tab->deleteLater(); };
  EXPECT_TRUE(Press(Qt::Key_Z, Qt::ControlModifier));
  // Must happen before TearDown, whose delete would otherwise hit an object that the event loop
  // has already destroyed.
  tab = nullptr;  // removed by the undo
  ProcessEvents();
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(host.undos, 1);
}

TEST_F(TabKeysTest, CtrlZInTheMainWindowReplacesTheTabThatGotTheKey) {
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  std::vector<core::SGProcedureStep> deleteFirst = {{5, -1, 0.0}};
  core::GetCalcDataset().SetMacroSteps(0, deleteFirst);
  QPointer<CSGTabDialog> first = window.CurrentTab();
  // Looks up the page on each call, because undo and redo put another tab object in its place and
  // a stored pointer would dangle.
  auto key = [&](int k) {
    CSGTabDialog* page = window.CurrentTab();
    page->Plot()->setFocus();
    QKeyEvent event(QEvent::KeyPress, k, Qt::ControlModifier);
    QApplication::sendEvent(page->Plot(), &event);
  };
  // The file has two series and the macro deletes one, so the counts run 2, 1, then 2 after the
  // undo and 1 after the redo.
  key(Qt::Key_1);
  EXPECT_EQ(window.CurrentTab()->Model().m_rawSeries.size(), 1u);
  key(Qt::Key_Z);
  // Lets the replaced tab's pending deletion take place before the QPointer is checked.
  ProcessEvents();
  EXPECT_TRUE(first.isNull());  // replaced by the undo
  ASSERT_NE(window.CurrentTab(), nullptr);
  EXPECT_EQ(window.CurrentTab()->Model().m_rawSeries.size(), 2u);
  key(Qt::Key_Y);
  ProcessEvents();
  EXPECT_EQ(window.CurrentTab()->Model().m_rawSeries.size(), 1u);
}

TEST_F(TabKeysTest, CtrlCPutsTheVisibleRowsOfTheCheckedSeriesOnTheClipboard) {
  Model().AddSeriesSet({{1, 2, 3, 4}, {10, 20, 30, 40}}, {L"a", L"b"});
  Model().SetSeriesChecked(0, false);
  // The view ends at 3, so the row holding 40 lies outside it and must be missing from the copied
  // text, while 20 must be there.
  Model().m_viewXMin = 2;
  Model().m_viewXMax = 3;
  Model().ClampView(false);
  Model().UpdateStatistics(false);
  EXPECT_FALSE(Press(Qt::Key_C, Qt::ControlModifier));  // the key goes on: an edit copies its own text
  const auto sets = ui_.Calls(RecordingUiServices::Call::ClipboardSet);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].text, tab->GetVisibleDataText());
  EXPECT_NE(sets[0].text.find(L"20"), std::wstring::npos);
  EXPECT_EQ(sets[0].text.find(L"40"), std::wstring::npos);
}

TEST_F(TabKeysTest, OneUndoTakesBackAMacroThatExportsToANewTab) {
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  std::vector<core::SGProcedureStep> steps = {{2, 1, 0.0}, {5, -1, 0.0}, {2, 0, 0.0}};
  core::GetCalcDataset().SetMacroSteps(2, steps);
  CSGTabDialog* page = window.CurrentTab();
  // Taken as a baseline, since opening the window and its file may already have filled the list;
  // the macro's three steps must add exactly one entry.
  const size_t snapshots = window.UndoList().Size();
  page->Plot()->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
  QApplication::sendEvent(page->Plot(), &key);
  ASSERT_EQ(window.TabPageCount(), 2);  // the new tab
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 1u + 1u);  // one deleted, one exported back in
  EXPECT_EQ(window.UndoList().Size(), snapshots + 1);

  window.OnEditUndo();
  ProcessEvents();
  // The page has two series both before and after this undo, so the tab count is what shows that
  // the exported tab was taken back as well.
  EXPECT_EQ(window.TabPageCount(), 1);
  EXPECT_EQ(window.TabPage(0)->Model().m_rawSeries.size(), 2u);
}

TEST_F(TabKeysTest, CtrlYRedoes) {
  EXPECT_TRUE(Press(Qt::Key_Y, Qt::ControlModifier));
  EXPECT_EQ(host.redos, 1);
}

TEST_F(TabKeysTest, AddAsksTheDialogAndSnapshotsOnlyForAnAddedSeries) {
  Model().AddSeriesSet({{1, 2, 3}}, {L"a"});
  tab->OnAddSeries();  // cancelled
  // The host has no choice to return yet, but it was still told the number of existing series.
  EXPECT_EQ(host.offeredSeries, 1);
  EXPECT_EQ(host.undoSnapshots, 0);
  EXPECT_EQ(Model().m_rawSeries.size(), 1u);

  // A counter starting at 1 takes its length from the three samples already there, which gives 1,
  // 2, 3.
  host.newSeries = SGTabWindowHost::NewSeriesChoice{tab::kCreateCounter, 1};
  tab->OnAddSeries();
  EXPECT_EQ(host.undoSnapshots, 1);
  ASSERT_EQ(Model().m_rawSeries.size(), 2u);
  EXPECT_THAT(std::vector<double>(Model().m_rawSeries[1].begin(), Model().m_rawSeries[1].end()), ElementsAre(1, 2, 3));
}

TEST_F(TabKeysTest, AddInTheMainWindowRunsTheDialogAndSnapshotsOnlyForAnAddedSeries) {
  CSeriographDlg window({WriteDataFile("a.txt")}, false);
  window.OnInitDialog();
  CSGTabDialog* page = window.CurrentTab();
  const size_t snapshots = window.UndoList().Size();
  // Answers the dialog once it is shown: OK with a counter from 1, or cancelled.
  auto answer = [](bool ok) {
    // OnAddSeries blocks in the dialog's own event loop, so the answer has to be queued before the
    // call. The zero timer then fires inside that loop, where the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<SGNewSeriesDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->SeriesList()->count(), 2);
      if (!ok) return dialog->reject();
      dialog->KindButton(1)->setChecked(true);
      dialog->StartWithOneBox()->setChecked(true);
      dialog->OnBnClickedOk();
    });
  };
  answer(false);
  page->OnAddSeries();
  EXPECT_EQ(page->Model().m_rawSeries.size(), 2u);
  // The list is compared with its size before the first dialog: cancelling adds no entry, and the
  // accepted dialog below adds one.
  EXPECT_EQ(window.UndoList().Size(), snapshots);

  answer(true);
  page->OnAddSeries();
  ASSERT_EQ(page->Model().m_rawSeries.size(), 3u);
  EXPECT_EQ(page->Model().m_rawSeries[2][0], 1.0);
  EXPECT_EQ(window.UndoList().Size(), snapshots + 1);
}

}  // namespace

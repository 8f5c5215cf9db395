// The options dialog on the offscreen platform with the recording UI double: its rows, edits that
// store, save and tell the tabs (or do nothing), Reset, closing, and open tabs that follow.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/option_property_grid.h"
#include "app/options_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/callback.h"
#include "core/option_table.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"
#include "tests/widgets/recording_paint_device.h"

namespace {

using main_window_testing::ProcessEvents;
using Call = RecordingUiServices::Call;
using Event = std::pair<int, int64_t>;

// Drives the options dialog through its real widgets and checks an edit in three places: the
// stored option, the settings file and the event sent to subscribers. The settings object is
// shared by the whole program, so the fixture subscribes its recorder in SetUp and removes it in
// TearDown. A test builds the dialog, opens a row's editor, sends keys or a pick, then reads the
// row, the store, the recorder and the file. The second fixture adds a main window with a loaded
// tab, to see that an open plot and its model react to the same edits.
class EventRecorder : public core::CallbackObject {
 public:
  void OnCallback(int event, int64_t value) override { events.emplace_back(event, value); }
  // Kept in order of arrival, so a test compares the whole sequence and not just which options
  // were told.
  std::vector<Event> events;
};

class OptionsDialogTest : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // One settings file per test program run: the first Load makes its path the settings path.
    core::SeriographDisplayDataset& settings = core::GetDisplayDataset();
    // Loads only while no path is set, so later tests of the run keep the first path. APPDATA must
    // be set by then, because a std::string cannot be built from a null pointer.
    if (settings.GetSettingsPath().empty()) settings.Load(Wide(std::string(getenv("APPDATA")) + "/Display.dat"));
    settings.Subscribe(&recorder_, false);
  }
  void TearDown() override {
    // The settings object outlives this fixture, and it was given the address of a fixture member.
    // The recorder has to be taken off before that member is destroyed.
    core::GetDisplayDataset().Unsubscribe(&recorder_);
    MainWindowTest::TearDown();
  }

  static core::SeriographDisplayDataset& Settings() { return core::GetDisplayDataset(); }
  // Compares by content: tests take the bytes before and after an action, and equal bytes mean the
  // file holds the same settings as before.
  static std::string SettingsFileBytes() {
    const std::wstring path = Settings().GetSettingsPath();
    return testing_support::ReadFileBytes(QString::fromStdWString(path).toStdString());
  }
  static bool SettingsFileExists() {
    struct stat info {};
    return stat(QString::fromStdWString(Settings().GetSettingsPath()).toStdString().c_str(), &info) == 0;
  }
  // Returns nullopt for an option that was never stored, which differs from one stored at its
  // default. The lookup runs on a local copy of the options, so find and end belong to the same
  // container.
  static std::optional<int> Stored(int id) {
    const auto stored = Settings().GetStoredOptions();
    const auto at = stored.find(id);
    return at == stored.end() ? std::nullopt : std::optional<int>(at->second);
  }
  // Reads the text of the row, not the setting, so a test can tell a stale row from a wrong stored
  // value.
  static QString Shown(const CSGOptionsDlg& dialog, int id) { return dialog.Grid()->FindOptionRow(id)->GetValue(); }

  // Opens the in-place editor of an option's row.
  static QWidget* OpenEditor(CSGOptionsDlg& dialog, int id) {
    CSGOptionPropertyGridCtrl* grid = dialog.Grid();
    CSGOptionPropertyGridProperty* row = grid->FindOptionRow(id);
    grid->setCurrentItem(row, 1);
    grid->editItem(row, 1);
    ProcessEvents();
    // The combo box has to be looked for first. findChild searches recursively, and an editable
    // combo box contains a line edit of its own, which would otherwise be returned as if it were
    // the whole editor. With neither open the result is null, which callers assert against.
    if (auto* combo = grid->viewport()->findChild<QComboBox*>()) return combo;
    return grid->viewport()->findChild<QLineEdit*>();
  }
  // Sends the key straight to the target, so the test depends on neither focus nor an active
  // window. Events are processed afterwards, so that queued work such as the removal of a closed
  // editor is done before the caller looks.
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    ProcessEvents();
  }
  // The line edit that takes typed text: the editor itself or the editable drop-down's.
  static QLineEdit* TextField(QWidget* editor) {
    // A combo box that is not editable has no line edit and gives null here, so callers need a row
    // that accepts typing.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
  }

  EventRecorder recorder_;
};

// Expected events in the order of the given ids; the value carried by each event is the option's
// id.
std::vector<Event> OptionEvents(std::initializer_list<int> ids) {
  std::vector<Event> events;
  for (int id : ids) events.emplace_back(core::eCallbackOptionChanged, id);
  return events;
}

TEST_F(OptionsDialogTest, GroupsAndRowsInOrderWithTheDefaultsStoredButNotSaved) {
  // The dialog's constructor stores the defaults, so the store must start empty for the count
  // below to prove that.
  ASSERT_TRUE(Settings().GetStoredOptions().empty());
  CSGOptionsDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(dialog.ResetButton()->text(), QStringLiteral("Reset"));
  EXPECT_EQ(dialog.CloseButton()->text(), QStringLiteral("Close"));

  struct Group {
    QString name;
    int id;
    std::vector<std::pair<QString, QString>> rows;  // name, shown default
  };
  const std::vector<Group> expected = {
      {"General", 1, {{"Hide \"current\" line", "No"}}},
      {"Display",
       2,
       {{"Display grid", "All"},
        {"Number of grid sections (x)", "10"},
        {"Number of grid sections (y)", "5"},
        {"Line width", "1"},
        {"Hide grid labels", "No"},
        {"Point weight", "1"},
        {"Index series", "0"},
        {"Index format", "Timestamp"}}},
      {"Messages", 3, {{"Confirm closing of application", "Yes"}, {"Confirm closing of tab", "Only when data have been changed"}}},
  };
  CSGOptionPropertyGridCtrl* grid = dialog.Grid();
  // Asserted rather than expected, because the loop uses the same index into the expected table.
  // The row count of each group is asserted for the same reason.
  ASSERT_EQ(grid->GetPropertyCount(), 3);
  for (int g = 0; g < 3; ++g) {
    auto* group = dynamic_cast<CSGOptionPropertyGridProperty*>(grid->GetProperty(g));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsGroup());
    EXPECT_EQ(group->GetName(), expected[g].name);
    EXPECT_EQ(group->GetData(), expected[g].id);
    EXPECT_TRUE(group->isExpanded());
    ASSERT_EQ(group->childCount(), static_cast<int>(expected[g].rows.size())) << expected[g].name.toStdString();
    for (int r = 0; r < group->childCount(); ++r) {
      auto* row = dynamic_cast<CSGOptionPropertyGridProperty*>(group->child(r));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->GetName(), expected[g].rows[r].first);
      EXPECT_EQ(row->GetValue(), expected[g].rows[r].second) << row->GetName().toStdString();
    }
  }
  // The choices of a row, in value order.
  EXPECT_EQ(grid->FindOptionRow(core::SGOptions::eConfirmCloseTab)->GetOptions(),
            (QStringList{"No", "Only when data have been changed", "Yes"}));

  // One row in General, eight in Display and two in Messages make 11 options, each stored although
  // nobody edited it.
  EXPECT_EQ(Settings().GetStoredOptions().size(), 11u);
  // A choice is stored as its position in the list, not as text: the shown "Timestamp" is stored
  // as 1.
  EXPECT_EQ(Stored(core::SGOptions::eIndexFormat), 1);
  EXPECT_FALSE(SettingsFileExists()) << "opening the dialog saves nothing";
  EXPECT_TRUE(recorder_.events.empty());
}

// How a row is edited: a choice picked from the list; a text typed and ended by Enter; an
// editor opened and ended by Enter unchanged; a text typed and then Escape.
enum class Edit { Pick, TypeEnter, Unchanged, TypeEscape };

TEST_F(OptionsDialogTest, AnEditStoresSavesAndFiresOnlyForANewValue) {
  struct Case {
    const char* what;
    int id;
    Edit edit;
    QString text;                // picked or typed
    std::optional<int> stored;   // the stored value afterwards; nullopt: as before
    QString shown;               // the row afterwards
  };
  using O = core::SGOptions;
  // A case with a stored value expects a store, a save and one event; a case without expects none
  // of them. Choices count from 0, so "Yes" for closing a tab is 2. Matching is exact, so "none"
  // is refused where "None" is taken. 2147483647 is the largest int and is stored, one more is
  // refused and the row returns to 10. "01" reads as 1, the value already held, so nothing fires.
  const Case cases[] = {
      {"pick Yes for closing a tab", O::eConfirmCloseTab, Edit::Pick, "Yes", 2, "Yes"},
      {"pick the value it has", O::eConfirmCloseTab, Edit::Pick, "Only when data have been changed", {}, "Only when data have been changed"},
      {"type a choice exactly", O::eDisplayGrid, Edit::TypeEnter, "None", 2, "None"},
      {"type a text that is no choice", O::eDisplayGrid, Edit::TypeEnter, "none", {}, "All"},
      {"type 0 as line width", O::eLineWidth, Edit::TypeEnter, "0", 0, "0"},
      {"type a negative number", O::eGridSectionsY, Edit::TypeEnter, "-3", -3, "-3"},
      {"type the largest int", O::eGridSectionsX, Edit::TypeEnter, "2147483647", 2147483647, "2147483647"},
      {"type a number beyond the int range", O::eGridSectionsX, Edit::TypeEnter, "2147483648", {}, "10"},
      {"type the same number anew", O::ePointWeight, Edit::TypeEnter, "01", {}, "1"},
      {"open and close a number unchanged", O::eLineWidth, Edit::Unchanged, "", {}, "1"},
      {"open and close a choice unchanged", O::eIndexFormat, Edit::Unchanged, "", {}, "Timestamp"},
      {"Escape drops a typed number", O::eLineWidth, Edit::TypeEscape, "7", {}, "1"},
      {"Escape drops a typed choice", O::eHideCurrentLine, Edit::TypeEscape, "Yes", {}, "No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comes before the dialog is built, since the rows take their values from the settings;
    // otherwise an edit of one case would leak into the next.
    main_window_testing::ResetDisplaySettings();
    CSGOptionsDlg dialog;
    dialog.show();
    const int before = Settings().GetOption(c.id);
    // Opening the dialog stores defaults without saving them. Saving here brings the file level
    // with the store, so a later difference in the bytes can only come from the edit.
    ASSERT_TRUE(Settings().SaveToSettingsPath());
    const std::string bytesBefore = SettingsFileBytes();
    // Drops whatever the preparation may have sent, so that only the edit's own events are
    // compared.
    recorder_.events.clear();

    QWidget* editor = OpenEditor(dialog, c.id);
    ASSERT_NE(editor, nullptr);
    switch (c.edit) {
      case Edit::Pick: {
        auto* combo = qobject_cast<QComboBox*>(editor);
        ASSERT_NE(combo, nullptr);
        const int at = combo->findText(c.text);
        ASSERT_GE(at, 0);
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // Emitting it by hand also covers picking the value already held, where the index does not
        // change.
        emit combo->activated(at);  // as a click into the list does
        ProcessEvents();
        EXPECT_EQ(dialog.Grid()->viewport()->findChild<QComboBox*>(), nullptr) << "a pick ends the editor";
        break;
      }
      case Edit::TypeEnter:
        TextField(editor)->setText(c.text);
        Key(TextField(editor), Qt::Key_Return);
        break;
      case Edit::Unchanged:
        Key(TextField(editor), Qt::Key_Return);
        break;
      case Edit::TypeEscape:
        TextField(editor)->setText(c.text);
        Key(TextField(editor), Qt::Key_Escape);
        // Escape normally rejects a QDialog, so the editor has to use up the key itself.
        EXPECT_TRUE(dialog.isVisible()) << "Escape in an editor leaves the dialog open";
        break;
    }
    ProcessEvents();
    // By now the editor should be gone, so this must change nothing. After Escape in particular,
    // the dropped text must not be stored by a late commit.
    dialog.Grid()->CommitOpenEditor();

    EXPECT_EQ(Shown(dialog, c.id), c.shown);
    // Asks whether a value is expected, not whether it is nonzero: the line width case expects a
    // stored 0.
    if (c.stored) {
      EXPECT_EQ(Stored(c.id), c.stored);
      EXPECT_EQ(recorder_.events, OptionEvents({c.id}));
      // A second dataset read from the file shows that the value reached the disk and not just the
      // shared object.
      core::SeriographDisplayDataset reread;
      ASSERT_TRUE(reread.Load(Settings().GetSettingsPath()));
      EXPECT_EQ(reread.GetStoredOptions().at(c.id), *c.stored) << "saved at once";
    } else {
      EXPECT_EQ(Stored(c.id), before);
      EXPECT_TRUE(recorder_.events.empty());
      EXPECT_EQ(SettingsFileBytes(), bytesBefore);
    }
  }
}

TEST_F(OptionsDialogTest, ResetAsksAndOnYesReturnsEveryOptionToItsDefault) {
  // Two options leave their defaults, so the reset has real changes to undo. The recorder is not
  // cleared in this test, so the empty check after the refused reset also covers these calls and
  // the opening of the dialog.
  Settings().SetOption(core::SGOptions::eConfirmCloseTab, 2);
  Settings().SetOption(core::SGOptions::eGridSectionsX, 20);
  CSGOptionsDlg dialog;  // stores the other nine defaults
  const auto storedBefore = Settings().GetStoredOptions();
  const std::string bytesBefore = SettingsFileBytes();
  EXPECT_EQ(Shown(dialog, core::SGOptions::eConfirmCloseTab), QStringLiteral("Yes"));

  ui_.answers = {false};
  dialog.ResetButton()->click();
  ASSERT_EQ(ui_.Calls(Call::Question).size(), 1u);
  EXPECT_EQ(ui_.records.back().caption, L"Confirmation");
  EXPECT_EQ(ui_.records.back().text, L"Are you sure you want to reset all options to their default values?");
  EXPECT_EQ(Settings().GetStoredOptions(), storedBefore);
  EXPECT_TRUE(recorder_.events.empty());
  EXPECT_EQ(Shown(dialog, core::SGOptions::eGridSectionsX), QStringLiteral("20"));

  ui_.answers = {true};
  dialog.ResetButton()->click();
  // A reset tells of all eleven options, including the nine already at their defaults, while an
  // edit to the same value stays silent.
  EXPECT_EQ(recorder_.events, OptionEvents({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  for (int id = core::SGOptions::kFirstOption; id <= core::SGOptions::kLastOption; ++id) {
    const core::SGOptionDescriptor d = core::SGOptions::GetDescriptor(id);
    const int value = static_cast<int>(d.defaultValue);
    // For a choice the default is an index into its texts, so 1 for the index format becomes
    // "Timestamp"; a number is shown as it is.
    const QString text = d.kind == core::kOptionKindChoice ? QString::fromStdWString(d.choices.at(value)) : QString::number(value);
    EXPECT_EQ(Shown(dialog, id), text) << id;
    EXPECT_EQ(Stored(id), value) << id;
  }
  for (int g = 0; g < dialog.Grid()->GetPropertyCount(); ++g) EXPECT_TRUE(dialog.Grid()->GetProperty(g)->isExpanded());
  EXPECT_EQ(SettingsFileBytes(), bytesBefore) << "a reset is saved later, not at once";
}

TEST_F(OptionsDialogTest, EveryWayOfClosingEndsTheDialogAndSavesNothing) {
  enum class Close { Button, Escape, TitleBar };
  for (Close how : {Close::Button, Close::Escape, Close::TitleBar}) {
    SCOPED_TRACE(static_cast<int>(how));
    CSGOptionsDlg dialog;
    dialog.show();
    ASSERT_TRUE(Settings().SaveToSettingsPath());
    const std::string bytesBefore = SettingsFileBytes();
    if (how == Close::Button) dialog.CloseButton()->click();
    // Here Escape goes to the dialog itself with no editor open, so it closes the dialog instead
    // of ending an edit.
    if (how == Close::Escape) Key(&dialog, Qt::Key_Escape);
    if (how == Close::TitleBar) dialog.close();
    ProcessEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(SettingsFileBytes(), bytesBefore);
  }
}

// --- open tabs follow ---

class OptionsFollowedByTabsTest : public OptionsDialogTest {
 protected:
  void SetUp() override {
    OptionsDialogTest::SetUp();
    calc::InstallOperationIdMapping();
    window_ = std::make_unique<CSeriographDlg>(std::vector<std::wstring>{WriteDataFile("data.txt", 50)}, false);
    window_->OnInitDialog();
    // Tab() dereferences page 0 unchecked, so the fixture stops here if the data file opened no
    // tab.
    ASSERT_GE(window_->TabPageCount(), 1);
  }
  void TearDown() override {
    // Fixture members live on after TearDown, so the window is destroyed by hand while the base
    // fixture is still set up.
    window_.reset();
    OptionsDialogTest::TearDown();
  }
  CSGTabDialog& Tab() { return *window_->TabPage(0); }
  void Type(CSGOptionsDlg& dialog, int id, const QString& text) {
    QWidget* editor = OpenEditor(dialog, id);
    // A failed assertion leaves only this helper, not the calling test, and needs it to return
    // void.
    ASSERT_NE(editor, nullptr);
    TextField(editor)->setText(text);
    Key(TextField(editor), Qt::Key_Return);
  }
  // The tab's plot painted onto the recording device.
  void Paint() {
    // Without this, the lines of an earlier paint would be counted again.
    device_.Clear();
    QPainter painter(&device_);
    Tab().DrawPlot(painter, QRect(0, 0, 400, 200), false);
  }
  // Tells grid lines from the plot's other lines by colour alone: the two greys are added up, so a
  // change of grid colour must be made here too.
  size_t GridLines() const {
    return device_.Count(widget_test::DrawCall::Line, QColor(145, 145, 145)) +
           device_.Count(widget_test::DrawCall::Line, QColor(216, 216, 216));
  }

  std::unique_ptr<CSeriographDlg> window_;
  widget_test::RecordingPaintDevice device_{400, 200};
};

TEST_F(OptionsFollowedByTabsTest, TheOptionsCommandRunsTheDialogModallyOverTheWindow) {
  bool optionsShown = false;
  QWidget* owner = nullptr;
  // Queued before the command is triggered, because trigger does not return while the modal dialog
  // runs. The timer fires inside the dialog's own event loop, notes what it finds and closes
  // whatever modal widget is up, so the test ends even if it is the wrong one.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    optionsShown = qobject_cast<CSGOptionsDlg*>(modal) != nullptr;
    if (modal) {
      owner = modal->parentWidget();
      modal->close();
    }
  });
  window_->Menu().actions.at(kCmdOptions)->trigger();
  EXPECT_TRUE(optionsShown);
  EXPECT_EQ(owner, window_.get());
}

TEST_F(OptionsFollowedByTabsTest, DisplayGridNoneLeavesNoGridLine) {
  CSGOptionsDlg dialog(window_.get());
  // The first paint proves that the counted greys do occur; without it, a count of zero later
  // would show nothing.
  Paint();
  EXPECT_GT(GridLines(), 0u);
  Type(dialog, core::SGOptions::eDisplayGrid, QStringLiteral("None"));
  Paint();
  EXPECT_EQ(GridLines(), 0u);
}

TEST_F(OptionsFollowedByTabsTest, HugeGridSectionsStillPaint) {
  CSGOptionsDlg dialog(window_.get());
  // A billion fits an int and is stored as typed, so the limit on the number of lines has to come
  // from the drawing.
  Type(dialog, core::SGOptions::eGridSectionsX, QStringLiteral("1000000000"));
  EXPECT_EQ(Stored(core::SGOptions::eGridSectionsX), 1000000000);
  Paint();
  EXPECT_GT(GridLines(), 0u);
  EXPECT_LE(device_.Of(widget_test::DrawCall::Line).size(), 2000u) << "at most a line per pixel column";
}

TEST_F(OptionsFollowedByTabsTest, ATabKeepsItsStepsThroughAResetThatChangesNoIndexOption) {
  CSGOptionsDlg dialog(window_.get());
  tab::SGTabModel& model = Tab().Model();
  ASSERT_FALSE(model.m_steps.empty());
  // Put straight into the model, the step serves as a marker: a reload of the tab's data empties
  // the list.
  model.m_steps[0].push_back(core::CalcStep{calc::FindOperationIndexById(1), L"", L""});
  ui_.answers = {true};
  dialog.ResetButton()->click();
  // Confirms that the events for the index options were sent too, so the step survived although
  // the tab was told of them.
  ASSERT_EQ(recorder_.events.size(), 11u);
  EXPECT_EQ(model.m_steps[0].size(), 1u) << "no reload for index options at their loaded values";

  // A real change of the index series still reloads, which drops the step.
  Type(dialog, core::SGOptions::eIndexSeries, QStringLiteral("2"));
  EXPECT_EQ(model.m_indexColumn, 2);
  EXPECT_TRUE(model.m_steps[0].empty());
}

}  // namespace

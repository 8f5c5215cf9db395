// The macro dialog and the new-series dialog on the offscreen platform: enabling by type and
// choice, Add, Update, Up, Down and Delete on the list, slots loaded and saved, Enter in a field
// that closes nothing, Enter on a button that presses it, and Escape that closes; the new-series
// dialog's results by choice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/macro_dialog.h"
#include "app/new_series_dialog.h"
#include "core/calc_dataset.h"
#include "tests/app/focus_keys.h"
#include "tests/app/main_window_test_support.h"

namespace {

using core::SGProcedureStep;
using main_window_testing::MainWindowTest;
using testing::ElementsAre;

class MacroDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::GetCalcDataset().GetFavorites() = {{{}, L"Smooth"}, {{}, L"Level"}};
    dialog = std::make_unique<CSGProcedureDialog>();
    dialog->OnInitDialog();
    dialog->show();
  }
  void TearDown() override {
    dialog.reset();
    core::GetCalcDataset().GetFavorites().clear();
    std::vector<SGProcedureStep> none;
    for (int s = 0; s < core::kMacroSlotCount; ++s) core::GetCalcDataset().SetMacroSteps(s, none);
    MainWindowTest::TearDown();
  }
  // Chooses type, choice (-1 for none) and types the value, as the user does.
  void Define(int type, int choice, const QString& value) {
    dialog->TypeCombo()->setCurrentIndex(type);
    dialog->OnTypeChanged();
    if (choice >= 0) {
      dialog->ChoiceCombo()->setCurrentIndex(choice);
      dialog->OnChoiceChanged();
    }
    dialog->ValueField()->setEditText(value);
  }
  void Select(int row) { dialog->StepList()->setCurrentItem(dialog->StepList()->topLevelItem(row)); }
  // A shown dialog with three rows (Show or hide, Delete, Export), the middle one selected.
  void OpenWithThreeRowsMiddleSelected() {
    dialog = std::make_unique<CSGProcedureDialog>();
    dialog->OnInitDialog();
    dialog->show();
    Define(0, 0, "3");
    dialog->OnAdd();
    Define(5, -1, "2");
    dialog->OnAdd();
    Define(2, 1, "");
    dialog->OnAdd();
    Select(1);
  }
  QString Cell(int row, int column) { return dialog->StepList()->topLevelItem(row)->text(column); }
  bool Enabled(int id) { return dialog->Button(id)->isEnabled(); }

  std::unique_ptr<CSGProcedureDialog> dialog;
};

TEST_F(MacroDialogTest, AddNeedsATypeAChoiceAndAValueAsTheTypeRequires) {
  const struct {
    const char* what;
    int type, choice;
    QString value;
    bool add, choiceEnabled, valueEnabled;
  } cases[] = {
      {"nothing chosen", -1, -1, "", false, true, true},
      {"type without choice", 0, -1, "3", false, true, true},
      {"show without value", 0, 0, "", false, true, true},
      {"show 3", 0, 0, "3", true, true, true},
      {"export to a new tab needs no value", 2, 1, "", true, true, false},
      {"export to an existing tab needs one", 2, 0, "", false, true, true},
      {"delete 2", 5, -1, "2", true, false, true},
      {"delete without value", 5, -1, "", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Define(c.type, c.choice, c.value);
    dialog->UpdateControls();
    EXPECT_EQ(Enabled(1020), c.add);
    EXPECT_FALSE(Enabled(1021));  // no row selected
    EXPECT_EQ(dialog->ChoiceCombo()->isEnabled(), c.choiceEnabled);
    EXPECT_EQ(dialog->ValueField()->isEnabled(), c.valueEnabled);
  }
  Define(1, 2, "1");
  EXPECT_EQ(dialog->ObjectText()->text(), QStringLiteral("a data series"));
  EXPECT_EQ(dialog->Label1()->text(), QStringLiteral("of another series"));
  EXPECT_EQ(dialog->Label2()->text(), QStringLiteral("Number of data series"));
  // The Edit choices are the favorites' names.
  Define(3, -1, "");
  ASSERT_EQ(dialog->ChoiceCombo()->count(), 2);
  EXPECT_EQ(dialog->ChoiceCombo()->itemText(1), QStringLiteral("Level"));
}

TEST_F(MacroDialogTest, RowsAreAddedArrangedAndSavedIntoTheChosenSlot) {
  EXPECT_EQ(dialog->SlotCombo()->itemText(9), QStringLiteral("CTRL + 0"));
  Define(0, 0, "3");
  dialog->OnAdd();
  Define(5, -1, "2");
  dialog->OnAdd();
  Define(2, 1, "");
  dialog->OnAdd();
  ASSERT_EQ(dialog->StepList()->topLevelItemCount(), 3);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Delete"));
  EXPECT_EQ(Cell(1, 1), QString());

  Select(0);
  EXPECT_FALSE(Enabled(1017));  // Up on the first row
  EXPECT_TRUE(Enabled(1018));
  Select(2);
  EXPECT_TRUE(Enabled(1017));
  EXPECT_FALSE(Enabled(1018));  // Down on the last row
  dialog->OnUp();               // the export row moves up
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Export"));
  EXPECT_EQ(dialog->StepList()->indexOfTopLevelItem(dialog->StepList()->currentItem()), 1);

  // Update takes the typed value; type and choice only when both are chosen (Delete has none).
  Select(2);
  EXPECT_EQ(dialog->TypeCombo()->currentIndex(), 5);
  dialog->ValueField()->setEditText(QStringLiteral("4"));
  dialog->OnUpdate();
  EXPECT_EQ(Cell(2, 2), QStringLiteral("4"));

  dialog->SlotCombo()->setCurrentIndex(9);
  dialog->OnSaveMacro();
  EXPECT_THAT(core::GetCalcDataset().GetMacroSlots()[9],
              ElementsAre(SGProcedureStep{0, 0, 2.0}, SGProcedureStep{2, 1, 0.0}, SGProcedureStep{5, -1, 3.0}));

  // Delete selects the row now at its place, or the one before after the last.
  Select(2);
  dialog->OnDelete();
  EXPECT_EQ(dialog->StepList()->indexOfTopLevelItem(dialog->StepList()->currentItem()), 1);
  dialog->OnDelete();
  dialog->OnDelete();
  EXPECT_EQ(dialog->StepList()->topLevelItemCount(), 0);
  EXPECT_FALSE(Enabled(1019));
}

TEST_F(MacroDialogTest, ARowTheDialogSelectsIsLoadedIntoTheControls) {
  // After Delete the controls once kept the deleted row, and Update then wrote it over the newly
  // selected one.
  Define(0, 0, "1");
  dialog->OnAdd();
  Define(1, 0, "2,5");
  dialog->OnAdd();
  Define(5, -1, "3");
  dialog->OnAdd();
  Select(1);
  dialog->OnDelete();  // row 1 (Create) goes; the Delete row moves up and is selected
  ASSERT_EQ(dialog->StepList()->indexOfTopLevelItem(dialog->StepList()->currentItem()), 1);
  EXPECT_EQ(dialog->TypeCombo()->currentIndex(), 5);
  EXPECT_EQ(dialog->ValueField()->currentText(), QStringLiteral("3"));
  dialog->ValueField()->setEditText(QStringLiteral("4"));
  dialog->OnUpdate();
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Show or hide"));
  EXPECT_EQ(Cell(0, 2), QStringLiteral("1"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("Delete"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("4"));

  // Up and Down select the moved row, and the controls follow it.
  Select(0);
  dialog->OnDown();
  EXPECT_EQ(dialog->TypeCombo()->currentIndex(), 0);
  EXPECT_EQ(dialog->ValueField()->currentText(), QStringLiteral("1"));
  dialog->OnUp();
  EXPECT_EQ(dialog->TypeCombo()->currentIndex(), 0);
}

TEST_F(MacroDialogTest, ColumnsHoldTheirHeadingsAndTheValueTakes998Characters) {
  QTreeWidget* list = dialog->StepList();
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << c;
    EXPECT_EQ(list->columnWidth(c), (list->viewport()->width() - 17) / 3) << c;
  }
  Define(0, 0, QString(1200, QLatin1Char('7')));
  EXPECT_EQ(dialog->ValueField()->currentText().size(), 998);
}

TEST_F(MacroDialogTest, LoadAndSaveKeepStepsOutsideTheTables) {
  std::vector<SGProcedureStep> steps = {{3, 7, 1.0}, {9, 0, 5.0}, {1, 0, 2.555}, {4, 0, 99.5}};
  const std::vector<SGProcedureStep> expected = steps;
  core::GetCalcDataset().SetMacroSteps(4, steps);
  dialog->SlotCombo()->setCurrentIndex(4);
  dialog->OnLoadMacro();
  ASSERT_EQ(dialog->StepList()->topLevelItemCount(), 4);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Edit"));
  EXPECT_EQ(Cell(0, 1), QString());  // favorite 7 of 2
  EXPECT_EQ(Cell(1, 0), QString());  // type 9
  EXPECT_EQ(Cell(3, 2), QStringLiteral("99.50"));
  Select(1);  // selecting a row of an unknown type changes nothing
  dialog->OnSaveMacro();
  EXPECT_EQ(core::GetCalcDataset().GetMacroSlots()[4], expected);
}

TEST_F(MacroDialogTest, EnterClosesNothingAndEscapeCloses) {
  Define(0, 0, "3");
  for (QWidget* target : {static_cast<QWidget*>(dialog->ValueField()->lineEdit()), static_cast<QWidget*>(dialog.get())}) {
    target->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
  }
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->StepList()->topLevelItemCount(), 0);  // no button pressed either
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog.get(), &escape);
  EXPECT_FALSE(dialog->isVisible());
}

// Enter on a focused button presses that button (it once did nothing). Three rows, row 1 selected,
// "Show or hide / Hide / 7" defined; slot CTRL + 1 holds one Create step.
TEST_F(MacroDialogTest, EnterOnAFocusedButtonPressesThatButton) {
  const QString show = QStringLiteral("Show or hide"), del = QStringLiteral("Delete"), exp = QStringLiteral("Export");
  const struct {
    const char* what;
    int button;
    Qt::Key key;
    std::vector<QString> types;  // column 0 of the rows after the key
    QString row1Choice;
    size_t slotSteps;
    bool open;
  } cases[] = {
      {"Load", 1084, Qt::Key_Return, {QStringLiteral("Create")}, QString(), 1, true},
      {"Save", 1046, Qt::Key_Return, {show, del, exp}, QString(), 3, true},
      {"Up", 1017, Qt::Key_Return, {del, show, exp}, QStringLiteral("Show"), 1, true},
      {"Down", 1018, Qt::Key_Enter, {show, exp, del}, QStringLiteral("New Tab"), 1, true},
      {"Delete", 1019, Qt::Key_Return, {show, exp}, QStringLiteral("New Tab"), 1, true},
      {"Add", 1020, Qt::Key_Return, {show, del, exp, show}, QString(), 1, true},
      {"Update", 1021, Qt::Key_Enter, {show, show, exp}, QStringLiteral("Hide"), 1, true},
      {"Close", 2, Qt::Key_Return, {show, del, exp}, QString(), 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SGProcedureStep> slot = {{1, 0, 2.5}};
    core::GetCalcDataset().SetMacroSteps(0, slot);
    OpenWithThreeRowsMiddleSelected();
    Define(0, 1, "7");
    ASSERT_TRUE(dialog->Button(c.button)->isEnabled());
    ASSERT_TRUE(focus_keys::TabTo(dialog->Button(c.button)));
    focus_keys::PressEnter(c.key);
    std::vector<QString> types;
    for (int r = 0; r < dialog->StepList()->topLevelItemCount(); ++r) types.push_back(Cell(r, 0));
    EXPECT_EQ(types, c.types);
    if (!c.row1Choice.isEmpty()) {
      EXPECT_EQ(Cell(1, 1), c.row1Choice);
    }
    EXPECT_EQ(core::GetCalcDataset().GetMacroSlots()[0].size(), c.slotSteps);
    EXPECT_EQ(dialog->isVisible(), c.open);
  }
}

// A move that reaches an end of the list greys its own button: the focus goes to the step list, not
// on to Delete, so that Enter pressed again does not delete the step just moved.
TEST_F(MacroDialogTest, AMoveToAnEndLeavesTheFocusOnTheStepList) {
  const QString show = QStringLiteral("Show or hide"), del = QStringLiteral("Delete"), exp = QStringLiteral("Export");
  const struct {
    const char* what;
    int button;
    std::vector<QString> types;
  } cases[] = {
      {"Up", 1017, {del, show, exp}},
      {"Down", 1018, {show, exp, del}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWithThreeRowsMiddleSelected();
    ASSERT_TRUE(focus_keys::TabTo(dialog->Button(c.button)));
    focus_keys::PressEnter();
    EXPECT_TRUE(dialog->StepList()->hasFocus());
    focus_keys::PressEnter();
    std::vector<QString> types;
    for (int r = 0; r < dialog->StepList()->topLevelItemCount(); ++r) types.push_back(Cell(r, 0));
    EXPECT_EQ(types, c.types);
  }
}

class NewSeriesDialogTest : public MainWindowTest {};

TEST_F(NewSeriesDialogTest, OkGivesTheKindAndValueOfTheCheckedChoice) {
  const struct {
    const char* what;
    int seriesCount;
    int kind;
    QString constant;
    bool startWithOne;
    int listed;  // series index chosen in the list; -1 leaves the first
    double value;
  } cases[] = {
      {"constant 2,5", 3, 0, "2,5", false, -1, 2.5},
      {"empty constant", 3, 0, "", false, -1, 0.0},
      {"constant with trailing text", 3, 0, "7.25 mm", false, -1, 7.25},
      {"counter from 0", 3, 1, "", false, -1, 0.0},
      {"counter from 1", 3, 1, "", true, -1, 1.0},
      {"copy of series 3", 3, 2, "", false, 2, 2.0},
      {"copy of the first", 3, 2, "", false, -1, 0.0},
      {"copy without series", 0, 2, "", false, -1, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SGNewSeriesDlg dialog;
    dialog.m_seriesCount = c.seriesCount;
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.KindButton(0)->isChecked());
    EXPECT_EQ(dialog.SeriesList()->count(), c.seriesCount);
    dialog.KindButton(c.kind)->setChecked(true);
    dialog.ConstantEdit()->setText(c.constant);
    dialog.StartWithOneBox()->setChecked(c.startWithOne);
    if (c.listed >= 0) dialog.SeriesList()->setCurrentIndex(c.listed);
    dialog.OnBnClickedOk();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.m_kind, c.kind);
    EXPECT_EQ(dialog.m_value, c.value);
  }
}

}  // namespace

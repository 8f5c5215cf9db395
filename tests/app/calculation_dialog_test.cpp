// The calculation dialog on the offscreen platform with the recording UI services: the step list's
// edits, the favorites, the enable rules, Enter (on a button, in a field, in the favorite name),
// Copy Output and the placement across Apply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QHelpEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <memory>

#include "app/calculation_dialog.h"
#include "app/output_tree.h"
#include "app/parameter_property_grid.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/calc_record_store.h"
#include "tests/app/focus_keys.h"
#include "tests/app/main_window_test_support.h"

namespace {

using main_window_testing::ProcessEvents;
using RecordCall = RecordingUiServices::Call;

constexpr int kConstant = 0;        // Calculation with Constant (Basics)
constexpr int kAbsolute = 1;        // Absolute Values: no parameter
constexpr int kMovingAverage = 7;   // Moving Average (Uniform)
constexpr int kPolynomialCorrection = 17;
constexpr int kGaussianFilter = 35;
constexpr int kRProfile = 48;       // Roughness (R-Profile)
constexpr int kFavoritesPackage = 6;

core::CalcStep Step(int operation, const wchar_t* parameters, const wchar_t* output = L"") {
  return {operation, parameters, output};
}

class CalculationDialogTest : public main_window_testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    core::GetCalcDataset().GetFavorites().clear();
    dlg = std::make_unique<CSGCalculationDlg>();
  }
  void TearDown() override {
    dlg.reset();
    core::SetCalcRecordFile(L"");
    core::GetCalcDataset().GetFavorites().clear();
    MainWindowTest::TearDown();
  }

  void Open(std::vector<core::CalcStep> steps, int selected = 0) {
    dlg->m_seriesSteps = std::move(steps);
    dlg->m_seriesName = L"height";
    dlg->m_seriesIndex = 0;
    dlg->m_seriesCount = 2;
    dlg->m_selectedStep = selected;
    dlg->OnInitDialog();
    dlg->show();
    dlg->activateWindow();
    ProcessEvents();
  }
  // What a user's choice in a combo does: the entry, then the activated signal.
  static void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  void ChooseOperation(int catalogueIndex) {
    const auto& d = calc::GetOperationCatalogue().descriptors()[static_cast<size_t>(catalogueIndex)];
    Choose(dlg->PackageCombo(), d.package);
    Choose(dlg->OperationCombo(), dlg->OperationCombo()->findData(catalogueIndex));
  }
  QString SelectedRowText() const {
    const QList<QTreeWidgetItem*> selected = dlg->StepList()->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text(1);
  }
  void SelectRow(int row) { dlg->StepList()->setCurrentItem(dlg->StepList()->topLevelItem(row)); }
  std::vector<int> Operations() const {
    std::vector<int> ops;
    for (const auto& s : dlg->m_seriesSteps) ops.push_back(s.operation);
    return ops;
  }
  // Every row shows its step, and column 0 counts from 1.
  void ExpectRowsShowTheSteps() {
    ASSERT_EQ(dlg->StepList()->topLevelItemCount(), static_cast<int>(dlg->m_seriesSteps.size()));
    for (int r = 0; r < dlg->StepList()->topLevelItemCount(); ++r) {
      const QTreeWidgetItem* item = dlg->StepList()->topLevelItem(r);
      const auto& step = dlg->m_seriesSteps[static_cast<size_t>(r)];
      EXPECT_EQ(item->text(0), QString::number(r + 1));
      EXPECT_EQ(item->text(1).toStdWString(), calc::GetOperationCatalogue().descriptors()[static_cast<size_t>(step.operation)].name);
      EXPECT_EQ(item->text(2).toStdWString(), step.parameters);
    }
  }
  void PressEnter(QWidget* target) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ProcessEvents();
  }

  std::unique_ptr<CSGCalculationDlg> dlg;
};

TEST_F(CalculationDialogTest, OpensOnTheSelectedStepWithItsOperationAndParameters) {
  Open({Step(kConstant, L"1;+;"), Step(kMovingAverage, L"5;", L"{x}")}, 1);
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Calculation of Data Series No. 1"));
  EXPECT_EQ(dlg->NameEdit()->text(), QStringLiteral("height"));
  EXPECT_EQ(dlg->SelectedRow(), 1);
  EXPECT_EQ(dlg->ChosenOperation(), kMovingAverage);
  EXPECT_EQ(dlg->Grid()->GetParameterString(), L"5");
  EXPECT_TRUE(dlg->CopyOutputButton()->isEnabled());
  EXPECT_EQ(dlg->PackageCombo()->count(), calc::kPackageCount);
  ExpectRowsShowTheSteps();

  dlg->NameEdit()->setText(QStringLiteral("renamed"));
  EXPECT_EQ(dlg->m_seriesName, L"renamed");

  // The caption without a series.
  CSGCalculationDlg none;
  none.OnInitDialog();
  EXPECT_TRUE(none.windowTitle().endsWith(QStringLiteral("No. ?")));
}

TEST_F(CalculationDialogTest, AddPutsAnOperationAfterTheSelectedRow) {
  Open({});
  ChooseOperation(kAbsolute);
  dlg->OnAdd();  // no row selected: at the top
  ChooseOperation(kConstant);
  dlg->OnAdd();
  ChooseOperation(kMovingAverage);
  dlg->OnAdd();
  EXPECT_THAT(Operations(), testing::ElementsAre(kAbsolute, kConstant, kMovingAverage));
  // Selecting a row brings its operation and parameters back.
  SelectRow(1);
  EXPECT_EQ(dlg->ChosenOperation(), kConstant);
  EXPECT_EQ(dlg->PackageCombo()->currentIndex(), 0);
  EXPECT_EQ(dlg->Grid()->GetParameterString(), L"0;+");
  SelectRow(2);
  EXPECT_EQ(dlg->ChosenOperation(), kMovingAverage);
  ChooseOperation(kAbsolute);
  dlg->OnAdd();
  EXPECT_THAT(Operations(), testing::ElementsAre(kAbsolute, kConstant, kMovingAverage, kAbsolute));
  EXPECT_EQ(dlg->SelectedRow(), 3);
  EXPECT_EQ(dlg->m_seriesSteps[3].parameters, L"");  // no parameter: an empty text
  ExpectRowsShowTheSteps();
}

TEST_F(CalculationDialogTest, AFavoriteGoesInBeforeTheSelectedRow) {
  core::GetCalcDataset().GetFavorites() = {
      {{Step(kMovingAverage, L"3;"), Step(kMovingAverage, L"5;"), Step(kMovingAverage, L"7;")}, L"smooth"}};
  Open({Step(kConstant, L"1;+;"), Step(kConstant, L"2;+;"), Step(kConstant, L"3;+;")}, 2);
  Choose(dlg->PackageCombo(), kFavoritesPackage);
  ASSERT_EQ(dlg->OperationCombo()->count(), 1);
  dlg->OnAdd();
  ASSERT_EQ(dlg->m_seriesSteps.size(), 6u);
  EXPECT_EQ(dlg->m_seriesSteps[2].parameters, L"3;");
  EXPECT_EQ(dlg->m_seriesSteps[3].parameters, L"5;");
  EXPECT_EQ(dlg->m_seriesSteps[4].parameters, L"7;");
  EXPECT_EQ(dlg->m_seriesSteps[5].parameters, L"3;+;");  // the former row 2
  EXPECT_EQ(dlg->SelectedRow(), 4);
  ExpectRowsShowTheSteps();
}

TEST_F(CalculationDialogTest, DeleteUpAndDownKeepTheRowsInStepOrder) {
  Open({Step(kConstant, L"1;+;"), Step(kConstant, L"2;+;"), Step(kConstant, L"3;+;")}, 0);
  EXPECT_FALSE(dlg->UpButton()->isEnabled());
  EXPECT_TRUE(dlg->DownButton()->isEnabled());
  dlg->OnDown();
  EXPECT_EQ(dlg->SelectedRow(), 1);
  EXPECT_EQ(dlg->m_seriesSteps[1].parameters, L"1;+;");
  dlg->OnUp();
  EXPECT_EQ(dlg->SelectedRow(), 0);
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"1;+;");
  ExpectRowsShowTheSteps();

  SelectRow(2);
  dlg->DeleteSelectedStep();  // the last row: the new last is selected
  EXPECT_EQ(dlg->SelectedRow(), 1);
  SelectRow(0);
  // The Delete key on the list deletes as well.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg->StepList(), &del);
  EXPECT_EQ(dlg->m_seriesSteps.size(), 1u);
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"2;+;");
  dlg->DeleteSelectedStep();
  EXPECT_TRUE(dlg->m_seriesSteps.empty());
  EXPECT_EQ(dlg->SelectedRow(), -1);
  EXPECT_FALSE(dlg->DeleteStepButton()->isEnabled());
  EXPECT_FALSE(dlg->UpdateButton()->isEnabled());
}

TEST_F(CalculationDialogTest, SaveReplacesOrAppendsAndDeleteRemovesFromBothCombos) {
  auto& favorites = core::GetCalcDataset().GetFavorites();
  favorites = {{{Step(kConstant, L"9;+;")}, L"first"}, {{Step(kConstant, L"8;+;")}, L"second"}};
  Open({Step(kMovingAverage, L"5;", L"{output of this series}")});
  Choose(dlg->PackageCombo(), kFavoritesPackage);
  ASSERT_EQ(dlg->OperationCombo()->count(), 2);

  dlg->FavoriteCombo()->lineEdit()->setText(QStringLiteral("second"));
  emit dlg->FavoriteCombo()->lineEdit()->textEdited(QStringLiteral("second"));
  EXPECT_TRUE(dlg->DeleteFavoriteButton()->isEnabled());
  dlg->OnSaveFavorite();
  ASSERT_EQ(favorites.size(), 2u);
  EXPECT_EQ(favorites[1].steps, (std::vector<core::CalcStep>{Step(kMovingAverage, L"5;")}));  // no output kept
  EXPECT_EQ(dlg->FavoriteCombo()->count(), 2);

  const std::wstring longName(600, L'n');
  dlg->FavoriteCombo()->lineEdit()->setText(QString::fromStdWString(longName));
  dlg->OnSaveFavorite();
  ASSERT_EQ(favorites.size(), 3u);
  EXPECT_EQ(favorites[2].name, longName.substr(0, 498));
  EXPECT_EQ(dlg->FavoriteCombo()->count(), 3);
  EXPECT_EQ(dlg->OperationCombo()->count(), 3);

  dlg->FavoriteCombo()->lineEdit()->setText(QStringLiteral("first"));
  dlg->OnDeleteFavorite();
  ASSERT_EQ(favorites.size(), 2u);
  EXPECT_EQ(favorites[0].name, L"second");
  EXPECT_EQ(dlg->FavoriteCombo()->itemText(0), QStringLiteral("second"));
  EXPECT_EQ(dlg->OperationCombo()->itemText(0), QStringLiteral("second"));
  EXPECT_EQ(dlg->OperationCombo()->count(), 2);
  dlg->FavoriteCombo()->lineEdit()->setText(QStringLiteral("nobody"));
  dlg->OnDeleteFavorite();  // a name no favorite carries changes nothing
  EXPECT_EQ(favorites.size(), 2u);
}

TEST_F(CalculationDialogTest, SaveTakesTheNameAsTypedWithoutCompletion) {
  // An inline completion of "F" to "Fav1" once made Save overwrite Fav1's steps.
  auto& favorites = core::GetCalcDataset().GetFavorites();
  favorites = {{{Step(kConstant, L"9;+;")}, L"Fav1"}};
  Open({Step(kMovingAverage, L"5;")});
  QLineEdit* name = dlg->FavoriteCombo()->lineEdit();
  name->setFocus();
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_F, Qt::ShiftModifier, QStringLiteral("F"));
  QCoreApplication::sendEvent(name, &typed);
  ProcessEvents();
  EXPECT_EQ(dlg->FavoriteCombo()->currentText(), QStringLiteral("F"));
  dlg->SaveFavoriteButton()->click();
  ASSERT_EQ(favorites.size(), 2u);
  EXPECT_EQ(favorites[0].name, L"Fav1");
  EXPECT_EQ(favorites[0].steps, (std::vector<core::CalcStep>{Step(kConstant, L"9;+;")}));
  EXPECT_EQ(favorites[1].name, L"F");
}

TEST_F(CalculationDialogTest, FavoritesPackageWithoutFavoritesDisablesTheOperationPart) {
  Open({Step(kConstant, L"1;+;")});
  Choose(dlg->PackageCombo(), kFavoritesPackage);
  EXPECT_EQ(dlg->OperationCombo()->count(), 0);
  for (QWidget* w : {static_cast<QWidget*>(dlg->AddButton()), static_cast<QWidget*>(dlg->UpdateButton()),
                     static_cast<QWidget*>(dlg->DefaultButton()), static_cast<QWidget*>(dlg->HelpButton()),
                     static_cast<QWidget*>(dlg->Grid())}) {
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  }
  EXPECT_TRUE(dlg->Description()->toPlainText().isEmpty());
  EXPECT_FALSE(dlg->ManageButton()->isEnabled());  // no manager wired
}

TEST_F(CalculationDialogTest, EnterEndsAnOpenGridEditOnlyAndUpdatesOtherwise) {
  Open({Step(kConstant, L"1;+;")});
  QTreeWidgetItem* row = dlg->Grid()->GetProperty(0);
  dlg->Grid()->setFocus();
  dlg->Grid()->setCurrentItem(row, 1);
  dlg->Grid()->editItem(row, 1);
  ProcessEvents();
  auto* editor = dlg->Grid()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  editor->setText(QStringLiteral("4"));
  PressEnter(editor);
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"1;+;") << "the Enter that ends an edit only ends it";
  EXPECT_EQ(dlg->Grid()->GetProperty(0)->GetValue(), QStringLiteral("4"));
  EXPECT_FALSE(dlg->Grid()->HasOpenEditor());
  EXPECT_EQ(dlg->Grid()->viewport()->findChild<QLineEdit*>(), nullptr);

  // The grid has the focus and no editor is open: Enter still updates (this once did nothing).
  dlg->m_seriesSteps[0].parameters = L"stale";
  dlg->Grid()->setFocus();
  ASSERT_TRUE(dlg->Grid()->hasFocus());
  PressEnter(dlg->Grid());
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"4;+");

  dlg->m_seriesSteps[0].parameters = L"stale";
  dlg->StepList()->setFocus();
  PressEnter(dlg->StepList());
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"4;+");
  EXPECT_EQ(dlg->StepList()->topLevelItem(0)->text(2), QStringLiteral("4;+"));

  // Without a selected row Update is disabled: Enter in the list does nothing.
  dlg->StepList()->clearSelection();
  ASSERT_FALSE(dlg->UpdateButton()->isEnabled());
  PressEnter(dlg->StepList());
  EXPECT_EQ(dlg->m_seriesSteps.size(), 1u);
  EXPECT_TRUE(dlg->isVisible());
}

// Enter on a focused button presses that button and nothing else; it once ran Update wherever the
// focus was, so a user who chose another operation and pressed Enter on Add, Apply or OK lost the
// selected step to it. Three steps, row 1 selected, another operation chosen in the combos: the
// rows before and after tell what the key did.
TEST_F(CalculationDialogTest, EnterOnAFocusedButtonPressesThatButtonOnly) {
  using Button = QPushButton* (CSGCalculationDlg::*)() const;
  const std::vector<int> before = {kConstant, kAbsolute, kMovingAverage};
  const struct {
    const char* what;
    Button button;
    Qt::Key key;
    std::vector<int> rows;
    int selected;
    int result;  // 0 while the dialog stays open
  } cases[] = {
      {"Add", &CSGCalculationDlg::AddButton, Qt::Key_Return, {kConstant, kAbsolute, kGaussianFilter, kMovingAverage}, 2, 0},
      {"Add, keypad", &CSGCalculationDlg::AddButton, Qt::Key_Enter, {kConstant, kAbsolute, kGaussianFilter, kMovingAverage}, 2, 0},
      {"Update", &CSGCalculationDlg::UpdateButton, Qt::Key_Return, {kConstant, kGaussianFilter, kMovingAverage}, 1, 0},
      {"Delete", &CSGCalculationDlg::DeleteStepButton, Qt::Key_Return, {kConstant, kMovingAverage}, 1, 0},
      {"Up", &CSGCalculationDlg::UpButton, Qt::Key_Return, {kAbsolute, kConstant, kMovingAverage}, 0, 0},
      {"Down", &CSGCalculationDlg::DownButton, Qt::Key_Enter, {kConstant, kMovingAverage, kAbsolute}, 2, 0},
      {"Apply", &CSGCalculationDlg::ApplyButton, Qt::Key_Return, before, 1, CSGCalculationDlg::kResultApply},
      {"OK", &CSGCalculationDlg::OkButton, Qt::Key_Return, before, 1, CSGCalculationDlg::kResultOk},
      {"OK, keypad", &CSGCalculationDlg::OkButton, Qt::Key_Enter, before, 1, CSGCalculationDlg::kResultOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dlg = std::make_unique<CSGCalculationDlg>();
    Open({Step(kConstant, L"3;+;"), Step(kAbsolute, L""), Step(kMovingAverage, L"5;")}, 1);
    ChooseOperation(kGaussianFilter);
    ASSERT_EQ(Operations(), before);
    QPushButton* button = (dlg.get()->*c.button)();
    ASSERT_TRUE(focus_keys::TabTo(button));
    focus_keys::PressEnter(c.key);
    EXPECT_EQ(Operations(), c.rows);
    EXPECT_EQ(dlg->SelectedRow(), c.selected);
    EXPECT_EQ(dlg->result(), c.result);
    EXPECT_EQ(dlg->isVisible(), c.result == 0);
    ExpectRowsShowTheSteps();
  }
}

// A move that reaches an end of the list greys its own button: the focus goes to the step list, not
// on to Delete, so that Enter pressed again does not delete the step just moved.
TEST_F(CalculationDialogTest, AMoveToAnEndLeavesTheFocusOnTheStepList) {
  using Button = QPushButton* (CSGCalculationDlg::*)() const;
  const struct {
    const char* what;
    Button button;
    std::vector<int> rows;
  } cases[] = {
      {"Up", &CSGCalculationDlg::UpButton, {kAbsolute, kConstant, kMovingAverage}},
      {"Down", &CSGCalculationDlg::DownButton, {kConstant, kMovingAverage, kAbsolute}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dlg = std::make_unique<CSGCalculationDlg>();
    Open({Step(kConstant, L"3;+;"), Step(kAbsolute, L""), Step(kMovingAverage, L"5;")}, 1);
    ASSERT_TRUE(focus_keys::TabTo((dlg.get()->*c.button)()));
    focus_keys::PressEnter();
    EXPECT_TRUE(dlg->StepList()->hasFocus());
    focus_keys::PressEnter();
    EXPECT_EQ(Operations(), c.rows);
    ExpectRowsShowTheSteps();
  }
}

// Enter in a field or list (the grid without an open editor included) presses the default button,
// Update: the selected row takes the chosen operation.
TEST_F(CalculationDialogTest, EnterInAFieldOrListRunsUpdate) {
  using Field = QWidget* (*)(CSGCalculationDlg&);
  const struct {
    const char* what;
    Field field;
  } cases[] = {
      {"step list", [](CSGCalculationDlg& d) -> QWidget* { return d.StepList(); }},
      {"series name", [](CSGCalculationDlg& d) -> QWidget* { return d.NameEdit(); }},
      {"operation combo", [](CSGCalculationDlg& d) -> QWidget* { return d.OperationCombo(); }},
      {"parameter grid", [](CSGCalculationDlg& d) -> QWidget* { return d.Grid(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dlg = std::make_unique<CSGCalculationDlg>();
    Open({Step(kConstant, L"3;+;"), Step(kAbsolute, L"")}, 1);
    ChooseOperation(kGaussianFilter);
    ASSERT_TRUE(focus_keys::TabTo(c.field(*dlg)));
    focus_keys::PressEnter();
    EXPECT_EQ(Operations(), (std::vector<int>{kConstant, kGaussianFilter}));
    EXPECT_TRUE(dlg->isVisible());
    ExpectRowsShowTheSteps();
  }
}

// Enter in the favorite name presses Save: the favorite is kept in the calculation record, and the
// selected step stays as it was.
TEST_F(CalculationDialogTest, EnterInTheFavoriteNameSavesTheFavorite) {
  const std::wstring recordFile = Wide(temp_ / "SeriographCalcDataset.dat");
  core::SetCalcRecordFile(recordFile);
  Open({Step(kConstant, L"3;+;"), Step(kAbsolute, L"")}, 1);
  ChooseOperation(kGaussianFilter);
  QComboBox* name = dlg->FavoriteCombo();
  ASSERT_TRUE(focus_keys::TabTo(name));
  focus_keys::TypeText(QStringLiteral("Glätten"));
  focus_keys::PressEnter();
  auto& favorites = core::GetCalcDataset().GetFavorites();
  ASSERT_EQ(favorites.size(), 1u);
  EXPECT_EQ(favorites[0].name, L"Glätten");
  EXPECT_EQ(favorites[0].steps, (std::vector<core::CalcStep>{Step(kConstant, L"3;+;"), Step(kAbsolute, L"")}));
  EXPECT_EQ(Operations(), (std::vector<int>{kConstant, kAbsolute})) << "Update did not run";
  EXPECT_EQ(name->count(), 1);
  EXPECT_TRUE(dlg->isVisible());

  // What the record holds on disk.
  core::SeriographCalcDataset stored;
  core::SetCalcRecordFile(L"");
  ASSERT_TRUE(stored.Load(recordFile));
  ASSERT_EQ(stored.GetFavorites().size(), 1u);
  EXPECT_EQ(stored.GetFavorites()[0].name, L"Glätten");

  // An empty name saves nothing, and Enter there does not update either.
  name->setEditText(QString());
  emit name->lineEdit()->textEdited(QString());
  focus_keys::PressEnter();
  EXPECT_EQ(favorites.size(), 1u);
  EXPECT_EQ(Operations(), (std::vector<int>{kConstant, kAbsolute}));
}

// Typed as a user does: a row selected, another operation chosen for a new step, a value typed
// into the grid and Enter. The Enter only ends the edit; the selected step and its report stay
// until Update (or a second Enter) is asked for.
TEST_F(CalculationDialogTest, EnterThatEndsATypedValueKeepsTheSelectedStep) {
  Open({Step(kPolynomialCorrection, L"2"), Step(kRProfile, L"1;0.8;0.8;0.8", L"R-Profil{Ra = 1}")}, 1);
  ASSERT_EQ(SelectedRowText().toStdWString(), calc::GetOperationCatalogue().descriptors()[kRProfile].name);
  ChooseOperation(kGaussianFilter);
  dlg->DefaultButton()->click();
  QTreeWidgetItem* first = dlg->Grid()->GetProperty(0);
  const QRect cell = dlg->Grid()->visualItemRect(first).adjusted(dlg->Grid()->columnWidth(0) + 2, 0, 0, 0);
  QTest::mouseClick(dlg->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ProcessEvents();
  QLineEdit* editor = dlg->Grid()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("0.250"));
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessEvents();

  EXPECT_FALSE(dlg->Grid()->HasOpenEditor());
  EXPECT_EQ(dlg->Grid()->GetProperty(0)->GetValue(), QStringLiteral("0.25"));
  EXPECT_EQ(Operations(), (std::vector<int>{kPolynomialCorrection, kRProfile}));
  EXPECT_EQ(dlg->m_seriesSteps[1].parameters, L"1;0.8;0.8;0.8");
  EXPECT_EQ(dlg->m_seriesSteps[1].output, L"R-Profil{Ra = 1}");
  ExpectRowsShowTheSteps();

  // Enter with no editor open updates the selected step, as the Update button does.
  ASSERT_TRUE(dlg->Grid()->hasFocus() || dlg->Grid()->viewport()->hasFocus());
  QTest::keyClick(dlg->Grid(), Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(Operations(), (std::vector<int>{kPolynomialCorrection, kGaussianFilter}));
  EXPECT_EQ(dlg->m_seriesSteps[1].parameters, L"0.25;0");
  ExpectRowsShowTheSteps();
}

TEST_F(CalculationDialogTest, AValueTypedIntoTheGridReachesAdd) {
  Open({});
  ChooseOperation(kMovingAverage);
  QTreeWidgetItem* row = dlg->Grid()->GetProperty(0);
  dlg->Grid()->setCurrentItem(row, 1);
  dlg->Grid()->editItem(row, 1);
  ProcessEvents();
  auto* editor = dlg->Grid()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("21"));
  dlg->AddButton()->click();  // the editor is still open
  ASSERT_EQ(dlg->m_seriesSteps.size(), 1u);
  EXPECT_EQ(dlg->m_seriesSteps[0].parameters, L"21");
}

TEST_F(CalculationDialogTest, CopyOutputPutsOneLinePerItemOnTheClipboard) {
  Open({Step(kRProfile, L"1;0.8;0.8;0.8;", L"Title{first#tip;second}")});
  ASSERT_TRUE(dlg->CopyOutputButton()->isEnabled());
  dlg->OnCopyOutput();
  ASSERT_EQ(ui_.records.size(), 2u);
  EXPECT_EQ(ui_.records[0].call, RecordCall::ClipboardSet);
  EXPECT_EQ(ui_.records[0].text, L"Title\r\nfirst\r\ntip\r\nsecond\r\n");
  EXPECT_EQ(ui_.records[1].call, RecordCall::Message);
  EXPECT_EQ(ui_.records[1].text, L"Output has been copied to the clipboard.");
  EXPECT_EQ(ui_.records[1].caption, L"Seriograph");
  // The tree shows the output under the title string, with the operation as its id.
  EXPECT_GT(dlg->OutputTree()->topLevelItemCount(), 0);
}

TEST_F(CalculationDialogTest, OpensOnAStepWhoseOutputNestsDeeperThanAnyViewCanShow) {
  for (const int levels : {30000, 100000}) {
    std::wstring output;
    for (int i = 0; i < levels; ++i) output += L"a{";
    output += std::wstring(static_cast<size_t>(levels), L'}');
    dlg = std::make_unique<CSGCalculationDlg>();
    Open({Step(kRProfile, L"1;0.8;0.8;0.8;", output.c_str())});
    dlg->OutputTree()->expandAll();
    ProcessEvents();
    EXPECT_EQ(dlg->OutputTree()->topLevelItemCount(), 1) << levels;
    EXPECT_TRUE(dlg->CopyOutputButton()->isEnabled());
  }
}

TEST_F(CalculationDialogTest, ManageRebuildsTheCombosWhenTheManagerChangedSomething) {
  auto& favorites = core::GetCalcDataset().GetFavorites();
  favorites = {{{Step(kConstant, L"9;+;")}, L"old"}};
  QWidget owner;
  QWidget* seenOwner = nullptr;
  bool changed = false;
  dlg->SetManageFavoritesRunner(
      [&](QWidget* o) {
        seenOwner = o;
        if (changed) favorites = {{{Step(kConstant, L"1;+;")}, L"new one"}, {{}, L"new two"}};
        return changed;
      },
      &owner);
  Open({});
  Choose(dlg->PackageCombo(), kFavoritesPackage);
  ASSERT_TRUE(dlg->ManageButton()->isEnabled());
  dlg->OnManageFavorites();
  EXPECT_EQ(seenOwner, &owner);
  EXPECT_EQ(dlg->FavoriteCombo()->count(), 1);
  changed = true;
  dlg->OnManageFavorites();
  EXPECT_EQ(dlg->FavoriteCombo()->count(), 2);
  EXPECT_EQ(dlg->OperationCombo()->itemText(1), QStringLiteral("new two"));
  EXPECT_TRUE(dlg->FavoriteCombo()->currentText().isEmpty());
}

TEST_F(CalculationDialogTest, OnlyACutTextGetsATip) {
  Open({Step(kConstant, L"1;+"), Step(kConstant, L"123456789012345678901234567890;+")});
  QTreeWidget* list = dlg->StepList();
  list->setColumnWidth(2, 60);
  auto tipAt = [&](int row) {
    QToolTip::hideText();
    const QRect cell = list->visualRect(list->model()->index(row, 2));
    QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipAt(0), QString());
  EXPECT_EQ(tipAt(1), QStringLiteral("123456789012345678901234567890;+"));
  QToolTip::hideText();
}

// Opened from a short main window at the screen's top left, the rule would lift the dialog's top,
// and its name field with it, above the screen: it opens at the top. The window reaches past the
// 800-pixel screen, and the dialog is wider than the rule leaves room for: it lies whole on the
// screen all the same.
TEST_F(CalculationDialogTest, OpensBelowTheScreenTopAgainstAWindowAtTheTopLeft) {
  dlg->m_anchorRect = {0, 0, 1000, 400};
  Open({Step(kConstant, L"1;+;")});
  ProcessEvents();
  const QRect frame = dlg->frameGeometry();
  const QRect area = dlg->screen()->availableGeometry();
  EXPECT_EQ(frame.top(), area.top());
  EXPECT_TRUE(area.contains(frame));
  const QPoint name = dlg->NameEdit()->mapToGlobal(QPoint(0, 0));
  EXPECT_GE(name.y(), area.top());
  EXPECT_GE(name.x(), area.left());
  dlg->reject();
}

TEST_F(CalculationDialogTest, ResultsAndPlacementAcrossApply) {
  dlg->m_anchorRect = {100, 100, 1100, 900};
  dlg->m_seriesSteps = {Step(kConstant, L"1;+;"), Step(kConstant, L"2;+;")};
  dlg->m_selectedStep = 1;
  QRect first;
  QTimer::singleShot(0, dlg.get(), [&] {
    first = dlg->frameGeometry();
    dlg->resize(dlg->width() - 40, dlg->height() + 30);  // narrower: it stays on the screen
    dlg->ApplyButton()->click();
  });
  EXPECT_EQ(dlg->DoModal(), CSGCalculationDlg::kResultApply);
  // Against the anchor: its bottom 180 above the anchor's; its right edge would lie 10 left of
  // the anchor's, past the 800-pixel screen, which the dialog lies on instead.
  EXPECT_TRUE(dlg->screen()->availableGeometry().contains(first));
  EXPECT_EQ(first.bottom() + 1, 900 - 180);
  const CSGCalculationDlg::ScreenRect stored = dlg->m_placementRect;
  ASSERT_FALSE(stored.IsNone());

  // Reopened: the same place and size, on the same row.
  QRect reopened;
  int row = -1;
  QTimer::singleShot(0, dlg.get(), [&] {
    reopened = dlg->geometry();
    row = dlg->SelectedRow();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.get(), &escape);
  });
  EXPECT_EQ(dlg->DoModal(), CSGCalculationDlg::kResultCancel);
  EXPECT_EQ(reopened, QRect(QPoint(stored.left, stored.top), QPoint(stored.right - 1, stored.bottom - 1)));
  EXPECT_EQ(row, 1);

  QTimer::singleShot(0, dlg.get(), [this] { dlg->OkButton()->click(); });
  EXPECT_EQ(dlg->DoModal(), CSGCalculationDlg::kResultOk);
}

}  // namespace

#pragma once
// The calculation dialog: the chain of calculation steps of one series. It lists the steps, picks
// a package and an operation (or a favorite) from the catalogue, edits the operation's parameters,
// adds, changes, deletes and moves steps, keeps chains as favorites in the process-wide favorites
// list, and shows the selected step's output as a tree. It works on its own copy of the steps and
// runs no calculation; the opening tab takes the copy back on OK (1) and Apply (4).
//
// The handlers run on user actions only (activated, textEdited, clicked); where the dialog selects
// a row itself it runs UpdateControls once.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_step.h"

class CRoughnessOutputTreeControl;
class CSGParameterPropertyGridCtrl;
class CSxGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class CSGCalculationDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;
  static constexpr int kResultApply = 4;

  // A rectangle on the screen; all four -1 means none.
  struct ScreenRect {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool IsNone() const { return left == -1 || top == -1 || right == -1 || bottom == -1; }
  };
  // Runs the favorites manager owned by owner; true when it changed the favorites.
  using ManageFavoritesRunner = std::function<bool(QWidget* owner)>;

  explicit CSGCalculationDlg(QWidget* parent = nullptr);
  ~CSGCalculationDlg() override;

  // Fills the controls from the members and places the dialog; DoModal runs it first.
  void OnInitDialog();
  // 1 OK, 4 Apply, 2 Escape or the close box.
  int DoModal();
  // Manage... stays disabled while no runner is set.
  void SetManageFavoritesRunner(ManageFavoritesRunner runner, QWidget* owner);

  // --- handlers ---
  void OnPackageChanged();
  void OnOperationChanged();
  void OnDefault();
  void OnHelp();
  void OnAdd();
  void OnUpdate();
  void DeleteSelectedStep();
  void OnUp();
  void OnDown();
  void OnSaveFavorite();
  void OnDeleteFavorite();
  void OnManageFavorites();
  void OnCopyOutput();
  void OnApply();
  void OnOK();
  // Escape and the close box end the dialog with 2.
  void reject() override;
  void UpdateControls(bool sync, bool bySelection = false);

  // The selected row of the step list, -1 for none.
  int SelectedRow() const;
  // The catalogue index of the chosen operation; -1 under the Favorites package or without one.
  int ChosenOperation() const;
  bool FavoritesPackageSelected() const;

  // --- controls, for tests ---
  QTreeWidget* StepList() const { return m_stepList; }
  QComboBox* PackageCombo() const { return m_packageCombo; }
  QComboBox* OperationCombo() const { return m_operationCombo; }
  QComboBox* FavoriteCombo() const { return m_favoriteCombo; }
  QLineEdit* NameEdit() const { return m_nameEdit; }
  QPlainTextEdit* Description() const { return m_description; }
  CSGParameterPropertyGridCtrl* Grid() const { return m_grid; }
  CRoughnessOutputTreeControl* OutputTree() const { return m_outputTree; }
  QPushButton* CopyOutputButton() const { return m_copyOutput; }
  QPushButton* UpButton() const { return m_up; }
  QPushButton* DownButton() const { return m_down; }
  QPushButton* DeleteStepButton() const { return m_deleteStep; }
  QPushButton* DefaultButton() const { return m_default; }
  QPushButton* HelpButton() const { return m_help; }
  QPushButton* AddButton() const { return m_add; }
  QPushButton* UpdateButton() const { return m_update; }
  QPushButton* SaveFavoriteButton() const { return m_saveFavorite; }
  QPushButton* DeleteFavoriteButton() const { return m_deleteFavorite; }
  QPushButton* ManageButton() const { return m_manage; }
  QPushButton* ApplyButton() const { return m_apply; }
  QPushButton* OkButton() const { return m_ok; }

  // --- what the opener sets and reads ---
  std::vector<core::CalcStep> m_seriesSteps;
  std::wstring m_seriesName;
  int m_seriesIndex = -1;
  int m_seriesCount = -1;
  int m_selectedStep = -1;
  ScreenRect m_anchorRect;
  ScreenRect m_placementRect;  // left, top, right, bottom of the dialog; stored by Apply
  int m_language = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetTexts();
  void FitGridToEveryOperation();
  // The step list's columns share its width.
  void ShareStepColumns();
  void FitStepListToEveryOperation();
  // What the step list's columns need: each its heading, the number and operation columns the
  // texts of the rows, and the widest of the operations' column and the first catalogueNames
  // names of the catalogue.
  struct StepColumnNeeds {
    std::array<int, 3> heading{}, need{};
    int widestOperation = 0;
  };
  StepColumnNeeds StepColumnNeedsFor(size_t catalogueNames) const;
  void FillOperationCombo(bool update);
  void FillStepList();
  void FillFavoriteCombo();
  void SetRowTexts(int row);
  void SelectRow(int row);
  void InsertStep(const core::CalcStep& step, int position);
  void ExchangeRows(int a, int b);
  void RefillGrid(const std::wstring& parameters);
  // The favorite the combo names: its selected entry after a selection, else the first one whose
  // name equals the text; -1 when none does.
  int NamedFavorite() const;
  std::wstring FavoriteComboName() const;
  QString Text(int id) const;

  QLineEdit* m_nameEdit = nullptr;
  QTreeWidget* m_stepList = nullptr;
  CRoughnessOutputTreeControl* m_outputTree = nullptr;
  QPushButton* m_copyOutput = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_deleteStep = nullptr;
  CSxGroupBox* m_operationGroup = nullptr;
  QLabel* m_packageLabel = nullptr;
  QComboBox* m_packageCombo = nullptr;
  QLabel* m_operationLabel = nullptr;
  QComboBox* m_operationCombo = nullptr;
  QPlainTextEdit* m_description = nullptr;
  QLabel* m_parametersLabel = nullptr;
  CSGParameterPropertyGridCtrl* m_grid = nullptr;
  QPushButton* m_default = nullptr;
  QPushButton* m_help = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_update = nullptr;
  CSxGroupBox* m_favoriteGroup = nullptr;
  QLabel* m_favoriteLabel = nullptr;
  QComboBox* m_favoriteCombo = nullptr;
  QPushButton* m_saveFavorite = nullptr;
  QPushButton* m_deleteFavorite = nullptr;
  QPushButton* m_manage = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_ok = nullptr;

  ManageFavoritesRunner m_manageRunner;
  QWidget* m_manageOwner = nullptr;
  bool m_favoriteBySelection = false;
};

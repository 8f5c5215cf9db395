#pragma once
// The macro editor: load one of the ten macro slots into the step list, define steps from a type,
// a parameter-1 choice and a typed parameter 2, arrange them and save the list back into a slot.
// Enter does not close it; Escape and Close do. The step/row conversion is app/macro_rows.h.
#include <QDialog>
#include <QRect>
#include <vector>

#include "app/macro_rows.h"

class CSxGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CSGProcedureDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CSGProcedureDialog(QWidget* parent = nullptr);

  // Prepares the dialog (OnInitDialog) and runs it.
  int RunModal();
  // Placement, the ten slot entries, the type tables, texts; the list starts empty. The column
  // widths follow when the dialog shows.
  void OnInitDialog();

  void OnLoadMacro();
  void OnSaveMacro();
  void OnTypeChanged();
  void OnChoiceChanged();
  void OnStepSelected();
  void OnAdd();
  void OnUpdate();
  void OnDelete();
  void OnUp();
  void OnDown();
  // Enter: nothing.
  void accept() override {}
  // Texts of the explanatory boxes and enabled states.
  void UpdateControls();

  QComboBox* SlotCombo() const { return m_slotCombo; }
  QTreeWidget* StepList() const { return m_stepList; }
  QComboBox* TypeCombo() const { return m_typeCombo; }
  QComboBox* ChoiceCombo() const { return m_choiceCombo; }
  QComboBox* ValueField() const { return m_valueField; }
  QLineEdit* ObjectText() const { return m_objectText; }
  QLineEdit* Label1() const { return m_label1; }
  QLineEdit* Label2() const { return m_label2; }
  QPushButton* Button(int id) const;  // 1084 Load, 1046 Save, 1017 Up, 1018 Down, 1019 Delete, 1020 Add, 1021 Update, 2 Close
  const std::vector<MacroListRow>& Rows() const { return m_rows; }

  std::vector<core::SGProcedureStep> m_macroSteps;  // the steps last loaded or saved
  QRect m_anchorRect;
  QRect m_placementRect;

 protected:
  // Sizes the list's columns to a third of its width each, once that width is known.
  void showEvent(QShowEvent* event) override;

 private:
  void SizeStepColumns();
  void ShowRows(int selected);
  int SelectedRow() const;
  bool AddCondition() const;
  void FillChoices(int type);
  void SetControlsFromRow(int row);

  std::vector<MacroTypeTable> m_tables;
  std::vector<MacroListRow> m_rows;

  QComboBox* m_slotCombo = nullptr;
  QTreeWidget* m_stepList = nullptr;
  CSxGroupBox* m_group = nullptr;
  QComboBox* m_typeCombo = nullptr;
  QComboBox* m_choiceCombo = nullptr;
  QComboBox* m_valueField = nullptr;
  QLineEdit* m_objectText = nullptr;
  QLineEdit* m_label1 = nullptr;
  QLineEdit* m_label2 = nullptr;
  QLabel* m_slotLabel = nullptr;
  QLabel* m_typeLabel = nullptr;
  QLabel* m_choiceLabel = nullptr;
  QLabel* m_valueLabel = nullptr;
  QLabel* m_hint = nullptr;
  QPushButton* m_load = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_up = nullptr;
  QPushButton* m_down = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_update = nullptr;
  QPushButton* m_close = nullptr;
};

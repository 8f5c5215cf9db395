#pragma once
// The export dialog of a tab: print the current view, export it to a file, into a new tab or into
// an existing tab of the main window. For printing it can open the label editor first, whose
// values go into the tab; cancelling the label editor cancels the export.
#include <QDialog>
#include <QRect>

class CSGEditLabelsDialog;
class CSGTabDialog;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CSGExportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSGExportDlg(QWidget* parent = nullptr);

  // Sets m_tab, prepares the dialog (OnInitDialog) and runs it: 1 for OK (read m_mode and
  // m_targetTab), 2 for cancelled.
  int RunModal(CSGTabDialog& tab);
  // Placement, texts, the list of tabs and the "Edit labels" box; RunModal calls it.
  void OnInitDialog();
  // OK: with Print and "Edit labels", the label editor first; ends the dialog with 1, or with 2
  // when the label editor was cancelled.
  void OnBnClickedOk();

  QRadioButton* ModeButton(int mode) const { return m_modeButtons[mode]; }
  QComboBox* TargetList() const { return m_targetList; }
  QCheckBox* EditLabelsBox() const { return m_editLabels; }

  int m_mode = 3;
  CSGTabDialog* m_tab = nullptr;
  int m_targetTab = -1;
  QRect m_anchorRect;     // screen rectangle to place against; null for none
  QRect m_placementRect;  // stored placement; null for none

 protected:
  // The label editor's modal run (tests answer it without showing it).
  virtual int RunLabelEditor(CSGEditLabelsDialog& editor);

 private:
  QRadioButton* m_modeButtons[4] = {};
  QComboBox* m_targetList = nullptr;
  QCheckBox* m_editLabels = nullptr;
};

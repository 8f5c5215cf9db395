#pragma once
// The label editor of printing: the x-axis label, the y-axis label and the title of the printout,
// and whether the printout leaves out the calculation-steps tables. The opener sets the four
// members, runs it and takes them back when it ends with 1 (OK); Escape ends it with 2.
#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

class CSGEditLabelsDialog : public QDialog {
  Q_OBJECT

 public:
  // Longest text an edit keeps.
  static constexpr int kMaxLabelLength = 998;

  explicit CSGEditLabelsDialog(QWidget* parent = nullptr);

  // Puts the members into the controls; RunModal calls it before the dialog shows.
  void OnInitDialog();
  // OnInitDialog, then the modal run: 1 for OK, 2 for cancelled.
  int RunModal();

  QLineEdit* XLabelEdit() const { return m_xEdit; }
  QLineEdit* YLabelEdit() const { return m_yEdit; }
  QLineEdit* TitleEdit() const { return m_titleEdit; }
  QCheckBox* SkipStepsBox() const { return m_skipBox; }

  std::wstring m_xLabelText;
  std::wstring m_yLabelText;
  std::wstring m_titleLabelText;
  bool m_skipSteps = false;

 private:
  QLineEdit* m_xEdit = nullptr;
  QLineEdit* m_yEdit = nullptr;
  QLineEdit* m_titleEdit = nullptr;
  QCheckBox* m_skipBox = nullptr;
};

#pragma once
// The options dialog: the user options in a grid, each change taking effect at once, and a Reset
// button that returns every option to its default after asking. Closing saves nothing, since
// every change was saved when it was made.
#include <QDialog>

class CSGOptionPropertyGridCtrl;
class QPushButton;

class CSGOptionsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSGOptionsDlg(QWidget* parent = nullptr);

  CSGOptionPropertyGridCtrl* Grid() const { return m_grid; }
  QPushButton* ResetButton() const { return m_reset; }
  QPushButton* CloseButton() const { return m_close; }

  // Asks through the UI services; on Yes the options are reset (every tab is told of each option
  // that had a value) and the grid shows the defaults.
  void OnBnClickedReset();

 private:
  CSGOptionPropertyGridCtrl* m_grid = nullptr;
  QPushButton* m_reset = nullptr;
  QPushButton* m_close = nullptr;
};

// The Options command: runs the dialog modally over owner.
void RunOptionsDialog(QWidget* owner);

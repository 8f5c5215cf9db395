#pragma once
// The new-series dialog of a tab's Add... button: a constant value, a counter from 0 or 1, or a
// copy of one of the tab's series. The opener builds the series from m_kind and m_value.
#include <QDialog>
#include <QRect>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class SGNewSeriesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit SGNewSeriesDlg(QWidget* parent = nullptr);

  // Prepares the dialog (OnInitDialog) and runs it: 1 for OK, anything else for cancelled.
  int RunModal();
  // Placement, constant checked, texts, the series numbers 1..m_seriesCount with the first chosen.
  void OnInitDialog();
  // OK: m_kind and m_value from the checked choice, then the dialog ends with 1.
  void OnBnClickedOk();

  QRadioButton* KindButton(int kind) const { return m_kindButtons[kind]; }
  QLineEdit* ConstantEdit() const { return m_constantEdit; }
  QCheckBox* StartWithOneBox() const { return m_startWithOne; }
  QComboBox* SeriesList() const { return m_seriesList; }

  int m_kind = 0;        // 0 constant, 1 counter, 2 copy
  double m_value = 0.0;  // the constant; the counter's start 0 or 1; the copied series from 0, -1 for none
  int m_seriesCount = 0;
  QRect m_anchorRect;     // screen rectangle to place against; null for none
  QRect m_placementRect;  // stored placement; null for none

 private:
  QRadioButton* m_kindButtons[3] = {};
  QLineEdit* m_constantEdit = nullptr;
  QCheckBox* m_startWithOne = nullptr;
  QComboBox* m_seriesList = nullptr;
};

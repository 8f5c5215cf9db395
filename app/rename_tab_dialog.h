#pragma once
// The dialog that edits the name of the selected dataset tab: a label, an edit holding the name
// (at most 998 characters, shown selected and focused), OK and Cancel. The caller sets the name
// before exec() and reads it after OK.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CSGRenameTabDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxNameLength = 998;

  explicit CSGRenameTabDialog(std::wstring name, QWidget* parent = nullptr);

  // The name as the edit holds it (cut to 998 characters).
  const std::wstring& Name() const { return m_name; }

  QLabel* Label() const { return m_label; }
  QLineEdit* Edit() const { return m_edit; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnEditChanged();

  std::wstring m_name;
  QLabel* m_label = nullptr;
  QLineEdit* m_edit = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

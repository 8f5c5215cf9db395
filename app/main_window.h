#pragma once
// The main window. For now a plain window with an empty tab strip; it keeps what start-up hands it.
#include <QMainWindow>
#include <string>
#include <vector>

class QTabWidget;

class CSeriographDlg : public QMainWindow {
  Q_OBJECT

 public:
  CSeriographDlg(std::vector<std::wstring> pendingFiles, bool update, QWidget* parent = nullptr);

  const std::vector<std::wstring>& PendingFiles() const { return m_pendingFiles; }
  bool UpdateFlag() const { return m_update; }

  double m_xScale = 1.0;
  double m_xOffset = 0.0;

 private:
  std::vector<std::wstring> m_pendingFiles;
  bool m_update = false;
  QTabWidget* m_tabs = nullptr;
};

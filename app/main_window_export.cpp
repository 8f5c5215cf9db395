// The main window's part in a tab's export: the export dialog, the save dialog, the message box,
// a new tab and the tabs to export into. Messages carry the application's title.
#include <QWidget>

#include "app/export_dialog.h"
#include "app/main_window.h"
#include "app/ui_services.h"
#include "tab/widgets/tab_dialog.h"

std::optional<TabExportChoice> CSeriographDlg::RunExportDialog(CSGTabDialog& tab) {
  CSGExportDlg dialog(this);
  dialog.m_anchorRect = QRect(tab.mapToGlobal(QPoint(0, 0)), tab.size());
  if (dialog.RunModal(tab) != 1) return std::nullopt;
  return TabExportChoice{dialog.m_mode, dialog.m_targetTab};
}

std::optional<std::wstring> CSeriographDlg::ChooseSaveFile(const std::wstring& filter,
                                                           const std::wstring& defaultExtension) {
  return CurrentUiServices().ChooseSaveFile(std::wstring(), filter, defaultExtension);
}

void CSeriographDlg::ShowMessage(const std::wstring& text) {
  CurrentUiServices().ShowMessage(L"Seriograph", text, UiMessageKind::Information);
}

CSGTabDialog* CSeriographDlg::AddCountedTab() {
  ++m_tabCounter;
  AddTab(false);
  return m_pages.empty() ? nullptr : m_pages.back();
}

std::vector<std::wstring> CSeriographDlg::TabCaptions() const {
  std::vector<std::wstring> captions;
  for (int i = 0; i < TabPageCount(); ++i) captions.push_back(TabText(i));
  return captions;
}

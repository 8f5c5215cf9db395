// The main window's part in the tabs' keys and macros: the macro dialog of the menu, the
// new-series dialog of a tab's Add... button, and the one undo snapshot before the reloads of an
// index-option change.
#include "app/macro_dialog.h"
#include "app/main_window.h"
#include "app/new_series_dialog.h"
#include "tab/widgets/tab_dialog.h"

void CSeriographDlg::OnMacro() {
  CSGProcedureDialog dialog(this);
  dialog.m_anchorRect = frameGeometry();
  dialog.RunModal();
}

std::optional<SGTabWindowHost::NewSeriesChoice> CSeriographDlg::RunNewSeriesDialog(CSGTabDialog& tab, int seriesCount) {
  SGNewSeriesDlg dialog(this);
  dialog.m_seriesCount = seriesCount;
  dialog.m_anchorRect = QRect(tab.mapToGlobal(QPoint(0, 0)), tab.size());
  if (dialog.RunModal() != 1) return std::nullopt;
  return NewSeriesChoice{dialog.m_kind, dialog.m_value};
}

void CSeriographDlg::PushUndoStateBeforeOptionReload() {
  if (m_optionReloadSnapshot.TakeDue()) PushUndoState();
}

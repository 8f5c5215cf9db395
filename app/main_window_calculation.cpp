// The main window's side of a row's edit button: one pass of the calculation dialog over the
// series' steps, and the guard that keeps tabs open while one of them calculates.
#include "app/calculation_dialog.h"
#include "app/main_window.h"
#include "app/manage_favorites_dialog.h"
#include "app/ui_services.h"
#include "tab/widgets/tab_dialog.h"

// Edits a copy of a row's steps in a modal dialog and writes the result back through edit. The
// fields go in before DoModal() and come out after it, so steps, name and selected step change
// only on OK or Apply, whose code is returned for the caller to tell apart. The second method
// polls the pages' models and stores no state of its own.
int CSeriographDlg::EditSeriesSteps(CSGTabDialog& tab, SeriesStepsEdit& edit) {
  CSGCalculationDlg dialog(&tab);
  dialog.m_seriesSteps = edit.steps;
  dialog.m_seriesName = edit.name;
  dialog.m_seriesIndex = edit.series;
  dialog.m_seriesCount = edit.seriesCount;
  dialog.m_selectedStep = edit.selectedStep;
  dialog.m_anchorRect = {edit.anchor[0], edit.anchor[1], edit.anchor[2], edit.anchor[3]};
  dialog.m_placementRect = {edit.placement[0], edit.placement[1], edit.placement[2], edit.placement[3]};
  if (m_manageFavoritesRunner) {
    dialog.SetManageFavoritesRunner(m_manageFavoritesRunner, this);
  } else {
    dialog.SetManageFavoritesRunner([](QWidget* owner) { return RunManageFavoritesDialog(owner, CurrentUiServices()); }, this);
  }
  const int result = dialog.DoModal();
  // Copied back before the result is checked, so a cancelled pass also keeps where the dialog was
  // placed.
  const CSGCalculationDlg::ScreenRect& placed = dialog.m_placementRect;
  edit.placement[0] = placed.left;
  edit.placement[1] = placed.top;
  edit.placement[2] = placed.right;
  edit.placement[3] = placed.bottom;
  if (result == CSGCalculationDlg::kResultOk || result == CSGCalculationDlg::kResultApply) {
    edit.steps = std::move(dialog.m_seriesSteps);
    edit.name = dialog.m_seriesName;
    edit.selectedStep = dialog.m_selectedStep;
    return result;
  }
  return SeriesStepsEdit::kCancel;
}

// Stops at the first calculating page; with no pages it returns false.
bool CSeriographDlg::AnyTabCalculating() const {
  for (const CSGTabDialog* page : m_pages) {
    if (page && page->Model().IsCalculating()) return true;
  }
  return false;
}

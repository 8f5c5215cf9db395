#pragma once
// What the tab model needs from the window around it: the main window (undo snapshots, recent
// menus), a yes/no question, and the widgets that show the model (repaint, list rows, range texts,
// wait cursor, live updating). The widget layer implements it; a model without a host skips these
// calls, as a tab whose parent is not the main window does.
#include <string>

#include "calc/calc_progress.h"
#include "tab/tab_import.h"

namespace tab {

class SGTabHost {
 public:
  virtual ~SGTabHost() = default;

  // --- main window ---
  virtual void PushUndoState() {}
  virtual void UpdateRecentMenus() {}

  // --- questions ---
  // A Yes/No question owned by the tab; true for Yes.
  virtual bool AskYesNo(const std::wstring& question) = 0;

  // --- widgets ---
  // Repaint the plot and the row buttons, refresh the enabled states.
  virtual void Redraw() {}
  // Rows were inserted or removed: rebuild the row buttons and show the list again.
  virtual void SeriesRowsChanged() {}
  // The range edits and grid labels are to be rewritten from the model.
  virtual void AxisLabelsChanged() {}
  virtual void SetWaitCursor(bool /*on*/) {}
  virtual void FocusPlot() {}
  // Live updating is to start, or to start over from the file's new end after a load into a
  // following tab (the widget layer owns the worker).
  virtual void StartUpdating() {}
  // The progress bar of a recalculation: shown or hidden, and the target the steps report to.
  virtual void ShowProgress(bool /*on*/) {}
  virtual calc::SGCalcProgressInterface* CalcProgress() { return nullptr; }
  // The grid labels are to be built anew, shaded or not (m_shade already holds the choice).
  virtual void GridLabelsChanged() {}
  // A load into a following tab gave nothing to follow: updating stops.
  virtual void StopUpdating() {}
  // The import of LoadFile; returns when it is complete. The widget layer runs a large one off the
  // user-interface thread and keeps the window painting meanwhile. wholeLinesOnly: the load goes
  // on to follow the file.
  virtual ImportedFile ImportFile(const std::wstring& path, bool wholeLinesOnly) {
    return ImportDataFile(path, wholeLinesOnly);
  }
};

}  // namespace tab

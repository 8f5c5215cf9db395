#pragma once
// What the main window offers a tab page beyond the model's host: the x display scale and offset
// that every new tab copies, the file dialog of Open File, closing the tab, undo and redo, what
// Export... needs (its dialog, the save dialog, a message box, a new tab, the other tabs), and what
// the keys, macros and Add... of a tab need (tab pages, new series). The main window implements
// it; a tab without such a host (tests, a tab outside the main window) skips these.
#include <optional>
#include <string>
#include <vector>

#include "core/calc_step.h"
#include "tab/tab_host.h"

class CSGTabDialog;

// What the export dialog asked for: mode 0 file, 1 new tab, 2 existing tab, 3 print; the chosen
// existing tab (-1 for none).
struct TabExportChoice {
  int mode = 3;
  int targetTab = -1;
};

// One series' steps as the calculation dialog edits them. The tab fills steps, name, series and
// seriesCount before every pass; the dialog gives back steps, name and selectedStep on OK and
// Apply, and keeps placement (-1 until Apply stores one) across the passes.
struct SeriesStepsEdit {
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;
  static constexpr int kApply = 4;

  std::vector<core::CalcStep> steps;
  std::wstring name;
  int series = -1;
  int seriesCount = 0;
  int selectedStep = 0;
  int anchor[4] = {-1, -1, -1, -1};     // the tab's window rectangle on the screen: left, top, right, bottom
  int placement[4] = {-1, -1, -1, -1};  // the dialog's last rectangle: left, top, right, bottom
};

class SGTabWindowHost : public tab::SGTabHost {
 public:
  // Shown x = x * scale + offset (from the command line).
  virtual double XDisplayScale() const { return 1.0; }
  virtual double XDisplayOffset() const { return 0.0; }
  // The file dialog of Open File, starting at currentFile (or "No file opened" when there is
  // none); the chosen path, or empty when the user cancelled.
  virtual std::wstring ChooseFileToOpen(const std::wstring& /*currentFile*/) { return std::wstring(); }
  // The tab's Close command, after its confirmation and undo snapshot: close the current tab and
  // add a fresh one when it was the last (the tab is removed with deleteLater()).
  virtual void CloseTab(CSGTabDialog& /*tab*/) {}
  // Runs the calculation dialog for one pass over edit, owned by tab; kOk, kApply or kCancel.
  virtual int EditSeriesSteps(CSGTabDialog& /*tab*/, SeriesStepsEdit& /*edit*/) { return SeriesStepsEdit::kCancel; }
  // Undo and redo of the whole session (Ctrl+Z and Ctrl+Y of a tab); the tab may be destroyed
  // and rebuilt by them, so the caller touches nothing of itself afterwards.
  virtual void OnEditUndo() {}
  virtual void OnEditRedo() {}

  // --- tab pages (keys and macros of a tab) ---
  // A new dataset tab before the "New Tab" pseudo-tab, selected; countUp numbers its name anew.
  virtual void AddTab(bool /*countUp*/) {}
  // Selects dataset tab index (index equal to the number of tabs adds one first).
  virtual void SelectTab(int /*index*/, bool /*countUp*/) {}
  // The dataset tabs; the tab control holds one item more, the pseudo-tab.
  virtual int TabPageCount() const { return 0; }
  // The selected dataset tab, -1 when none is.
  virtual int CurrentTabIndex() const { return -1; }

  // An index option changed and a tab is about to load its file again: the first such reload of
  // one change is preceded by one undo snapshot for all tabs.
  virtual void PushUndoStateBeforeOptionReload() {}

  // --- new series ---
  // The new-series dialog for a tab of seriesCount series: the kind and value for CreateSeries,
  // or nothing when the user cancelled.
  struct NewSeriesChoice {
    int kind = 0;
    double value = 0.0;
  };
  virtual std::optional<NewSeriesChoice> RunNewSeriesDialog(CSGTabDialog& /*tab*/, int /*seriesCount*/) {
    return std::nullopt;
  }

  // --- export ---
  // The export dialog for tab; empty when it was cancelled.
  virtual std::optional<TabExportChoice> RunExportDialog(CSGTabDialog& /*tab*/) { return std::nullopt; }
  // The save dialog of Export to file (filter in the string table's form); empty when cancelled.
  virtual std::optional<std::wstring> ChooseSaveFile(const std::wstring& /*filter*/,
                                                     const std::wstring& /*defaultExtension*/) {
    return std::nullopt;
  }
  // A plain message box with the application's title.
  virtual void ShowMessage(const std::wstring& /*text*/) {}
  // Steps the tab counter and adds a new, selected, empty tab; the new page (null without tabs).
  virtual CSGTabDialog* AddCountedTab() { return nullptr; }
  // The dataset tab at index of the tab strip; null outside the list.
  virtual CSGTabDialog* TabAt(int /*index*/) { return nullptr; }
  // The captions of the dataset tabs in strip order (the "New Tab" pseudo-tab left out).
  virtual std::vector<std::wstring> TabCaptions() const { return {}; }
};

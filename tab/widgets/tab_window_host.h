#pragma once
// What the main window offers a tab page beyond the model's host: the x display scale and offset
// that every new tab copies, the file dialog of Open File, and closing the tab. The main window
// implements it; a tab without such a host (tests, a tab outside the main window) skips these.
#include <string>

#include "tab/tab_host.h"

class CSGTabDialog;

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
  // Undo and redo of the whole session (Ctrl+Z and Ctrl+Y of a tab); the tab may be destroyed
  // and rebuilt by them, so the caller touches nothing of itself afterwards.
  virtual void OnEditUndo() {}
  virtual void OnEditRedo() {}
};

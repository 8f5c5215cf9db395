#pragma once
// Runs a macro (a list of macro steps, see core::SGProcedureStep) on one tab: show or hide, create,
// export, edit with a favorite, zoom and delete. A step whose numbers name nothing is skipped; each
// step sees the tab as the steps before it left it. The undo snapshot before a macro is the
// caller's (one per macro).
#include <optional>
#include <vector>

#include "core/calc_dataset.h"
#include "tab/tab_model.h"

namespace tab {

// What a macro reaches beyond the tab's model: the main window's tab pages and the tab page's
// exports. Without it (a tab outside the main window) export steps are skipped.
class MacroTargets {
 public:
  virtual ~MacroTargets() = default;
  virtual int TabPageCount() const = 0;
  virtual void ExportToNewTab() = 0;
  virtual void ExportToTab(int index) = 0;
};

// The position that a stored series, tab or favorite number names among count entries: only when
// the number is finite and its truncation lies in 0 <= n < count.
std::optional<size_t> StoredNumberToIndex(double stored, size_t count);

void RunMacro(SGTabModel& model, const std::vector<core::SGProcedureStep>& steps, MacroTargets* targets);
// The macro of slot 0..9 of the calculation settings; nothing for another slot or an empty one.
void RunMacroSlot(SGTabModel& model, int slot, MacroTargets* targets);

}  // namespace tab

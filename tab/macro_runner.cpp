/*
 * Applies a list of stored macro steps to one tab, one after the other. RunMacroSlot copies the
 * steps of a settings slot and hands them to RunMacro, which passes each to RunStep; there the
 * step type picks the action, and the choice and the value say on what. Numbers that name a
 * series, a tab page or a favorite go through StoredNumberToIndex before they reach the model or
 * MacroTargets, and a number out of range ends that step only.
 */
#include "tab/macro_runner.h"

#include <cmath>

namespace tab {
namespace {

// RunStep matches these values against a step's stepType, so renumbering one changes what existing
// macros do.
enum eMacroStepType : int {
  kStepShowOrHide = 0,
  kStepCreate = 1,
  kStepExport = 2,
  kStepEdit = 3,
  kStepZoom = 4,
  kStepDelete = 5,
};

// Favorite f's steps appended to series r after the ones it has, then the whole chain run again.
void ApplyFavorite(SGTabModel& model, size_t r, const core::Favorite& favorite) {
  std::vector<core::CalcStep>& steps = model.m_steps[r];
  steps.insert(steps.end(), favorite.steps.begin(), favorite.steps.end());
  model.RecalculateSeries(static_cast<int>(r));
  model.RefreshRanges();
  model.m_selectedSeries = static_cast<int>(r);
  model.ClampView(false);
  model.UpdateCursor(false, true);
  // steps still refers into m_steps here, so the calls above must not resize that vector.
  if (r < model.m_seriesList.size()) model.m_seriesList[r].texts[eColumnCalculation] = steps.empty() ? L"" : L"*";
  if (SGTabHost* host = model.Host()) host->Redraw();
}

void SetViewBound(SGTabModel& model, int choice, double value) {
  // A border is typed as the x edits show x, so it is applied as a typed x.
  model.ApplyShownBound(choice == 0 ? RangeEdit::XMin : RangeEdit::XMax, value);
  model.UpdateCursor(false, true);
}

void RunStep(SGTabModel& model, const core::SGProcedureStep& step, MacroTargets* targets) {
  // Counted anew for each step, because an earlier step may have created or deleted a series.
  const size_t seriesCount = model.m_rawSeries.size();
  const int choice = step.parameter1Choice;
  const double value = step.parameter2;
  switch (step.stepType) {
    case kStepShowOrHide:
      if (choice != 0 && choice != 1) return;
      if (const auto i = StoredNumberToIndex(value, seriesCount)) model.SetSeriesChecked(static_cast<unsigned>(*i), choice == 0);
      return;
    case kStepCreate:
      if (choice == kCreateConstant || choice == kCreateCounter) {
        model.CreateSeries(choice, value);
      } else if (choice == kCreateCopy) {
        if (const auto i = StoredNumberToIndex(value, seriesCount)) model.CreateSeries(kCreateCopy, static_cast<double>(*i));
      }
      return;
    case kStepExport:
      if (!targets) return;
      if (choice == 1) {
        targets->ExportToNewTab();
      } else if (choice == 0) {
        const int pages = targets->TabPageCount();
        if (const auto i = StoredNumberToIndex(value, pages > 0 ? static_cast<size_t>(pages) : 0)) targets->ExportToTab(static_cast<int>(*i));
      }
      return;
    case kStepEdit: {
      const auto& favorites = core::GetCalcDataset().GetFavorites();
      // Here the choice is the favorite and the value the series; both must exist, or nothing is
      // appended.
      const auto f = StoredNumberToIndex(choice, favorites.size());
      const auto r = StoredNumberToIndex(value, seriesCount);
      if (f && r) ApplyFavorite(model, *r, favorites[*f]);
      return;
    }
    case kStepZoom:
      if ((choice == 0 || choice == 1) && std::isfinite(value)) SetViewBound(model, choice, value);
      return;
    case kStepDelete:
      if (const auto i = StoredNumberToIndex(value, seriesCount)) model.RemoveSeries(static_cast<unsigned>(*i));
      return;
    default:
      return;
  }
}

}  // namespace

std::optional<size_t> StoredNumberToIndex(double stored, size_t count) {
  if (!std::isfinite(stored)) return std::nullopt;
  // Cut toward zero: with a count of 3, 2.9 gives 2 and -0.4 gives 0, while 3.0 and -1 give
  // nothing. The finite test comes first because converting NaN to an integer is undefined.
  const double n = std::trunc(stored);
  if (n < 0 || n >= static_cast<double>(count)) return std::nullopt;
  return static_cast<size_t>(n);
}

void RunMacro(SGTabModel& model, const std::vector<core::SGProcedureStep>& steps, MacroTargets* targets) {
  for (const core::SGProcedureStep& step : steps) RunStep(model, step, targets);
}

void RunMacroSlot(SGTabModel& model, int slot, MacroTargets* targets) {
  const auto& slots = core::GetCalcDataset().GetMacroSlots();
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return;
  // A copy: a step must not see the slot change under it.
  const std::vector<core::SGProcedureStep> steps = slots[static_cast<size_t>(slot)];
  RunMacro(model, steps, targets);
}

}  // namespace tab

/*
 * Replays one row's calculation steps from its loaded samples, so a repeated call does not stack
 * them.
 */
#include "tab/tab_recalculate_pending.h"

#include "calc/operation_executor.h"

namespace tab {

void RecalculateSeriesPending(SGTabModel& model, int row) {
  if (row < 0 || static_cast<size_t>(row) >= model.m_rawSeries.size() || static_cast<size_t>(row) >= model.m_steps.size()) return;
  const auto r = static_cast<size_t>(row);
  SGTabHost* host = model.Host();
  if (host) host->SetWaitCursor(true);
  model.m_displayedSeries[r] = model.m_rawSeries[r];
  for (core::CalcStep& step : model.m_steps[r]) {
    step.output.clear();
    std::vector<double> result =
        calc::ExecuteOperation(step.operation, step.parameters, step.output, row, model.m_displayedSeries, nullptr);
    // Stored before the next step runs: ExecuteOperation is handed the displayed series, so a
    // later step sees the earlier result.
    model.m_displayedSeries[r] = core::SampleBuffer(std::move(result));
  }
  if (host) host->SetWaitCursor(false);
}

}  // namespace tab

// The calculation steps of a tab's series: recalculating a series from its loaded samples, and the
// roughness marks the plot shades for surface-texture steps.
#include <algorithm>
#include <cmath>

#include "calc/calc_step_fractions.h"
#include "calc/operation_executor.h"
#include "calc/roughness_marks.h"
#include "tab/tab_model.h"

namespace tab {

namespace {

// Catalogue indexes of the surface-texture steps that the plot shades, and the Abbott curve.
constexpr int kFirstShadedOperation = 46;
constexpr int kLastShadedOperation = 49;
constexpr int kAbbottCurveOperation = 49;

bool IsShadedOperation(int operation) {
  return operation >= kFirstShadedOperation && operation <= kLastShadedOperation;
}

// Clears the flag however the recalculation ends.
struct CalculatingScope {
  explicit CalculatingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~CalculatingScope() {
    flag_ = false;
    // The engine must not report to a tab that may be gone by the next calculation.
    calc::SetProgressTarget(nullptr);
  }
  bool& flag_;
};

}  // namespace

void SGTabModel::RecalculateSeries(int row) {
  if (row < 0 || static_cast<size_t>(row) >= m_rawSeries.size() || m_calculating) return;
  const auto r = static_cast<size_t>(row);
  const CalculatingScope calculating(m_calculating);
  // A reference to the loaded samples; the first step's result gets memory of its own.
  m_displayedSeries[r] = m_rawSeries[r];
  std::vector<core::CalcStep>& steps = m_steps[r];
  calc::SGCalcProgressInterface* progress = m_host ? m_host->CalcProgress() : nullptr;
  if (m_host) {
    m_host->ShowProgress(true);
    m_host->SetWaitCursor(true);
  }
  const size_t count = steps.size();
  for (size_t a = 0; a < count; ++a) {
    core::CalcStep& step = steps[a];
    // A step whose run writes no output must not keep the output of an earlier run (an "invalid"
    // of a failure, or a text a favorite brought along).
    step.output.clear();
    std::vector<double> result =
        calc::ExecuteOperation(step.operation, step.parameters, step.output, row, m_displayedSeries, progress);
    m_displayedSeries[r] = core::SampleBuffer(std::move(result));
    if (progress) progress->SetProgress(static_cast<int>(100.0 / static_cast<double>(count) * static_cast<double>(a + 1)));
  }
  if (count > 0 && r < m_seriesList.size()) m_seriesList[r].texts[eColumnCalculation] = L"*";
  if (m_host) {
    m_host->SetWaitCursor(false);
    m_host->ShowProgress(false);
  }
}

void SGTabModel::UpdateRoughnessMarks() {
  bool shade = false;
  bool abbott = false;
  for (const auto& steps : m_steps) {
    shade = shade || std::any_of(steps.begin(), steps.end(), [](const core::CalcStep& s) { return IsShadedOperation(s.operation); });
    abbott = abbott || (!steps.empty() && steps.back().operation == kAbbottCurveOperation);
  }
  if (shade) {
    const bool selected = m_selectedSeries >= 0 && static_cast<size_t>(m_selectedSeries) < m_steps.size() &&
                          !m_steps[static_cast<size_t>(m_selectedSeries)].empty();
    if (selected) {
      const core::CalcStep& last = m_steps[static_cast<size_t>(m_selectedSeries)].back();
      const calc::RoughnessSections sections =
          calc::ComputeRoughnessSections(static_cast<size_t>(std::max(m_sampleCount, 0)), calc::GetStartUpFraction(last),
                                         calc::GetRunOffFraction(last));
      m_startUpMark = static_cast<int>(sections.startUp);
      m_runOffMark = static_cast<int>(sections.runOff);
    } else {
      m_startUpMark = 0;
      m_runOffMark = 0;
    }
  }
  if (abbott != m_abbottShown) {
    m_abbottShown = abbott;
    UpdateAxisLabels();
  }
  m_shade = shade;
  if (m_host) m_host->GridLabelsChanged();
}

}  // namespace tab

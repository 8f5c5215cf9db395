// A row's edit button and the progress of a recalculation: the calculation dialog runs pass after
// pass (Apply reopens it on the same step), each OK or Apply recalculates the series on the
// user-interface thread, and the progress bar keeps the window painted meanwhile.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

#include "core/display_dataset.h"
#include "core/option_table.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"

namespace {

// How often a long step lets the window repaint and answer the desktop.
constexpr qint64 kProgressEventsIntervalMs = 50;
// The bar is drawn anew at most this often: a step reports every percent, and drawing the bar each
// time would cost more than the step itself on long series.
constexpr qint64 kProgressBarIntervalMs = 25;

}  // namespace

void CSGTabDialog::OnEditSteps(size_t row) {
  EnsureControls();
  tab::SGTabModel& model = *m_model;
  // The live-update worker changes the series; a running step reads them.
  if (model.m_updating || model.IsCalculating() || row >= model.m_steps.size() || row >= model.m_seriesList.size()) return;

  SeriesStepsEdit edit;
  // The dialog is placed against the tab's rectangle on the screen.
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  edit.anchor[0] = topLeft.x();
  edit.anchor[1] = topLeft.y();
  edit.anchor[2] = topLeft.x() + width();
  edit.anchor[3] = topLeft.y() + height();
  int result = SeriesStepsEdit::kCancel;
  do {
    // Nothing can remove the row while the modal dialog is open, but a host may be anything.
    if (row >= model.m_steps.size()) return;
    // ">" marks the series whose dialog is open (a recalculation wrote "*").
    model.m_seriesList[row].texts[tab::eColumnCalculation] = L">";
    m_seriesList->Refresh();
    edit.steps = model.m_steps[row];
    edit.name = model.m_names[row];
    edit.series = static_cast<int>(row);
    edit.seriesCount = static_cast<int>(model.m_steps.size());
    result = m_windowHost ? m_windowHost->EditSeriesSteps(*this, edit) : SeriesStepsEdit::kCancel;
    if (row >= model.m_steps.size()) return;
    if (result == SeriesStepsEdit::kOk || result == SeriesStepsEdit::kApply) {
      PushUndoState();
      model.m_names[row] = edit.name;
      model.m_seriesList[row].texts[tab::eColumnName] = edit.name;
      model.m_steps[row] = edit.steps;
      model.RecalculateSeries(static_cast<int>(row));
      model.RefreshRanges();
      model.m_selectedSeries = static_cast<int>(row);
      model.ClampView(false);
      model.UpdateCursor(true, true);
      // The reopened dialog shows the new output texts; the plot behind it the new samples.
      Redraw();
    }
    model.UpdateRoughnessMarks();
  } while (result == SeriesStepsEdit::kApply);

  FocusPlot();
  model.m_seriesList[row].texts[tab::eColumnCalculation] = model.m_steps[row].empty() ? L"" : L"*";
  Redraw();
  emit contentChanged();
}

void CSGTabDialog::ShowProgress(bool on) {
  m_progressShown = on;
  if (on) {
    m_progressEvents.start();
    m_progressBarDrawn.start();
  }
  if (!m_controlsBuilt) return;
  if (on) m_progress->setValue(0);
  m_progress->setVisible(on);
}

void CSGTabDialog::SetProgress(int percent) {
  // The bar repaints at once whenever its drawing changes.
  const int value = std::clamp(percent, 0, 100);
  if (m_controlsBuilt &&
      (!m_progressBarDrawn.isValid() || m_progressBarDrawn.elapsed() >= kProgressBarIntervalMs || value == 100)) {
    m_progress->setValue(value);
    m_progressBarDrawn.start();
  }
  // A long step runs on this thread: let the window repaint and answer the desktop now and then.
  // User input waits until the step is done, so nothing the user does runs inside the step.
  if (m_model->IsCalculating() && (!m_progressEvents.isValid() || m_progressEvents.elapsed() >= kProgressEventsIntervalMs)) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_progressEvents.start();
  }
}

void CSGTabDialog::GridLabelsChanged() {
  if (!m_controlsBuilt) return;
  // The number of labels follows the options and the plot's size, neither of which changed: the
  // labels stay and take the texts of the current view, the plot shows the new shading.
  const bool hide = core::GetDisplayDataset().GetOption(core::SGOptions::eHideGridLabels) != 0;
  for (QLabel* l : m_xGridLabels) l->setVisible(!hide);
  for (QLabel* l : m_yGridLabels) l->setVisible(!hide);
  UpdateAxisLabels();
  m_plot->update();
}

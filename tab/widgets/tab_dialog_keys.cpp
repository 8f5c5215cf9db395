// The tab's keyboard (reload, open, view, copy, paste, range edits, tab switching, new tab, macros,
// undo and redo), the double click on the plot, the Add... button and the index-option events.
#include <unistd.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "core/display_dataset.h"
#include "core/option_table.h"
#include "core/regular_file.h"
#include "core/utilities.h"
#include "tab/macro_runner.h"
#include "tab/tab_paste.h"
#include "tab/widgets/data_picture_control.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kMaxTypedBoundLength = 500;

// Export steps of a macro go through the tab page's exports; the tab pages are the main window's.
class TabPageMacroTargets final : public tab::MacroTargets {
 public:
  TabPageMacroTargets(CSGTabDialog& tab, SGTabWindowHost* host) : tab_(tab), host_(host) {}
  int TabPageCount() const override { return host_ ? host_->TabPageCount() : 0; }
  void ExportToNewTab() override { tab_.ExportToNewTab(); }
  void ExportToTab(int index) override { tab_.ExportToTab(index); }

 private:
  CSGTabDialog& tab_;
  SGTabWindowHost* host_;
};

}  // namespace

void CSGTabDialog::InstallKeyFilter(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children()) InstallKeyFilter(child);
}

bool CSGTabDialog::eventFilter(QObject* watched, QEvent* event) {
  // Controls added later (row buttons, grid labels) are watched too.
  if (event->type() == QEvent::ChildAdded) {
    InstallKeyFilter(static_cast<QChildEvent*>(event)->child());
  } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonDblClick) {
    return PreTranslateMessage(watched, event);
  }
  return QWidget::eventFilter(watched, event);
}

bool CSGTabDialog::PreTranslateMessage(QObject* target, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (target != m_plot || mouse->button() != Qt::LeftButton) return false;
    if (core::GetDisplayDataset().GetOption(core::SGOptions::eHideCurrentLine) != 0) return false;
    const QPoint p = mouse->position().toPoint();
    if (!PlotRect().contains(p) || m_plot->width() <= 0) return false;
    tab::SGTabModel& m = *m_model;
    const double x = p.x() / static_cast<double>(m_plot->width()) * (m.m_viewXMax - m.m_viewXMin) + m.m_viewXMin;
    const int i = m.XToIndex(x);
    if (i >= 0 && i < m.m_sampleCount) {
      m.m_currentIndex = i;
      m.UpdateCursor(true, true);
    }
    return false;
  }

  auto* key = static_cast<QKeyEvent*>(event);
  // A key not taken by the control that received it goes on to the control's parents: it is
  // looked at once, where it arrived first.
  QWidget* first = window()->focusWidget();
  const bool firstInTab = first && (first == this || isAncestorOf(first));
  if (target != (firstInTab ? static_cast<QObject*>(first) : static_cast<QObject*>(this))) return false;

  tab::SGTabModel& m = *m_model;
  m.m_ctrlDown = (key->modifiers() & Qt::ControlModifier) != 0;
  m.m_shiftDown = (key->modifiers() & Qt::ShiftModifier) != 0;
  const bool ctrl = m.m_ctrlDown;
  // While the file is followed, the keys that would change the data or the file do nothing.
  const bool updating = m.m_updating;
  const int k = key->key();

  if (k == Qt::Key_F5) {
    if (!updating && m.Reload()) emit contentChanged();
    return false;
  }
  if (k == Qt::Key_F6) {
    if (!updating) UpdateFromFile();
    return false;
  }
  if (ctrl && k == Qt::Key_O) {
    if (!updating) OnOpenFile();
    return false;
  }
  if (ctrl && k == Qt::Key_A) {
    m.OnZoomOut();
    return false;
  }
  if (ctrl && k == Qt::Key_C) {
    core::CopyTextToClipboard(GetVisibleDataText());
    return false;
  }
  if (ctrl && k == Qt::Key_V) {
    return !updating && PasteFromClipboard();
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    for (tab::RangeEdit e : {tab::RangeEdit::XMin, tab::RangeEdit::XMax, tab::RangeEdit::YMax, tab::RangeEdit::YMin}) {
      if (target == RangeEdit(e)) {
        m.ApplyTypedBound(e, RangeEdit(e)->text().left(kMaxTypedBoundLength).toStdWString());
        return true;
      }
    }
    m.ClampView(false);
    m.UpdateStatistics(false);
    Redraw();
    FocusPlot();
    return true;
  }
  if (ctrl && (k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
    const int n = m_windowHost ? m_windowHost->TabPageCount() + 1 : 0;  // with the pseudo-tab
    const int c = m_windowHost ? m_windowHost->CurrentTabIndex() : -1;
    if (n >= 2 && c >= 0) {
      const bool back = k == Qt::Key_Backtab || m.m_shiftDown;
      const int next = back ? (c == 0 ? n - 2 : c - 1) : (c + 1 == n - 1 ? 0 : c + 1);
      m_windowHost->SelectTab(next, false);
    }
    return true;
  }
  if (ctrl && k == Qt::Key_T) {
    if (m_windowHost) {
      PushUndoState();
      m_windowHost->AddTab(true);
    }
    return true;
  }
  if (ctrl && k >= Qt::Key_0 && k <= Qt::Key_9) {
    if (!updating) RunMacroKey(k == Qt::Key_0 ? 9 : k - Qt::Key_1);
    return true;
  }
  if (ctrl && (k == Qt::Key_Y || k == Qt::Key_Z)) {
    // The undo may replace this tab: nothing of it is touched after the call.
    if (SGTabWindowHost* host = m_windowHost) {
      if (k == Qt::Key_Z) {
        host->OnEditUndo();
      } else {
        host->OnEditRedo();
      }
    }
    return true;
  }
  return false;
}

bool CSGTabDialog::PasteFromClipboard() {
  if (!m_model->ConfirmDiscardChanges()) return false;
  const std::wstring text = core::GetClipboardText();
  if (!tab::PasteText(*m_model, text)) return false;
  emit contentChanged();
  return true;
}

void CSGTabDialog::RunMacroKey(int slot) {
  PushUndoState();
  // One undo takes back the whole macro: the steps (an export) push no snapshots of their own.
  m_runningMacro = true;
  TabPageMacroTargets targets(*this, m_windowHost);
  tab::RunMacroSlot(*m_model, slot, &targets);
  m_runningMacro = false;
  emit contentChanged();
}

void CSGTabDialog::OnAddSeries() {
  if (!m_windowHost) return;
  const auto choice = m_windowHost->RunNewSeriesDialog(*this, static_cast<int>(m_model->m_rawSeries.size()));
  if (choice) {
    PushUndoState();
    m_model->CreateSeries(choice->kind, choice->value);
    m_model->UpdateStatistics(false);
    m_model->UpdateCursor(true, true);
    emit contentChanged();
  }
  FocusPlot();
}

void CSGTabDialog::OnIndexOptionChanged() {
  // A Reset tells every stored option: only a value that differs from the load's reloads.
  if (!m_model->ReloadsForOption(core::SGOptions::eIndexSeries)) return;
  if (!m_model->HasFile()) return;
  const int fd = core::OpenRegularFile(core::NativePath(m_model->m_fileName));
  if (fd < 0) return;  // a file that cannot be opened is not reloaded
  ::close(fd);
  if (m_windowHost) m_windowHost->PushUndoStateBeforeOptionReload();
  if (m_model->Reload()) emit contentChanged();
}

void CSGTabDialog::OnIndexFormatChanged() {
  // Only the texts of x values change; steps, series and view stay.
  m_model->UpdateExtremeTexts();
  m_model->UpdateCursor(true, true);
  m_model->UpdateAxisLabels();
  if (m_model->m_lastMouse.IsSet()) m_model->DrawCoordinates();
  Redraw();
}

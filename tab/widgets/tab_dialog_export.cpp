// Export... of a tab page: the export dialog's choice carried out (file, new tab, existing tab,
// print), and the text table of Ctrl+C.
#include <QWidget>
#include <algorithm>

#include "core/localized_string.h"
#include "core/write_failure_message.h"
#include "platform/text_codec.h"
#include "tab/export_table.h"
#include "tab/widgets/tab_dialog.h"

namespace {

constexpr int kStringExportFilter = 1013;

// The extension of the path's file name, after its last point (empty when the name has none).
std::wstring FileExtension(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  const size_t point = path.rfind(L'.');
  if (point == std::wstring::npos || point < nameStart) return std::wstring();
  return path.substr(point + 1);
}

}  // namespace

void CSGTabDialog::OnExport() {
  if (!m_windowHost) return;
  const std::optional<TabExportChoice> choice = m_windowHost->RunExportDialog(*this);
  if (!choice) return;
  switch (choice->mode) {
    case 0:
      ExportToFile();
      FocusPlot();
      break;
    case 1:
      // The new tab keeps the focus.
      ExportToNewTab();
      break;
    case 2:
      ExportToTab(choice->targetTab);
      FocusPlot();
      break;
    case 3:
      StartPrint();
      FocusPlot();
      break;
    default:
      break;
  }
}

std::wstring CSGTabDialog::GetVisibleDataText() const { return tab::VisibleDataText(*m_model); }

void CSGTabDialog::ExportToNewTab() {
  tab::SeriesCopies copies = tab::CopyCheckedRows(*m_model);
  // Nothing checked or no row to copy: no new tab and no step of the tab counter.
  if (copies.samples.empty() || copies.samples.front().empty() || !m_windowHost) return;
  PushUndoState();
  CSGTabDialog* target = m_windowHost->AddCountedTab();
  if (!target) return;
  target->Model().AddSeriesSet(std::move(copies.samples), std::move(copies.names));
  // The new tab's current line stands at this tab's sample (filling it placed the line anew).
  tab::SGTabModel& model = target->Model();
  model.m_currentIndex = std::clamp(m_model->m_currentIndex, 0, std::max(0, model.m_sampleCount - 1));
  model.UpdateCursor(true, true);
  emit target->contentChanged();
}

void CSGTabDialog::ExportToTab(int index) {
  if (!m_windowHost) return;
  // Copied before anything is added, so that this tab itself is a valid target.
  tab::SeriesCopies copies = tab::CopyCheckedRows(*m_model);
  CSGTabDialog* target = m_windowHost->TabAt(index);
  if (!target || copies.samples.empty() || copies.samples.front().empty()) return;
  PushUndoState();
  // A followed file grows the series of its load; with more series its next lines fit none.
  target->StopUpdatingForAddedSeries();
  for (size_t k = 0; k < copies.samples.size(); ++k)
    target->Model().AddSeries(std::move(copies.samples[k]), std::move(copies.names[k]));
  emit target->contentChanged();
}

void CSGTabDialog::ExportToFile() {
  const std::optional<std::wstring> path =
      m_windowHost->ChooseSaveFile(core::LoadLocalizedString(kStringExportFilter), L"txt");
  if (!path) return;
  const std::string nativePath = platform::EncodeNarrowText(*path);
  SetWaitCursor(true);
  int error = 0;
  // Only the exact lower-case extension makes a MAT file; ".MAT" gets the text table.
  const bool written = FileExtension(*path) == L"mat" ? tab::WriteMatExport(*m_model, nativePath, &error)
                                                      : tab::WriteTextTableFile(*m_model, nativePath, &error);
  SetWaitCursor(false);
  if (!written) m_windowHost->ShowMessage(core::WriteFailureMessage(*path, error));
}

// The tab page's side of loading: the import runs off the user-interface thread for large files,
// and the page outlives a close requested while one of its loads is under way.
#include <QEvent>
#include <QTimer>

#include "tab/widgets/background_import.h"
#include "tab/widgets/tab_dialog.h"

namespace {

// How often a close that arrived during a load looks again whether the load has ended.
constexpr int kDeleteRetryMs = 50;

}  // namespace

tab::ImportedFile CSGTabDialog::ImportFile(const std::wstring& path, bool wholeLinesOnly) {
  m_importing = true;
  tab::ImportedFile file = tab_widgets::ImportKeepingWindowPainted(path, m_controlsBuilt ? m_progress : nullptr, wholeLinesOnly);
  m_importing = false;
  return file;
}

void CSGTabDialog::DeleteOnceLoaded() {
  if (m_importing || m_model->m_loading) {
    QTimer::singleShot(kDeleteRetryMs, this, [this] { DeleteOnceLoaded(); });
    return;
  }
  // From a timer of the event loop, no code of this page is running: it can go at once. (A new
  // deferred delete could be dropped while the refused one still waits in the event queue.)
  delete this;
}

bool CSGTabDialog::event(QEvent* event) {
  // The model's LoadFile is still on the stack (waiting for its import, or setting the series):
  // deleting the page now would pull the model from under it. The page goes once the load ends.
  if (event->type() == QEvent::DeferredDelete && (m_importing || m_model->m_loading)) {
    if (!m_deleteOnceLoaded) QTimer::singleShot(kDeleteRetryMs, this, [this] { DeleteOnceLoaded(); });
    m_deleteOnceLoaded = true;
    return true;
  }
  return QWidget::event(event);
}

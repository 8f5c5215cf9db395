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

tab::ImportedFile CSGTabDialog::ImportFile(const std::wstring& path) {
  m_importing = true;
  tab::ImportedFile file = tab_widgets::ImportKeepingWindowPainted(path, m_progress);
  m_importing = false;
  return file;
}

bool CSGTabDialog::event(QEvent* event) {
  // The model's LoadFile is still on the stack (waiting for its import, or setting the series):
  // deleting the page now would pull the model from under it. The page goes once the load ends.
  if (event->type() == QEvent::DeferredDelete && (m_importing || m_model->m_loading)) {
    QTimer::singleShot(kDeleteRetryMs, this, [this] { deleteLater(); });
    return true;
  }
  return QWidget::event(event);
}

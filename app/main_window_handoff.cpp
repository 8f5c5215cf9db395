// The main window's side of the IPC hand-off: the listener's list arrives by a queued call and is
// opened on the user-interface thread, one hand-off at a time in arrival order, never inside the
// nested loop of a modal dialog or of another opening.
#include <QApplication>
#include <QTimer>

#include <sstream>

#include "app/main_window.h"
#include "core/log.h"

namespace {

// A waiting hand-off is tried again this often (from the main loop once the dialog has closed).
constexpr int kHandOffRetryMs = 50;

}  // namespace

void CSeriographDlg::DeliverHandOff(std::vector<std::wstring> files, bool update,
                                    std::shared_ptr<std::atomic<bool>> done) {
  QMetaObject::invokeMethod(
      this,
      [this, files = std::move(files), update, done = std::move(done)]() mutable {
        m_handOffs.push_back({std::move(files), update, std::move(done)});
        OpenQueuedHandOffs();
      },
      Qt::QueuedConnection);
}

bool CSeriographDlg::HandOffMustWait() const {
  return m_openingDepth > 0 || AnyTabCalculating() || QApplication::activeModalWidget() != nullptr ||
         QApplication::activePopupWidget() != nullptr;
}

void CSeriographDlg::OpenQueuedHandOffs() {
  while (!m_handOffs.empty() && m_readyForHandOff) {
    if (HandOffMustWait()) {
      if (!m_handOffRetry) {
        m_handOffRetry = new QTimer(this);
        m_handOffRetry->setSingleShot(true);
        m_handOffRetry->setInterval(kHandOffRetryMs);
        connect(m_handOffRetry, &QTimer::timeout, this, [this] { OpenQueuedHandOffs(); });
      }
      m_handOffRetry->start();
      return;
    }
    QueuedHandOff handOff = std::move(m_handOffs.front());
    m_handOffs.pop_front();
    std::wostringstream entries;
    for (size_t i = 0; i < handOff.files.size(); ++i) entries << (i ? L", \"" : L"\"") << handOff.files[i] << L'"';
    const size_t count = handOff.files.size();
    const bool update = handOff.update;
    OnOpenPendingFiles(std::move(handOff.files), handOff.update);
    core::Log("seriograph:ipc:handoff", core::LOG_DETAIL1)
        << "Opened the hand-off of " << count << " entries (update " << (update ? 1 : 0) << "): " << entries.str()
        << std::endl;
    *handOff.done = true;
  }
}

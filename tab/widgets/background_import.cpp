#include "tab/widgets/background_import.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "core/utilities.h"

namespace tab_widgets {
namespace {

std::function<tab::ImportedFile(const std::wstring&)> g_import;
uint64_t g_backgroundFromBytes = kBackgroundImportBytes;

uint64_t FileSize(const std::wstring& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(core::NativePath(path), error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// What the worker hands back; shared, so that it outlives whichever side ends last.
struct ImportState {
  std::atomic<bool> done{false};
  tab::ImportedFile file;
};

}  // namespace

void SetImportSeamForTesting(std::function<tab::ImportedFile(const std::wstring&)> import, uint64_t backgroundFromBytes) {
  g_import = std::move(import);
  g_backgroundFromBytes = backgroundFromBytes;
}

tab::ImportedFile ImportKeepingWindowPainted(const std::wstring& path, QProgressBar* progress, bool wholeLinesOnly) {
  auto import = g_import ? g_import
                         : std::function<tab::ImportedFile(const std::wstring&)>(
                               [wholeLinesOnly](const std::wstring& p) { return tab::ImportDataFile(p, wholeLinesOnly); });
  if (FileSize(path) < g_backgroundFromBytes || !QCoreApplication::instance()) return import(path);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (progress) {
    progress->setRange(0, 0);  // busy: the import does not know how far it is
    progress->show();
  }
  auto state = std::make_shared<ImportState>();
  std::thread worker([state, import, path] {
    state->file = import(path);
    state->done = true;
    // Wakes the waiting loop below; an empty queued call is enough.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  });
  // Paint, timer and posted events go on; user input waits until the series are set. A quit
  // request (the window closed meanwhile) does not end this loop: the tab must get its import
  // back before anything may delete it.
  while (!state->done.load()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  if (progress) {
    progress->hide();
    progress->setRange(0, 100);
  }
  QApplication::restoreOverrideCursor();
  return std::move(state->file);
}

}  // namespace tab_widgets

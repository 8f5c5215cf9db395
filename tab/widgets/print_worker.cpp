// The print worker threads and the list of those still running.
#include "tab/widgets/print_worker.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/utilities.h"
#include "tab/pdf_file_check.h"
#include "tab/widgets/print_pages.h"

struct PrintWorker::State {
  std::thread thread;
  std::mutex joinMutex;
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  unsigned exitCode = 0;
  std::unique_ptr<QPrinter> printer;
  PrintSnapshot snapshot;
  std::function<void(int)> onFailure;
  int failure = 0;  // why the printout file was not written

  void Join() {
    const std::lock_guard<std::mutex> lock(joinMutex);
    if (thread.joinable()) thread.join();
  }
  ~State() { Join(); }
};

namespace {

std::mutex g_listMutex;
std::vector<std::shared_ptr<PrintWorker::State>> g_running;  // started and not yet joined
std::atomic<long long> g_waitMs{2000};
std::mutex g_hookMutex;
std::function<void()> g_startHook;
// One print renders at a time: Qt's PDF and font engines are not meant to be driven from two
// threads at once, and a second print has to wait for the printer anyway.
std::mutex g_renderMutex;
std::function<int(const std::string&)> g_fileHook;  // guarded by g_hookMutex

void Forget(const std::shared_ptr<PrintWorker::State>& state) {
  const std::lock_guard<std::mutex> lock(g_listMutex);
  std::erase(g_running, state);
}

// The printer's own output: pages to a print queue, which reports nothing back.
bool PrintToPrinter(PrintWorker::State& s) {
  const bool printed = PrintPages(s.snapshot, *s.printer);
  s.printer.reset();
  return printed;
}

// Printing into a file: the pages go to a file of their own (without a name in the folder where
// the file system allows), which replaces the target only when it is whole. The PDF writer does
// not report failed writes, so the file is read back; a full disk or any other failure leaves the
// target as it was and no partial file. s.failure gets the system's cause.
bool PrintToFile(PrintWorker::State& s) {
  const QString target = s.printer->outputFileName();
  const bool pdf = s.printer->outputFormat() == QPrinter::PdfFormat;
  const auto failed = [&target, &s](int error, const std::string& detail) {
    s.failure = error;
    core::Log("print:file:write:failed", core::LOG_NORMAL)
        << "The printout \"" << target.toStdWString() << "\" was not written: " << core::ErrorText(error)
        << (detail.empty() ? "" : " (" + detail + ")") << std::endl;
    return false;
  };
  core::NamedAtomicFile file(QFile::encodeName(target).toStdString());
  if (!file.ok()) {
    s.printer.reset();
    return failed(file.error(), "no file can be made for it");
  }
  s.printer->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file.temporaryPath())));
  const bool printed = PrintPages(s.snapshot, *s.printer);
  // The writer closes the file with the printer.
  s.printer.reset();
  if (!printed) return failed(EIO, "the printer's file could not be opened for writing");
  std::function<int(const std::string&)> hook;
  {
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_fileHook;
  }
  if (const int error = hook ? hook(file.temporaryPath()) : 0; error != 0) return failed(error, "");
  if (pdf) {
    if (const std::string reason = tab::IncompletePdfReason(file.temporaryPath()); !reason.empty()) {
      // The writer dropped what it could not write; a file system without room tells why.
      const int space = file.SpaceError();
      return failed(space != 0 ? space : EIO, "the PDF is incomplete: " + reason);
    }
  }
  if (!file.Commit()) return failed(file.error(), "");
  return true;
}

void Run(PrintWorker::State* s) {
  std::function<void()> hook;
  {
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_startHook;
  }
  if (hook) hook();
  CompletePrintSnapshot(s->snapshot);
  bool printed = false;
  {
    const std::lock_guard<std::mutex> render(g_renderMutex);
    printed = s->printer->outputFileName().isEmpty() ? PrintToPrinter(*s) : PrintToFile(*s);
  }
  if (!printed && s->onFailure) s->onFailure(s->failure);
  // The copy of the tab is not needed any longer.
  s->snapshot = PrintSnapshot();
  const std::lock_guard<std::mutex> lock(s->mutex);
  s->exitCode = printed ? 0 : 1;
  s->finished = true;
  s->ended.notify_all();
}

}  // namespace

PrintWorker::PrintWorker(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::shared_ptr<PrintWorker> PrintWorker::Start(std::unique_ptr<QPrinter> printer, PrintSnapshot snapshot,
                                                std::function<void(int)> onFailure) {
  static std::once_flag quitHook;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    std::call_once(quitHook,
                   [app] { QObject::connect(app, &QCoreApplication::aboutToQuit, [] { WaitForPrintWorkers(); }); });
  }
  auto state = std::make_shared<State>();
  state->printer = std::move(printer);
  state->snapshot = std::move(snapshot);
  state->onFailure = std::move(onFailure);
  {
    const std::lock_guard<std::mutex> lock(g_listMutex);
    g_running.push_back(state);
  }
  state->thread = std::thread(Run, state.get());
  return std::shared_ptr<PrintWorker>(new PrintWorker(std::move(state)));
}

PrintWorker::~PrintWorker() {
  if (state_) WaitOrLetGo(std::chrono::milliseconds(0));
}

unsigned PrintWorker::WaitOrLetGo(std::chrono::milliseconds timeout) {
  if (!state_) return 0;
  std::shared_ptr<State> state = std::move(state_);
  bool finished = false;
  unsigned code = kStillRunning;
  {
    std::unique_lock<std::mutex> lock(state->mutex);
    finished = state->ended.wait_for(lock, timeout, [&] { return state->finished; });
    if (finished) code = state->exitCode;
  }
  if (!finished) return kStillRunning;  // stays in the list that quitting waits for
  state->Join();
  Forget(state);
  return code;
}

void WaitForPrintWorkers() {
  std::vector<std::shared_ptr<PrintWorker::State>> running;
  {
    const std::lock_guard<std::mutex> lock(g_listMutex);
    running = g_running;
  }
  for (const auto& state : running) {
    state->Join();
    Forget(state);
  }
}

void SetPrintWorkerWaitForTests(std::chrono::milliseconds wait) { g_waitMs = wait.count(); }
std::chrono::milliseconds PrintWorkerWait() { return std::chrono::milliseconds(g_waitMs.load()); }

void SetPrintWorkerStartHookForTests(std::function<void()> hook) {
  const std::lock_guard<std::mutex> lock(g_hookMutex);
  g_startHook = std::move(hook);
}

void SetPrintFileHookForTests(std::function<int(const std::string& temporaryPath)> hook) {
  const std::lock_guard<std::mutex> lock(g_hookMutex);
  g_fileHook = std::move(hook);
}

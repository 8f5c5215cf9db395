#pragma once
// The print worker of a tab: one thread that renders a print snapshot onto its printer. The tab
// keeps its newest worker; a worker that a new print or the tab's end no longer waits for finishes
// alone and is joined when the program quits, so that no printed file is cut short.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
struct PrintSnapshot;

class PrintWorker {
 public:
  // Exit code of a worker that was still running when it was let go.
  static constexpr unsigned kStillRunning = 259;

  // Starts rendering snapshot onto printer on a new thread. A printer that prints into a file
  // writes a file of its own, which replaces the file only when it is whole. onFailure runs on
  // the worker when the printer does not open or the file cannot be completed, with the system's
  // cause for a file (0 for a printer; the cause is logged under "print:file:write:failed").
  static std::shared_ptr<PrintWorker> Start(std::unique_ptr<QPrinter> printer, PrintSnapshot snapshot,
                                            std::function<void(int error)> onFailure);
  ~PrintWorker();
  PrintWorker(const PrintWorker&) = delete;
  PrintWorker& operator=(const PrintWorker&) = delete;

  // Waits up to timeout for the worker to end: its exit code (0 printed, 1 the printer did not
  // open or its file could not be completed), or kStillRunning when it goes on; then it belongs to the program's list of workers that
  // quitting waits for.
  unsigned WaitOrLetGo(std::chrono::milliseconds timeout);

  struct State;

 private:
  explicit PrintWorker(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Waits for every print worker that still runs (the program's end).
void WaitForPrintWorkers();

// For tests: the wait of a new print and of the tab's end for the previous worker (2 s), and a
// function that the worker calls before it renders (to hold it).
void SetPrintWorkerWaitForTests(std::chrono::milliseconds wait);
std::chrono::milliseconds PrintWorkerWait();
void SetPrintWorkerStartHookForTests(std::function<void()> hook);
// For tests: called when the printer has finished its temporary file, before the file is checked
// and put in place; it may damage the file as a full disk would, or return an errno value to fail
// the print with. An empty function removes it.
void SetPrintFileHookForTests(std::function<int(const std::string& temporaryPath)> hook);

// The print dialog on the user-interface thread; true to print with what the user chose. Tests
// replace it (an empty function restores Qt's dialog).
bool RunPrintDialog(QPrinter& printer);
void SetPrintDialogForTests(std::function<bool(QPrinter&)> dialog);

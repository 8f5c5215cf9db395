// Printing from a tab page: the print dialog on the user-interface thread, then a worker that
// prints a copy of the tab, so the tab stays free to change, close or print again meanwhile.
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <mutex>

#include "core/localized_string.h"
#include "core/log.h"
#include "core/write_failure_message.h"
#include "tab/widgets/print_pages.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/series_list_control.h"
#include "tab/widgets/tab_dialog.h"

namespace {

std::mutex g_dialogMutex;
std::function<bool(QPrinter&)> g_dialog;

}  // namespace

bool RunPrintDialog(QPrinter& printer) {
  std::function<bool(QPrinter&)> replacement;
  {
    const std::lock_guard<std::mutex> lock(g_dialogMutex);
    replacement = g_dialog;
  }
  if (replacement) return replacement(printer);
  QPrintDialog dialog(&printer);
  // No selection and no page ranges; printing to a file (PDF) stays, often the only printer here.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  return dialog.exec() == QDialog::Accepted;
}

void SetPrintDialogForTests(std::function<bool(QPrinter&)> dialog) {
  const std::lock_guard<std::mutex> lock(g_dialogMutex);
  g_dialog = std::move(dialog);
}

void CSGTabDialog::StartPrint() {
  EnsureControls();
  if (m_printThread) StopPrintThread();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(QString::fromStdWString(PrintDocumentName(m_model->m_title)));
  if (!RunPrintDialog(*printer)) return;

  std::array<std::wstring, 8> headers;
  const QAbstractItemModel* list = m_seriesList->model();
  for (int c = 0; c < 8; ++c)
    headers[static_cast<size_t>(c)] = list->headerData(c, Qt::Horizontal).toString().toStdWString();
  PrintSnapshot snapshot =
      MakePrintSnapshot(*m_model, headers, m_editYMax->text().toStdWString(), m_editYMin->text().toStdWString());

  const QString file = printer->outputFileName();
  const bool toFile = !file.isEmpty();
  SGTabWindowHost* host = m_windowHost;
  std::function<void(int)> onFailure = [toFile, host, file](int error) {
    if (toFile && host) {
      // The message belongs to the user-interface thread; the window host outlives the tabs.
      const std::wstring message = core::WriteFailureMessage(file.toStdWString(), error);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [host, message] { host->ShowMessage(message); }, Qt::QueuedConnection);
    } else {
      core::Log("print:printer:open:failed", core::LOG_WARNING)
          << "The printer could not be opened; nothing was printed." << std::endl;
    }
  };
  m_printThread = PrintWorker::Start(std::move(printer), std::move(snapshot), std::move(onFailure));
}

unsigned CSGTabDialog::StopPrintThread() {
  if (!m_printThread) return 0;
  const unsigned code = m_printThread->WaitOrLetGo(PrintWorkerWait());
  m_printThread.reset();
  return code;
}

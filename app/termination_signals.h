#pragma once
// SIGTERM and SIGHUP (a logout, a service manager, `kill`) end the window's road as File > Exit
// does, so that the settings are saved and the log is closed. The handler only writes one byte
// into a pipe, which is all a signal handler may safely do; a socket notifier on the pipe's other
// end brings the request to the GUI thread as terminationRequested(). A signal that the process
// was started to ignore (nohup) stays ignored.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Needs the GUI thread's event loop (a QCoreApplication). One instance at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the signals back to what handled them before.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 signals:
  void terminationRequested();

 private:
  void OnReadable();

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

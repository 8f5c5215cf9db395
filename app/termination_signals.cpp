#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};
constexpr int kSignalCount = 2;
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};
volatile sig_atomic_t g_writeFd = -1;

// Async-signal-safe: one write into a non-blocking pipe (a full pipe already holds a request).
// Reached after the pipe is gone (through a handler that was put in front of this one and hands
// on to it), the signal ends the process as it would by default.
void RequestTermination(int signal) {
  const int savedErrno = errno;
  const char byte = 1;
  const int fd = g_writeFd;
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  } else {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
  g_writeFd = pipe_[1];
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RequestTermination;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    g_installed[i] = ::sigaction(kSignals[i], &handler, &g_previous[i]) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (!g_installed[i]) continue;
    g_installed[i] = false;
    // Another handler may have been put in front of ours (and hands on to it): leave that one.
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == RequestTermination)
      ::sigaction(kSignals[i], &g_previous[i], nullptr);
  }
  g_writeFd = -1;
  delete notifier_;
  for (int& fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void TerminationSignals::OnReadable() {
  char bytes[64];
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
  emit terminationRequested();
}

/*
 * Forks a child that becomes the given program with redirected output, and follows it through pid_
 * and status_. Running() polls and Kill() blocks; whichever reaps the child stores its wait status
 * and sets pid_ to -1, so that later calls cannot signal a process id the system has given to
 * another process.
 */
#include "tests/support/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/run_program.h"

namespace testing_support {

BackgroundProgram::BackgroundProgram(const std::string& path, const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const std::string& outputPath) {
  pid_ = fork();
  // The parent leaves here, also with -1 from a failed fork, which Running() and Kill() take as
  // nothing to act on.
  if (pid_ != 0) return;
  const int out = outputPath.empty() ? open("/dev/null", O_WRONLY)
                                     : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  ExecProgram(path, arguments, environment);
}

BackgroundProgram::~BackgroundProgram() {
  if (Running()) Kill(SIGKILL);
}

bool BackgroundProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const pid_t ended = waitpid(pid_, &status, WNOHANG);
  if (ended == 0) return true;
  if (ended == pid_) status_ = status;
  pid_ = -1;  // ended and reaped
  return false;
}

void BackgroundProgram::Kill(int signal) {
  if (pid_ <= 0) return;
  kill(pid_, signal);
  int status = 0;
  if (waitpid(pid_, &status, 0) == pid_) status_ = status;
  pid_ = -1;
}

}  // namespace testing_support

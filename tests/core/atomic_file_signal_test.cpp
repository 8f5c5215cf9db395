// A process ended by SIGTERM, SIGINT or SIGHUP in the middle of an atomic write leaves neither the
// target nor a temporary file, with unnamed temporary files and with named ones alike. Each case
// runs in a child process, which the signal ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/atomic_file.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

void HandOnHangUp(int) { _exit(42); }

struct SignalCase {
  bool unnamed;
  int signal;
  bool ownHandlerBefore;  // the process had its own handler for the signal before the write
};

// Starts a write in a child, sends the signal in its middle; the child's wait status.
int WriteAndSignal(const std::string& target, const SignalCase& run) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (run.ownHandlerBefore) signal(run.signal, HandOnHangUp);
    core::SetAtomicWriteUnnamedTemporaryAllowed(run.unnamed);
    core::AtomicFileWriter out(target);
    const std::string block(4 << 20, 'x');  // beyond the buffer: on its way to the disk
    out.Write(block);
    raise(run.signal);
    _exit(99);  // the signal did not end the process
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(AtomicFileSignal, TerminatingSignalsLeaveNoFileBehind) {
  const SignalCase runs[] = {
      {true, SIGTERM, false},  {true, SIGINT, false},  {true, SIGHUP, false},
      {false, SIGTERM, false}, {false, SIGINT, false}, {false, SIGHUP, false},
  };
  for (const SignalCase& run : runs) {
    SCOPED_TRACE(std::string(run.unnamed ? "unnamed" : "named") + " temporary file, signal " + std::to_string(run.signal));
    TempFolder folder;
    const int status = WriteAndSignal(folder / "o.txt", run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == run.signal) << status;
    EXPECT_EQ(EntriesIn(folder.path()), 0u);
  }
}

TEST(AtomicFileSignal, AHandlerOfTheProgramStillGetsTheSignal) {
  TempFolder folder;
  const int status = WriteAndSignal(folder / "o.txt", {false, SIGHUP, true});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
  EXPECT_EQ(EntriesIn(folder.path()), 0u);
}

TEST(AtomicFileSignal, NamedTemporaryFileWritesAsBefore) {
  TempFolder folder;
  core::SetAtomicWriteUnnamedTemporaryAllowed(false);
  core::AtomicFileWriter out(folder / "o.txt");
  out.Write(std::string_view("complete"));
  EXPECT_TRUE(out.Commit());
  core::SetAtomicWriteUnnamedTemporaryAllowed(true);
  EXPECT_EQ(testing_support::ReadFileBytes(folder / "o.txt"), "complete");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

}  // namespace

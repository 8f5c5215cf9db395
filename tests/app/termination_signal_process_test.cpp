// The real program on the offscreen platform, ended by SIGTERM or SIGHUP: it ends as File > Exit
// does, without the question — the process exits normally with 0, after the IPC listener has
// stopped and both settings files were saved. Without this a signal killed it where it stood and
// what the session changed in the settings was lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/support/background_program.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using testing_support::kSeriographProgram;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::WaitFor;
using testing_support::BackgroundProgram;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

TEST(TerminationSignalProcessTest, SigtermAndSighupEndTheProgramAsFileExitDoes) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    TempFolder temp;
    WriteFileBytes(temp / "a.txt", "x y\n1 2\n3 4\n5 6\n");
    const std::map<std::string, std::string> environment{{"DISPLAY", ""},
                                                          {"WAYLAND_DISPLAY", ""},
                                                          {"QT_QPA_PLATFORM", "offscreen"},
                                                          {"APPDATA", temp / "app"},
                                                          {"TR_PERSONAL_FOLDER", temp / "docs"},
                                                          {"TR_LOGLEVEL", "seriograph:ipc:handoff=1"}};
    // The option "Confirm closing of the application" is on by default: File > Exit skips its
    // question, and so must the signal. The IPC listener's answer tells that the window is up.
    BackgroundProgram program(kSeriographProgram, {"-i", "T", temp / "a.txt"}, environment, temp / "program.out");
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(temp / "app/Seriograph/IPC/Seriograph.IPC.T.dat") == "0"; }))
        << ReadFileBytes(temp / "program.out");
    EXPECT_TRUE(ReadFileBytes(temp / "app/Seriograph/SeriographCalc.dat").empty());

    ::kill(program.Pid(), signal);
    ASSERT_TRUE(WaitFor([&] { return !program.Running(); })) << ReadFileBytes(temp / "program.out");
    const int status = program.Status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(ReadFileBytes(temp / "app/Seriograph/SeriographDisplay.dat").empty());
    EXPECT_FALSE(ReadFileBytes(temp / "app/Seriograph/SeriographCalc.dat").empty());
  }
}

}  // namespace

/*
 * Repeats a single gtest test in a child process without root's rights when the current process is
 * root. It looks up its own executable, starts it through setpriv or runuser with a filter for
 * that test, and judges the run by exit code and gtest's printed summary. The result tells the
 * caller to run the test here, to skip it, or to take over the child's verdict.
 */
#include "tests/support/ordinary_user.h"

#include <grp.h>
#include <unistd.h>

#include <climits>

#include "tests/support/run_program.h"

namespace testing_support {
namespace {

std::string OwnProgram() {
  char path[PATH_MAX] = {};
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace

OrdinaryUserRun RunCurrentTestAsOrdinaryUser() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no name to filter by, which matters only to root: for others
  // the call below returns before it uses the name.
  if (!test && ::geteuid() == 0) return {false, "the test program cannot be found to run again", "", false};
  return RunTestAsOrdinaryUser(test ? std::string(test->test_suite_name()) + "." + test->name() : std::string());
}

OrdinaryUserRun RunTestAsOrdinaryUser(const std::string& testName) {
  OrdinaryUserRun run;
  if (::geteuid() != 0) {
    run.runHere = true;
    return run;
  }
  const std::string program = OwnProgram();
  if (program.empty()) {
    run.skipReason = "the test program cannot be found to run again";
    return run;
  }
  const std::string filter = "--gtest_filter=" + testName;
  const std::string uid = std::to_string(kOrdinaryUserId);
  std::string tool;
  std::vector<std::string> arguments;
  if (::access("/usr/bin/setpriv", X_OK) == 0) {
    tool = "/usr/bin/setpriv";
    arguments = {"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", program, filter};
  } else if (::access("/usr/sbin/runuser", X_OK) == 0) {
    tool = "/usr/sbin/runuser";
    arguments = {"-u", "nobody", "--", program, filter};
  } else {
    run.skipReason = "running as root, and neither setpriv nor runuser can run the test as another user";
    return run;
  }
  // HOME of root is no place for nobody; the child makes its own temporary folders.
  const ProgramResult result = RunProgram(tool, arguments, {{"HOME", "/tmp"}, {"XDG_RUNTIME_DIR", ""}}, 300);
  run.childOutput = result.output;
  // 126/127: nobody may not start the test program (a build tree in a private folder).
  if (result.exitCode == 126 || result.exitCode == 127) {
    run.skipReason = "the user nobody cannot run this test program:\n" + result.output;
    return run;
  }
  // A skipped test does not make gtest's exit code a failure, so the skip is looked for in the
  // summary.
  if (result.output.find("[  SKIPPED ] 1 test") != std::string::npos) {
    run.skipReason = "skipped as nobody:\n" + result.output;
    return run;
  }
  run.childPassed = result.exitCode == 0 && result.output.find("[  PASSED  ] 1 test.") != std::string::npos;
  return run;
}

bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  // The order matters: once setresuid has given up root, the process may no longer change its
  // groups or gid. Setting the real, effective and saved ids together leaves no saved root id to
  // return to.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0 &&
         ::setresuid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0;
}

}  // namespace testing_support

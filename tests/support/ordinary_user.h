#pragma once
// Tests of what an ordinary user may not do. Root passes every permission check, so under root
// such a test runs once more, alone, in a child process of its own test program as the user
// nobody, and passes when that run passes. Run by an ordinary user the test runs as it is.
//
// Use at the top of the test body:
//   SG_RUN_AS_ORDINARY_USER();
// Files the test makes under root for the child must be reachable by nobody; the child's own
// temporary folders (test_main, fixtures) are made by the child and are its own.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct OrdinaryUserRun {
  bool runHere = false;     // the process is not root: go on with the test
  std::string skipReason;   // no way to run as nobody here
  std::string childOutput;  // what the child printed, for a failure
  bool childPassed = false;
};

// Under root: runs the current test as nobody (setpriv, else runuser) and reports how it went.
OrdinaryUserRun RunCurrentTestAsOrdinaryUser();
// The same for another test of this program ("Suite.Name").
OrdinaryUserRun RunTestAsOrdinaryUser(const std::string& testName);

// The uid a forked child takes to act as an ordinary user (nobody).
constexpr unsigned kOrdinaryUserId = 65534;

// In a forked child: drops root for nobody (groups, gid, uid); false when that fails. Does nothing
// and returns true for an ordinary user.
bool BecomeOrdinaryUser();

}  // namespace testing_support

#define SG_RUN_AS_ORDINARY_USER()                                                       \
  do {                                                                                  \
    const testing_support::OrdinaryUserRun sgRun = testing_support::RunCurrentTestAsOrdinaryUser(); \
    if (!sgRun.skipReason.empty()) GTEST_SKIP() << sgRun.skipReason;                    \
    if (!sgRun.runHere) {                                                               \
      EXPECT_TRUE(sgRun.childPassed) << "as nobody:\n" << sgRun.childOutput;            \
      return;                                                                           \
    }                                                                                   \
  } while (false)

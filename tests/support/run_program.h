#pragma once
// Runs a program as a child process with a changed environment and a time limit.
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;     // -1 when it did not exit normally
  bool timedOut = false;  // killed after the time limit
  std::string output;     // standard output and standard error together
};

// environment: variables to set; an empty value unsets the variable.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, double timeoutSeconds);

// In a forked child: sets the environment as above and replaces the process by the program (exit
// code 127 when it cannot start).
[[noreturn]] void ExecProgram(const std::string& path, const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment);

#ifdef SG_BIN_DIR
// The program under test, as built.
inline const std::string kSeriographProgram = std::string(SG_BIN_DIR) + "/seriograph";
#endif

}  // namespace testing_support

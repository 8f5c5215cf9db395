#pragma once
// Starts a program in the background and ends it by its process id (never by name).
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

class BackgroundProgram {
 public:
  // environment as for RunProgram: an empty value unsets the variable. Standard output and
  // standard error go to outputPath (appended), or nowhere when it is empty.
  BackgroundProgram(const std::string& path, const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment, const std::string& outputPath = {});
  // Kills the program (SIGKILL) when it still runs.
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // True while the program has not ended.
  bool Running();
  // Sends signal to the program and waits until it has ended.
  void Kill(int signal);
  // The wait status (as waitpid gives it) once Running() or Kill() found the program ended; -1
  // before.
  int Status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace testing_support

#pragma once
// An inter-process mutex: an exclusive flock on a lock file in the user's private runtime folder.
// Progress and failures go to standard output and standard error, never to the log, because the
// log file's own rotation uses it.
#include <string>

namespace platform {

class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Waits for the mutex; a negative time waits without limit. True when acquired.
  bool Wait(double seconds);
  bool Release();
  const std::string& FullName() const { return fullName_; }

 private:
  std::string fullName_;
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace platform

#pragma once
// Keyed, levelled logging. Log(key, level) returns a stream for one message; the caller ends it
// with a line end ("std::endl" or "\n"). Each thread gets its own logger on its first line.
// A line passes when its level is at most its key's threshold (TR_LOGLEVEL; default 0); passing
// lines go to the debugger output and the log file, errors, warnings and notes also to a message box.
// "§" in a message is a line break.
#include <ostream>
#include <string>

// Inserts a wide text as UTF-8 (the program's narrow code page). Declared outside any namespace so
// that every namespace finds it.
std::ostream& operator<<(std::ostream& out, const std::wstring& text);
std::ostream& operator<<(std::ostream& out, const wchar_t* text);

namespace core {

using ::operator<<;

// eLogLevel: plain int codes, smaller is more important.
enum eLogLevel : int {
  LOG_ERROR = -3,
  LOG_WARNING = -2,
  LOG_NOTE = -1,
  LOG_NORMAL = 0,
  LOG_DETAIL1 = 1,
  LOG_DETAIL2 = 2,
  LOG_DETAIL3 = 3,
  LOG_DEBUG = 4,
};

std::ostream& Log(const std::string& key, int level);

// The current local time as "YYYY-MM-DD hh:mm:ss.mmm", advancing with a monotonic clock from the
// process start.
std::string LogTimestamp();

// The name that titles message boxes and names the log file ("Trelvo" until start-up sets
// "Seriograph"). Set it only before other threads log.
void SetLogApplicationName(const std::string& name);
std::string LogApplicationName();

// Fills the level table from TR_LOGLEVEL (called by BeginLogging).
void InitLogLevels();

// Process start: takes the start time, sets the name "Trelvo", fills the level table and sets up
// the calling thread's logger. Called once at the top of main (and by tests that restart logging).
void BeginLogging();

// Process exit: logs "Log closed." when another thread ever logged, destroys every logger and closes
// the log files. Lines logged afterwards are dropped until BeginLogging runs again.
void EndLogging();

// Sets up the calling thread's logger and owns it; a second set-up on a thread only warns.
class ThreadLogSetup {
 public:
  ThreadLogSetup();
  ~ThreadLogSetup();
  ThreadLogSetup(const ThreadLogSetup&) = delete;
  ThreadLogSetup& operator=(const ThreadLogSetup&) = delete;

 private:
  class ThreadLogger* logger_ = nullptr;
  unsigned long generation_ = 0;
};

}  // namespace core

/*
 * Gives the calling thread a stream whose text reaches the debugger output, the log file and, for
 * important levels, a message box. Log starts logging on demand and finds the thread's logger
 * through a thread-local slot, making one when there is none. The logger's Line then applies the
 * threshold, opens the file for the first line that passes, writes the header and picks the tee
 * for the message. Levels, start times and the loggers made on demand sit in one process-wide
 * state.
 */
#include "core/log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "core/log_file.h"
#include "core/log_outputs.h"
#include "core/utilities.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

namespace core {

using namespace logdetail;

// One per thread that logs: the outputs, their tees, and the log files it has opened.
class ThreadLogger {
 public:
  // lineTee_ feeds the debugger buffer and, once OpenFileFor has set it, the file buffer;
  // messageTee_ puts the message box in front of that chain.
  ThreadLogger()
      : nullStream_(&nullBuf_),
        mboxStream_(&mboxBuf_),
        debugStream_(&debugBuf_),
        lineTeeBuf_(&debugBuf_, nullptr),
        lineTee_(&lineTeeBuf_),
        messageTeeBuf_(&mboxBuf_, &lineTeeBuf_),
        messageTee_(&messageTeeBuf_) {}

  ~ThreadLogger() {
    for (const auto& [name, id] : files_) ReleaseLogFile(id);
  }

  std::ostream& Line(const std::string& key, int level);

 private:
  void OpenFileFor(const std::string& applicationName);

  std::map<std::string, int> files_;  // application name -> log-file id
  NullStreamBuf nullBuf_;
  std::ostream nullStream_;
  MBoxStreamBuf mboxBuf_;
  std::ostream mboxStream_;
  OutputDebugStreamBuf debugBuf_;
  std::ostream debugStream_;
  TeeStreamBuf lineTeeBuf_;
  std::ostream lineTee_;
  TeeStreamBuf messageTeeBuf_;
  std::ostream messageTee_;
  std::unique_ptr<OutputFileStreamBuf> fileBuf_;
};

namespace {

long CurrentThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

struct LoggingState {
  bool active = false;
  bool ended = false;
  // Starts at 1 while a slot starts at 0, so an untouched slot does not match.
  std::atomic<unsigned long> generation{1};
  std::chrono::system_clock::time_point startSystem;
  std::chrono::steady_clock::time_point startSteady;
  std::string applicationName = "Trelvo";
  int globalLevel = 0;
  std::map<std::string, int> keyLevels;
  std::mutex registryMutex;
  std::map<long, std::unique_ptr<ThreadLogSetup>> threadRegistry;
  long startupThread = 0;
  std::atomic<long> firstLoggingThread{0};
  std::unique_ptr<ThreadLogSetup> startupSetup;
};

LoggingState& State() {
  static LoggingState* state = new LoggingState;  // never destroyed: threads may log late
  return *state;
}

struct ThreadSlot {
  unsigned long generation = 0;
  ThreadLogger* logger = nullptr;
};
thread_local ThreadSlot t_slot;

// Null also when the slot was filled before the last EndLogging, so that its pointer to a
// destroyed logger is not followed.
ThreadLogger* CurrentLogger() {
  return t_slot.generation == State().generation.load() ? t_slot.logger : nullptr;
}

NullStreamBuf g_droppedBuf;
std::ostream g_droppedStream(&g_droppedBuf);

void WriteStartLine(std::ostream& out) {
  const LoggingState& s = State();
  // With TR_LOGLEVEL "1,net=3" the line ends in "log level 1, slot levels: net:3".
  out << LogTimestamp() << ": Log " << s.applicationName << " started, log level " << s.globalLevel;
  if (!s.keyLevels.empty()) {
    out << ", slot levels: ";
    bool first = true;
    for (const auto& [key, level] : s.keyLevels) {
      out << (first ? "" : ", ") << key << ":" << level;
      first = false;
    }
  }
  out << std::endl;
}

std::string Header(long threadId, const std::string& key, int level) {
  const char* word = level == LOG_ERROR ? "error:" : level == LOG_WARNING ? "warning:" : level == LOG_DEBUG ? "debug:" : "";
  std::string keyField = word + key + ": ";
  // Lines up the message texts: "logging:close:log: " has 19 characters and gets 6 spaces, while a
  // field of 25 or more stays as it is.
  if (keyField.size() < 25) keyField.append(25 - keyField.size(), ' ');
  return LogTimestamp() + " " + platform::FormatC("%5ld", threadId) + " " + keyField;
}

}  // namespace

void ThreadLogger::OpenFileFor(const std::string& applicationName) {
  // Must come before the buffer is made: OpenLogFile creates a missing file, but
  // OutputFileStreamBuf opens only one that exists.
  const int id = OpenLogFile(platform::DecodeNarrowText(applicationName));
  files_[applicationName] = id;
  fileBuf_ = std::make_unique<OutputFileStreamBuf>(GetLogFilePathById(id));
  // The assignment above destroyed any earlier buffer, so the tee must point to the new one before
  // the next character arrives.
  lineTeeBuf_.SetSecond(fileBuf_.get());
}

std::ostream& ThreadLogger::Line(const std::string& key, int level) {
  LoggingState& s = State();
  const auto it = s.keyLevels.find(key);
  const int threshold = it != s.keyLevels.end() ? it->second : s.globalLevel;
  // Returning here, before the file is opened, means that a thread whose lines are all filtered
  // out opens no log file.
  if (level > threshold) return nullStream_;

  const long self = CurrentThreadId();
  if (!files_.count(s.applicationName)) {
    OpenFileFor(s.applicationName);
    long expected = 0;
    // Only the first thread to get here replaces the 0, and it alone writes the start line. It
    // writes another one when a changed application name makes it open a further file.
    s.firstLoggingThread.compare_exchange_strong(expected, self);
    if (s.firstLoggingThread.load() == self) {
      if (fileBuf_) fileBuf_->SetLevel(LOG_NORMAL);
      WriteStartLine(lineTee_);
    }
  }
  // The box is built from this key and level when the line feed arrives, so they must be set
  // before the caller writes.
  if (level >= LOG_ERROR && level <= LOG_NOTE) mboxBuf_.SetKeyAndLevel(key, level);
  if (fileBuf_) fileBuf_->SetLevel(level);
  // The header goes to lineTee_ even for errors, so the message box shows the bare message while
  // debugger and file get the whole line.
  lineTee_ << Header(self, key, level);
  return level >= LOG_ERROR && level <= LOG_NOTE ? messageTee_ : lineTee_;
}

ThreadLogSetup::ThreadLogSetup() {
  LoggingState& s = State();
  if (CurrentLogger()) {
    Log("logging:setup:threading", LOG_WARNING)
        << "The logging facilities for thread " << CurrentThreadId()
        << " are initialized already, the ThreadLogSetup object is created too late at this point." << std::endl;
    return;
  }
  logger_ = new ThreadLogger;
  generation_ = s.generation.load();
  // The slot must be filled before the Log call below, which would otherwise find no logger and
  // set up another one, without end.
  t_slot = {generation_, logger_};
  Log("logging:setup:threading", LOG_DEBUG)
      << "The logging facilities for Thread " << CurrentThreadId() << " have been initialized." << std::endl;
}

ThreadLogSetup::~ThreadLogSetup() {
  // Null when the thread already had a logger at construction; that one belongs to another object.
  if (!logger_) return;
  if (t_slot.logger == logger_) t_slot = {};
  delete logger_;
}

std::ostream& Log(const std::string& key, int level) {
  LoggingState& s = State();
  if (!s.active) {
    if (s.ended) return g_droppedStream;
    BeginLogging();
  }
  ThreadLogger* logger = CurrentLogger();
  if (!logger) {
    auto setup = std::make_unique<ThreadLogSetup>();
    logger = CurrentLogger();
    std::lock_guard lock(s.registryMutex);
    // The system can reuse the id of an ended thread. The old logger is then destroyed here, and
    // the slot keeps the new one.
    s.threadRegistry[CurrentThreadId()] = std::move(setup);
  }
  return logger ? logger->Line(key, level) : g_droppedStream;
}

std::string LogTimestamp() {
  const LoggingState& s = State();
  // Monotonic time since the start, added to the wall time of the start: timestamps do not jump
  // when the system clock is changed.
  const auto now = s.startSystem + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                       std::chrono::steady_clock::now() - s.startSteady);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm local {};
  localtime_r(&seconds, &local);
  return platform::FormatC("%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                           static_cast<int>(millis % 1000));
}

void SetLogApplicationName(const std::string& name) { State().applicationName = name; }
std::string LogApplicationName() { return State().applicationName; }

// Entries are separated by commas: "2,net=4" sets the global level to 2 and that of key "net" to
// 4. Empty entries are skipped, and a later entry replaces an earlier one for the same target.
void InitLogLevels() {
  LoggingState& s = State();
  s.globalLevel = 0;
  s.keyLevels.clear();
  std::string text = GetEnvironmentString("TR_LOGLEVEL");
  if (text.empty()) text = "0";
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string entry = text.substr(start, comma - start);
    start = comma + 1;
    if (entry.empty()) continue;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) {
      s.globalLevel = StringToInt(entry).value;
    } else {
      s.keyLevels[entry.substr(0, eq)] = StringToInt(entry.substr(eq + 1)).value;
    }
  }
}

void BeginLogging() {
  LoggingState& s = State();
  if (s.active) EndLogging();
  s.ended = false;
  s.startSystem = std::chrono::system_clock::now();
  s.startSteady = std::chrono::steady_clock::now();
  s.applicationName = "Trelvo";
  s.firstLoggingThread = 0;
  s.startupThread = CurrentThreadId();
  ResetLogFileState();
  {
    std::lock_guard lock(s.registryMutex);
    s.threadRegistry.clear();
  }
  s.keyLevels.clear();
  s.globalLevel = 0;
  // Must precede the set-up below: its constructor logs, and Log would call BeginLogging again
  // while active is false.
  s.active = true;
  InitLogLevels();
  s.startupSetup = std::make_unique<ThreadLogSetup>();
}

void EndLogging() {
  LoggingState& s = State();
  if (!s.active) return;
  bool otherThreadLogged = false;
  {
    std::lock_guard lock(s.registryMutex);
    for (const auto& [id, setup] : s.threadRegistry) otherThreadLogged |= id != s.startupThread;
  }
  // Logged after the lock is released, because Log takes registryMutex itself when this thread has
  // no logger yet.
  if (otherThreadLogged) Log("logging:close:log", LOG_NORMAL) << "Log closed." << std::endl;
  std::map<long, std::unique_ptr<ThreadLogSetup>> registry;
  {
    std::lock_guard lock(s.registryMutex);
    registry.swap(s.threadRegistry);
  }
  // Loggers of other threads are destroyed here, on the exiting thread: their owners have ended
  // or no longer log.
  registry.clear();
  s.startupSetup.reset();
  ResetLogFileState();
  s.generation.fetch_add(1);
  t_slot = {};
  s.active = false;
  s.ended = true;
}

}  // namespace core

std::ostream& operator<<(std::ostream& out, const std::wstring& text) {
  return out << platform::EncodeNarrowText(text);
}

std::ostream& operator<<(std::ostream& out, const wchar_t* text) {
  // Building a wstring_view from a null pointer is undefined, so null is passed on as an empty
  // view.
  return out << platform::EncodeNarrowText(text ? std::wstring_view(text) : std::wstring_view());
}

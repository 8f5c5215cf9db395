#include "app/ipc_handoff.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cwctype>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "core/utilities.h"
#include "platform/exclusive_file.h"
#include "platform/folders.h"
#include "platform/text_codec.h"

std::wstring g_ipcFilePath;
std::atomic<bool> g_ipcStopRequested{false};

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A lock not obtained within this time fails the access like an unwritable file.
constexpr milliseconds kLockTimeout{500};
// Writers re-read at most this far apart while they wait.
constexpr milliseconds kWriterPoll{20};
// How long a probe waits for the listener's "0".
constexpr milliseconds kProbeAnswerTime{1500};
// How long a probe or a message waits for an unread message to go, and a message to be read.
constexpr milliseconds kWriterPatience{2000};
// The listener's poll, its sleeping slices, and its wait for the window to open a hand-off.
constexpr milliseconds kListenerPoll{100};
constexpr milliseconds kListenerSlice{50};
constexpr milliseconds kWindowWait{250};
// After anything was read the listener reads again at once, this often, for as long as writers keep
// coming: a waiting writer tries again every kWriterPoll, so a pause this long without anything
// new means that nobody waits.
constexpr milliseconds kDrainPause{2};
constexpr milliseconds kDrainQuiet{3 * kWriterPoll};

const char* const kWarningKey = "seriograph:ipc:polling:file";

// The id's lock taken by a probe that found no listener, kept for this process's own listener;
// then the listener's own. Both only on the user-interface thread before the listener starts and
// on the listener's thread afterwards.
platform::HeldFileLock g_reservedLivenessLock;
platform::HeldFileLock g_listenerLivenessLock;
IpcHandOffTarget* g_ipcTarget = nullptr;
std::thread g_listenerThread;
std::atomic<bool> g_listenerFinished{true};

std::string NativeIpcPath(const std::wstring& path) { return core::NativePath(path); }

std::wstring LivenessLockPath(const std::wstring& ipcId) {
  return GetIpcFolder() + L"/Seriograph.IPC." + ipcId + L".lock";
}

void WarnUnwritable(const std::wstring& path) {
  core::Log(kWarningKey, core::LOG_WARNING) << "IPC file could not be created at " << path << std::endl;
}

std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The lines of the file with empty lines kept, decoded, and no extra empty line after a final line
// end. Only the line end (LF and one CR before it) is cut: the lines after the two flags are file
// names, whose leading and trailing blanks belong to the name and must reach the system unchanged.
std::vector<std::wstring> IpcLines(const std::string& content) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    size_t length = end - start;
    if (end < content.size() && length > 0 && content[end - 1] == '\r') --length;
    lines.push_back(platform::DecodePath(std::string_view(content).substr(start, length)));
    start = end + 1;
  }
  return lines;
}

// A name that a line of the message cannot carry: it holds a line end.
bool CannotBeCarried(const std::wstring& file) { return file.find_first_of(L"\r\n") != std::wstring::npos; }

bool HoldsNothingUnread(const std::string& content) {
  const std::wstring text = Trimmed(platform::DecodeNarrowText(content));
  return text.empty() || text == L"0" || text == L"1";
}

// Sleeps up to duration in slices, returning early (false) when stop becomes true.
bool SleepUnlessStopped(milliseconds duration) {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    if (g_ipcStopRequested) return false;
    std::this_thread::sleep_for(std::min(kListenerSlice, std::chrono::duration_cast<milliseconds>(end - Clock::now())));
  }
  return !g_ipcStopRequested;
}

enum class FolderUse { Quiet, Warn };

bool CheckIpcFolder(FolderUse use) {
  const std::string folder = NativeIpcPath(GetIpcFolder());
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    const int err = platform::MakeFolder(folder, 0700);
    if (err != 0 && err != EEXIST) {
      if (use == FolderUse::Warn)
        core::Log("seriograph:ipc:folder:failed", core::LOG_WARNING)
            << "The IPC folder \"" << folder << "\" could not be created: " << core::ErrorText(err) << std::endl;
      return false;
    }
  }
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    if (use == FolderUse::Warn)
      core::Log("seriograph:ipc:folder:unsafe", core::LOG_WARNING)
          << "The IPC folder \"" << folder
          << "\" is not used: it is missing, a link, no folder, or a folder of another user." << std::endl;
    return false;
  }
  if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
    if (use == FolderUse::Warn)
      core::Log("seriograph:ipc:folder:unsafe", core::LOG_WARNING)
          << "The IPC folder \"" << folder << "\" is not used: its mode cannot be set to 0700: "
          << core::ErrorText(errno) << std::endl;
    return false;
  }
  return true;
}

// Reads the file in one exclusive step; false when it could not be locked or read.
bool ReadIpcFile(const std::wstring& path, std::string& content) {
  platform::ExclusiveFileStep step(NativeIpcPath(path), kLockTimeout);
  return step.IsLocked() && step.Read(content, LongestIpcMessage());
}

// WriteIpcFile, retried while the file holds an unread message, up to patience.
IpcWriteResult WriteWhenFree(const std::wstring& path, const std::string& text, milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    const IpcWriteResult result = WriteIpcFile(path, text);
    if (result != IpcWriteResult::Occupied || Clock::now() >= deadline) return result;
    std::this_thread::sleep_for(kWriterPoll);
  }
}

// The listener's state on its own thread.
struct Listener {
  std::wstring path;
  IpcHandOffTarget* target = nullptr;
  bool answered = false;  // "0" was written at least once
  bool warned = false;    // the write failure was reported and no write has succeeded since

  void WriteFailed() {
    if (!warned) WarnUnwritable(path);
    warned = true;
  }

  // The newest hand-off that the window has not opened yet, and until when it is waited for.
  std::shared_ptr<std::atomic<bool>> opening;
  Clock::time_point openingUntil{};

  // One poll: read, answer "0", and hand over a message of at least one path. True when the file
  // held anything new (a probe or a message), that is, when a writer may be waiting behind it.
  bool Poll() {
    std::optional<IpcMessage> message;
    {
      platform::ExclusiveFileStep step(NativeIpcPath(path), kLockTimeout);
      // A file that another step holds longer than the wait (a busy machine) is read at the next
      // poll; only a file that cannot be opened or read is a failure worth a word.
      if (step.Error() == ETIMEDOUT) return false;
      std::string content;
      if (!step.IsLocked() || !step.Read(content, LongestIpcMessage())) {
        WriteFailed();
        return false;
      }
      const bool tooLong = content.size() > LongestIpcMessage();
      // Content that is exactly "0" is not written again: ten rewrites a second only wear the disk.
      if (content == "0" || (content.empty() && answered)) return false;
      if (!step.Replace("0")) {
        WriteFailed();  // the message stays and is read again at the next poll
        return false;
      }
      answered = true;
      warned = false;
      // An empty file answered for the first time held nothing that a writer is waiting behind.
      if (content.empty()) return false;
      if (tooLong) {
        // A log line only: a box would hold the listener, and every hand-off behind it, until
        // someone closes it.
        core::Log("seriograph:ipc:message:too:long", core::LOG_NORMAL)
            << "A hand-off message longer than " << LongestIpcMessage()
            << " bytes, more than a command line can hold, was refused." << std::endl;
        return true;
      }
      message = ParseIpcMessage(content);
    }
    if (message) {
      opening = std::make_shared<std::atomic<bool>>(false);
      openingUntil = Clock::now() + kWindowWait;
      // The window queues hand-offs and opens them in arrival order.
      target->DeliverHandOff(std::move(message->files), message->update, opening);
    }
    return true;
  }

  // Reads again at once while writers keep coming, so that instances started together are all
  // read within their wait instead of one per poll; then gives the window a short time for the
  // newest hand-off (one it must hold back, while a modal dialog is open, is opened later).
  void Drain() {
    auto quietUntil = Clock::now() + kDrainQuiet;
    while (!g_ipcStopRequested && target->IsReadyForHandOff()) {
      const auto now = Clock::now();
      const bool windowDone = !opening || *opening || now >= openingUntil;
      if (now >= quietUntil && windowDone) break;
      std::this_thread::sleep_for(kDrainPause);
      if (Poll()) quietUntil = Clock::now() + kDrainQuiet;
    }
    opening.reset();
  }
};

}  // namespace

// The most that a sender can write: every file of its command line took at least its bytes, a
// terminating zero and a pointer of the argument space, more than its line in the message.
std::size_t LongestIpcMessage() {
  const long argumentSpace = sysconf(_SC_ARG_MAX);
  constexpr std::size_t kFloor = 128 * 1024, kCeiling = 64 * 1024 * 1024;
  const std::size_t space = argumentSpace > 0 ? static_cast<std::size_t>(argumentSpace) : kFloor;
  return std::clamp(space, kFloor, kCeiling) + 16;  // + the two flag lines
}

std::string BuildIpcMessage(const std::vector<std::wstring>& files, bool update) {
  std::string message = "1\r\n";
  message += update ? "1\r\n" : "0\r\n";
  for (const std::wstring& file : files) message += platform::EncodePath(file) + "\r\n";
  return message;
}

std::optional<IpcMessage> ParseIpcMessage(const std::string& content) {
  std::vector<std::wstring> lines = IpcLines(content);
  if (lines.size() < 3) return std::nullopt;
  IpcMessage message;
  message.update = Trimmed(lines[1]) == L"1";
  message.files.assign(lines.begin() + 2, lines.end());
  return message;
}

std::wstring GetIpcFolder() { return core::GetAppDataFolder() + L"/Seriograph/IPC"; }

std::wstring GetIpcFilePath(const std::wstring& ipcId) {
  return GetIpcFolder() + L"/Seriograph.IPC." + ipcId + L".dat";
}

bool PrepareIpcFolder() { return CheckIpcFolder(FolderUse::Warn); }

IpcWriteResult WriteIpcFile(const std::wstring& path, const std::string& text) {
  platform::ExclusiveFileStep step(NativeIpcPath(path), kLockTimeout);
  // Held by another step beyond the wait: busy, as with an unread message, not unwritable.
  if (step.Error() == ETIMEDOUT) return IpcWriteResult::Occupied;
  std::string content;
  if (!step.IsLocked() || !step.Read(content, LongestIpcMessage())) {
    WarnUnwritable(path);
    return IpcWriteResult::Failed;
  }
  if (!HoldsNothingUnread(content)) return IpcWriteResult::Occupied;
  if (!step.Replace(text)) {
    WarnUnwritable(path);
    return IpcWriteResult::Failed;
  }
  return IpcWriteResult::Written;
}

bool ProbeIpcListener(const std::wstring& ipcId) {
  if (ipcId.empty() || !CheckIpcFolder(FolderUse::Quiet)) return false;
  // A lock nobody holds means nobody listens: no wait, nothing written, and the lock stays ours
  // so that of two instances started together only one listens.
  platform::HeldFileLock liveness;
  const std::string lockPath = NativeIpcPath(LivenessLockPath(ipcId));
  if (liveness.TryTake(lockPath)) {
    g_reservedLivenessLock.Swap(liveness);  // an older reservation goes with liveness
    return false;
  }
  const std::wstring path = GetIpcFilePath(ipcId);
  if (WriteWhenFree(path, "1", kWriterPatience) != IpcWriteResult::Written) return false;
  const auto deadline = Clock::now() + kProbeAnswerTime;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(kWriterPoll);
    std::string content;
    if (!ReadIpcFile(path, content)) continue;
    const std::vector<std::wstring> lines = IpcLines(content);
    if (!lines.empty() && Trimmed(lines.front()) == L"0") return true;
  }
  return false;
}

bool SendFilesToIpcListener(const std::vector<std::wstring>& files, bool update, const std::wstring& ipcId) {
  if (ipcId.empty() || !CheckIpcFolder(FolderUse::Quiet)) return false;
  // A name with a line end would arrive as two names, one of them perhaps another file: this
  // instance opens the files itself instead, as when no listener takes them.
  for (const std::wstring& file : files) {
    if (CannotBeCarried(file)) {
      core::Log("seriograph:ipc:handoff:name", core::LOG_NORMAL)
          << "The file name \"" << file << "\" holds a line end, which a hand-off cannot carry: "
          << "the files open in this instance's own window." << std::endl;
      return false;
    }
  }
  const std::wstring path = GetIpcFilePath(ipcId);
  const std::string message = BuildIpcMessage(files, update);
  if (WriteWhenFree(path, message, kWriterPatience) != IpcWriteResult::Written) return false;
  const auto deadline = Clock::now() + kWriterPatience;
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(kWriterPoll);
    std::string content;
    if (ReadIpcFile(path, content) && content != message) return true;
  }
  // Never read: take it back, so that the caller's own window opens the files instead.
  platform::ExclusiveFileStep step(NativeIpcPath(path), kLockTimeout);
  std::string content;
  if (step.IsLocked() && step.Read(content, LongestIpcMessage()) && content != message)
    return true;  // read at the last moment
  if (step.IsLocked()) step.Replace("");
  return false;
}

bool StartIpcListener(IpcHandOffTarget* target, const std::wstring& ipcId) {
  if (!target || ipcId.empty() || !g_listenerFinished || g_listenerThread.joinable()) return false;
  if (!CheckIpcFolder(FolderUse::Quiet)) return false;
  const std::string lockPath = NativeIpcPath(LivenessLockPath(ipcId));
  if (g_reservedLivenessLock.IsHeld() && g_reservedLivenessLock.Path() == lockPath)
    g_listenerLivenessLock.Swap(g_reservedLivenessLock);
  else if (!g_listenerLivenessLock.TryTake(lockPath))
    return false;
  g_ipcFilePath = GetIpcFilePath(ipcId);
  g_ipcTarget = target;
  g_ipcStopRequested = false;
  g_listenerFinished = false;
  g_listenerThread = std::thread(IpcListenerThreadProc);
  return true;
}

void StopIpcListener(const std::function<void()>& whileWaiting) {
  if (!g_listenerThread.joinable()) return;
  g_ipcStopRequested = true;
  while (!g_listenerFinished) {
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(milliseconds(10));
  }
  g_listenerThread.join();
  g_ipcFilePath.clear();
  g_ipcTarget = nullptr;
}

void IpcListenerThreadProc() {
  Listener listener;
  listener.path = g_ipcFilePath;
  listener.target = g_ipcTarget;
  while (!g_ipcStopRequested) {
    // Nothing is touched while the window is not ready (still opening its start files, or closing).
    if (!listener.target->IsReadyForHandOff()) {
      std::this_thread::sleep_for(milliseconds(20));
      continue;
    }
    if (listener.Poll()) listener.Drain();
    SleepUnlessStopped(kListenerPoll);
  }
  {
    platform::ExclusiveFileStep step(NativeIpcPath(listener.path), kLockTimeout);
    if (step.IsLocked()) step.Remove();
  }
  g_listenerLivenessLock.Release();
  g_ipcStopRequested = false;
  g_listenerFinished = true;
}

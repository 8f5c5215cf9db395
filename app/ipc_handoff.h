#pragma once
// The hand-off of file lists between instances through the IPC file.
//
// A new process started with an IPC id probes for a listener of that id and, when one answers,
// writes its file list as a message and ends; the first process for the id listens on a thread
// of its own and passes each message to its main window. Every access to the IPC file is one
// exclusive step (platform/exclusive_file.h), and a liveness lock beside it, held by the listener
// for its whole life, tells a probe at once that nobody listens.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the listener sees of the main window.
class IpcHandOffTarget {
 public:
  virtual ~IpcHandOffTarget() = default;
  // True from the end of the window's initialisation until it is being destroyed; read on the
  // listener's thread.
  virtual bool IsReadyForHandOff() const = 0;
  // Called on the listener's thread: passes the list and the update flag on to the user-interface
  // thread and returns at once. done is set there once the window has opened the list.
  virtual void DeliverHandOff(std::vector<std::wstring> files, bool update,
                              std::shared_ptr<std::atomic<bool>> done) = 0;
};

// Path of the IPC file of this process's listener; empty while no listener runs.
extern std::wstring g_ipcFilePath;
// Set by the user-interface thread to stop the listener; cleared by the listener when it has ended.
extern std::atomic<bool> g_ipcStopRequested;

// A hand-off message: "1", the update flag ("1" or "0") and one file per line, CR LF after each.
struct IpcMessage {
  std::vector<std::wstring> files;
  bool update = false;
};
std::string BuildIpcMessage(const std::vector<std::wstring>& files, bool update);
// The message in the IPC file's content: the flag lines trimmed, the file names exactly as written
// (only the line end cut), empty lines kept; nothing when it holds fewer than three lines (a probe
// or an answer).
std::optional<IpcMessage> ParseIpcMessage(const std::string& content);

// The longest content the listener reads: what a sender's command line can hold. A longer one is
// refused with a log line and answered like any other.
std::size_t LongestIpcMessage();

// <app data>/Seriograph/IPC
std::wstring GetIpcFolder();
// <IPC folder>/Seriograph.IPC.<id>.dat
std::wstring GetIpcFilePath(const std::wstring& ipcId);

// Makes sure the IPC folder is the user's own with mode 0700 (creating it, or narrowing the mode
// of the user's existing folder). A link, something other than a folder, or a folder of another
// user is not used: false, with a warning under "seriograph:ipc:folder:unsafe".
bool PrepareIpcFolder();

enum class IpcWriteResult { Written, Occupied, Failed };
// One exclusive step: writes text when the file holds nothing, "0" or "1" (nothing unread is
// overwritten). Occupied also when another step holds the file beyond 500 ms (a busy machine);
// Failed when the file cannot be opened or read, with the warning "IPC file could not be created
// at <path>" under "seriograph:ipc:polling:file".
IpcWriteResult WriteIpcFile(const std::wstring& path, const std::string& text);

// True when a running instance listens for this IPC id. A probe that finds no listener at once
// keeps the liveness lock of the id for this process's own listener.
bool ProbeIpcListener(const std::wstring& ipcId);
// Writes the hand-off message and waits up to 2 s until the listener read it. False when it could
// not be written or was not read (it is then taken back): the caller opens the files itself.
bool SendFilesToIpcListener(const std::vector<std::wstring>& files, bool update, const std::wstring& ipcId);
// Starts the listener thread for target; false when it did not start (no target, a listener of
// this process already runs, or another one holds the id's liveness lock).
bool StartIpcListener(IpcHandOffTarget* target, const std::wstring& ipcId);
// Asks the listener to end and joins it; whileWaiting runs about every 10 ms meanwhile (the
// user-interface thread serves there what the listener may be waiting for). Nothing happens when
// no listener runs.
void StopIpcListener(const std::function<void()>& whileWaiting = {});
// The listener's thread: polls the IPC file every 100 ms, and at once again while writers keep
// coming, until g_ipcStopRequested.
void IpcListenerThreadProc();

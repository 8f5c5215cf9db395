#include "core/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/utilities.h"
#include "platform/folders.h"
#include "platform/message_sink.h"
#include "platform/named_mutex.h"
#include "platform/text_codec.h"

namespace core {
namespace {

constexpr uint64_t kRotateAboveBytes = 1048576;

struct LogFileEntry {
  int id = 0;
  std::wstring path;
  std::FILE* keepOpen = nullptr;  // holds the file open and created; nothing is written through it
  int references = 0;
};

std::mutex g_registryMutex;
std::vector<LogFileEntry> g_registry;
int g_idCounter = 0;

std::mutex g_suppressedMutex;
std::set<std::string> g_suppressed;

void ShowInitError(const std::string& text) {
  platform::CurrentMessageSink().ShowPlainError(L"Init Log", platform::DecodeNarrowText(text));
}

// Without waiting: a FIFO in the log folder must not block the start-up until a writer comes.
bool Opens(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The log file, created when missing, for appending. Only a regular file takes the log: a FIFO
// would block the start-up until a reader came, and a device is no log.
std::FILE* OpenForAppending(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = ENODEV;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "ab");
  if (!file) ::close(fd);
  return file;
}

// Moves an oversized log aside to the first free numbered name, or over the oldest numbered copy.
void RotateLogFile(const std::string& path) {
  platform::NamedMutex mutex("rotate-logs");
  if (!mutex.Wait(-1)) return;
  if (GetFileByteSize(path) > kRotateAboveBytes) {
    std::string folder, stem, extension;
    SplitPath(path, folder, stem, extension);
    std::string target;
    std::string oldest;
    struct timespec oldestTime {};
    bool haveOldest = false;
    for (int i = 1; i <= 9 && target.empty(); ++i) {
      const std::string candidate = folder + "/" + stem + "_" + std::to_string(i) + extension;
      if (!Opens(candidate)) {
        target = candidate;
        break;
      }
      // A copy whose time cannot be read ranks as the newest, so readable ones go first.
      struct stat st {};
      if (stat(candidate.c_str(), &st) != 0) continue;
      const auto& t = st.st_mtim;
      if (!haveOldest || t.tv_sec < oldestTime.tv_sec ||
          (t.tv_sec == oldestTime.tv_sec && t.tv_nsec < oldestTime.tv_nsec)) {
        oldest = candidate;
        oldestTime = t;
        haveOldest = true;
      }
    }
    if (target.empty() && haveOldest) {
      target = oldest;
      errno = 0;
      if (std::remove(oldest.c_str()) != 0)
        ShowInitError("Failed to remove old log file " + oldest + ": " + ErrorText(errno));
    }
    if (!target.empty()) {
      errno = 0;
      if (std::rename(path.c_str(), target.c_str()) == 0) {
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
      } else {
        ShowInitError("Failed to rename log file " + path + " to " + target + ": " + ErrorText(errno));
      }
    }
  }
  mutex.Release();
}

}  // namespace

std::wstring GetLogFilePath(const std::wstring& applicationName) {
  return GetPersonalFolder() + L"/" + applicationName + L".log";
}

int OpenLogFile(const std::wstring& applicationName) {
  std::lock_guard lock(g_registryMutex);
  const std::wstring path = GetLogFilePath(applicationName);
  for (auto& entry : g_registry) {
    if (entry.path == path) {
      ++entry.references;
      return entry.id;
    }
  }
  // Also the folders above it: without ~/Documents no log would be written at all.
  platform::MakeFolderWithParents(NativePath(GetPersonalFolder()), 0700);
  const int id = ++g_idCounter;
  const std::string nativePath = NativePath(path);
  const uint64_t size = GetFileByteSize(nativePath);
  if (size != UINT64_MAX && size > kRotateAboveBytes) RotateLogFile(nativePath);
  errno = 0;
  std::FILE* keepOpen = OpenForAppending(nativePath);
  if (!keepOpen) ShowInitError("Failed to open log stream " + nativePath + ": " + ErrorText(errno));
  g_registry.push_back({id, path, keepOpen, 1});
  return id;
}

std::string GetLogFilePathById(int id) {
  std::lock_guard lock(g_registryMutex);
  for (const auto& entry : g_registry)
    if (entry.id == id) return NativePath(entry.path);
  return {};
}

void ReleaseLogFile(int id) {
  std::lock_guard lock(g_registryMutex);
  for (auto it = g_registry.begin(); it != g_registry.end(); ++it) {
    if (it->id != id) continue;
    if (--it->references == 0) {
      if (it->keepOpen) std::fclose(it->keepOpen);
      g_registry.erase(it);
    }
    return;
  }
}

bool IsLogKeySuppressed(const std::string& key) {
  std::lock_guard lock(g_suppressedMutex);
  return g_suppressed.count(key) > 0;
}

void SuppressLogKey(const std::string& key) {
  std::lock_guard lock(g_suppressedMutex);
  g_suppressed.insert(key);
}

void ResetLogFileState() {
  {
    std::lock_guard lock(g_suppressedMutex);
    g_suppressed.clear();
  }
  std::lock_guard lock(g_registryMutex);
  for (auto& entry : g_registry)
    if (entry.keepOpen) std::fclose(entry.keepOpen);
  g_registry.clear();
}

}  // namespace core

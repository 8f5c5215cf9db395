#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>

namespace core {
namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRenameHook;
std::atomic<unsigned> g_temporaryCounter{0};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Opens a fresh temporary file beside path; -1 when none can be made.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = path + ".tmp" + std::to_string(::getpid()) + "." +
                    std::to_string(g_temporaryCounter.fetch_add(1));
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool RunBeforeRenameHook(const std::string& temporaryPath) {
  std::function<bool(const std::string&)> hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_beforeRenameHook;
  }
  return !hook || hook(temporaryPath);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // makes the rename itself durable; the data is safe either way
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return false;
  std::string temporaryPath;
  const int fd = CreateTemporaryBeside(path, temporaryPath);
  if (fd < 0) return false;

  struct stat existing {};
  bool ok = true;
  if (::stat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) ok = false;  // never rename over a folder or a device
    else ::fchmod(fd, existing.st_mode & 07777);
  }
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && RunBeforeRenameHook(temporaryPath) && ::rename(temporaryPath.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporaryPath.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

void SetAtomicWriteBeforeRenameHook(std::function<bool(const std::string&)> hook) {
  std::lock_guard lock(g_hookMutex);
  g_beforeRenameHook = std::move(hook);
}

}  // namespace core

#pragma once
// One exclusive step on a small file shared between processes: an exclusive flock held while the
// file is read, replaced or removed, so that no other step can fall between a read and the write
// that answers it. No output of its own: callers report failures as they see fit.
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Takes an exclusive flock on fd, trying at most every 5 ms until timeout has passed; a negative
// timeout waits without limit. 0 when taken, else the errno value (ETIMEDOUT when the time ran out).
int LockExclusively(int fd, std::chrono::milliseconds timeout);

// Opens path (read-write, created with mode 0600, never through a symbolic link, not inherited by
// child processes) and holds an exclusive flock on it until destroyed, waiting at most timeout for
// it (a negative timeout waits without limit). A file that was unlinked
// while we waited for its lock is opened anew, so a step never works on a file nobody else sees.
class ExclusiveFileStep {
 public:
  ExclusiveFileStep(const std::string& path, std::chrono::milliseconds timeout);
  ~ExclusiveFileStep();
  ExclusiveFileStep(const ExclusiveFileStep&) = delete;
  ExclusiveFileStep& operator=(const ExclusiveFileStep&) = delete;

  // 0 when the file is open and locked, else the errno value of the failure.
  int Error() const { return error_; }
  bool IsLocked() const { return error_ == 0; }

  // The whole content; false when it cannot be read. A file longer than maxBytes is read only to
  // its first maxBytes + 1 bytes, so that the caller can tell it apart without holding it all.
  bool Read(std::string& content, std::size_t maxBytes = std::string::npos - 1);
  // Replaces the whole content; false when it cannot be written.
  bool Replace(std::string_view content);
  // Removes the file while still holding its lock; false when that failed.
  bool Remove();

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// Holds an exclusive flock on a lock file for as long as it lives, taken without waiting. The
// kernel drops it when the process ends in any way. The file itself is never removed: removing a
// lock file would let two holders lock two different files.
class HeldFileLock {
 public:
  HeldFileLock() = default;
  ~HeldFileLock() { Release(); }
  HeldFileLock(const HeldFileLock&) = delete;
  HeldFileLock& operator=(const HeldFileLock&) = delete;

  // True when taken (or already held for this path).
  bool TryTake(const std::string& path);
  void Release();
  // Hands the lock over without letting go of it.
  void Swap(HeldFileLock& other) noexcept {
    std::swap(path_, other.path_);
    std::swap(fd_, other.fd_);
  }
  bool IsHeld() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace platform

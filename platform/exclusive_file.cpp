/*
 * Builds exclusive file access between processes on flock, which ties the lock to the open
 * descriptor, so closing that descriptor is what releases it. ExclusiveFileStep locks in its
 * constructor, and Read, Replace and Remove then act under that lock, returning false if it was
 * not obtained. HeldFileLock makes a single attempt and keeps the descriptor until Release.
 */
#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {
namespace {

int OpenShared(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int LockExclusively(int fd, std::chrono::milliseconds timeout) {
  if (timeout.count() < 0) {
    int rc;
    do rc = flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The attempt comes before the deadline check, so a timeout of 0 still tries once.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ExclusiveFileStep::ExclusiveFileStep(const std::string& path, std::chrono::milliseconds timeout) : path_(path) {
  // A negative timeout waits without limit, so it has no deadline.
  const bool unlimited = timeout.count() < 0;
  const auto deadline =
      unlimited ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now() + timeout;
  for (;;) {
    fd_ = OpenShared(path_);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    // Clamped to 0 because a negative value would make LockExclusively wait without limit once the
    // deadline has passed.
    const auto left =
        unlimited ? timeout
                  : std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                             std::chrono::milliseconds(0));
    error_ = LockExclusively(fd_, left);
    struct stat st {};
    if (error_ == 0 && fstat(fd_, &st) != 0) error_ = errno;
    if (error_ != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    if (st.st_nlink > 0) return;
    // Unlinked while we waited: the name now belongs to a new file (or to none).
    ::close(fd_);
    fd_ = -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = ETIMEDOUT;
      return;
    }
  }
}

ExclusiveFileStep::~ExclusiveFileStep() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

bool ExclusiveFileStep::Read(std::string& content, std::size_t maxBytes) {
  content.clear();
  if (fd_ < 0) return false;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // The extra byte reveals an overlong file: with maxBytes 10 and 20 bytes stored, 11 are read,
    // then wanted is 0.
    const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - content.size());
    if (wanted == 0) return true;
    const ssize_t n = ::pread(fd_, buffer, wanted, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
}

bool ExclusiveFileStep::Replace(std::string_view content) {
  // Truncating first keeps no old tail behind shorter content; a failure afterwards leaves the
  // file empty or partly written.
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::pwrite(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Unlinking before the lock is dropped lets a waiting constructor see a link count of 0 and open
// the path anew.
bool ExclusiveFileStep::Remove() { return fd_ >= 0 && ::unlink(path_.c_str()) == 0; }

bool HeldFileLock::TryTake(const std::string& path) {
  // One object holds one lock: asking for another path fails until Release is called.
  if (fd_ >= 0) return path == path_;
  const int fd = OpenShared(path);
  if (fd < 0) return false;
  if (LockExclusively(fd, std::chrono::milliseconds(0)) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void HeldFileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace platform

/*
 * Keeps processes out of each other's way with an exclusive lock on a file named after the mutex.
 * The constructor opens the file and keeps its descriptor, Wait takes the lock through
 * LockExclusively, and Release drops it with flock. When the constructor fails, fd_ stays -1, and
 * Wait and Release then report EBADF.
 */
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "platform/exclusive_file.h"
#include "platform/folders.h"

namespace platform {
namespace {

constexpr const char* kPrefix = "trelvo-mutex";

std::string SystemErrorText(int err) { return std::strerror(err); }

}  // namespace

NamedMutex::NamedMutex(const std::string& name) : fullName_(std::string(kPrefix) + "_" + name) {
  std::cerr << "Create named mutex: " << fullName_ << std::endl;
  const std::string folder = UserRuntimeFolder();
  if (folder.empty()) {
    std::cerr << "Failed to create named mutex: " << fullName_ << ": no private runtime folder" << std::endl;
    return;
  }
  const std::string path = folder + "/" + fullName_ + ".lock";
  // Asked before open, because O_CREAT succeeds either way; the answer only picks the message
  // printed below.
  const bool existed = access(path.c_str(), F_OK) == 0;
  // O_CLOEXEC keeps the descriptor from programs started with exec, which would otherwise share
  // the lock and keep it held. O_NOFOLLOW makes open fail when the last part of the path is a
  // symbolic link.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    std::cerr << "Failed to create named mutex: " << fullName_ << ": " << SystemErrorText(errno) << std::endl;
  } else if (existed) {
    std::cerr << "Named mutex: " << fullName_ << " already exists, OK" << std::endl;
  } else {
    std::cerr << "Named mutex: " << fullName_ << " created" << std::endl;
  }
}

// Closing the last descriptor of the open file also drops its flock, so a lock still held ends
// here; the file stays on disk.
NamedMutex::~NamedMutex() {
  int closed = 0;
  if (fd_ >= 0) closed = ::close(fd_) == 0 ? 1 : 0;
  std::cerr << "Close named mutex: " << fullName_ << ": " << closed << std::endl;
}

bool NamedMutex::Wait(double seconds) {
  if (fd_ < 0) {
    std::cerr << "Failed to wait for named mutex: " << fullName_ << ": " << SystemErrorText(EBADF) << std::endl;
    return false;
  }
  // Fractions of a millisecond are cut: 0.25 gives 250, 0.0004 gives 0. A negative time gives 0
  // here but is passed on as -1 ms.
  const auto millis = static_cast<uint32_t>(seconds < 0 ? 0 : seconds * 1000.0);
  const int err = LockExclusively(fd_, seconds < 0 ? std::chrono::milliseconds(-1) : std::chrono::milliseconds(millis));
  if (err == ETIMEDOUT) {
    std::cerr << "Failed to wait for named mutex: " << fullName_ << ": timeout after " << millis << " ms" << std::endl;
    return false;
  }
  if (err != 0) {
    std::cerr << "Failed to wait for named mutex: " << fullName_ << ": " << SystemErrorText(err) << std::endl;
    return false;
  }
  owned_ = true;
  std::cout << "Named mutex " << fullName_ << " acquired" << std::endl;
  return true;
}

bool NamedMutex::Release() {
  std::cout << "Release named mutex: " << fullName_ << std::endl;
  // owned_ is tested first because flock reports success when it unlocks a file that holds no
  // lock, which would hide a Release without a Wait.
  if (fd_ < 0 || !owned_ || flock(fd_, LOCK_UN) != 0) {
    std::cerr << "Failed to release named mutex: " << fullName_ << ": "
              << SystemErrorText(fd_ < 0 ? EBADF : owned_ ? errno : EPERM) << std::endl;
    return false;
  }
  owned_ = false;
  std::cout << "Named mutex: " << fullName_ << " released" << std::endl;
  return true;
}

}  // namespace platform

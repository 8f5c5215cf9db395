/*
 * Collects small writes in a buffer, sends large ones straight to a temporary file, and gives that
 * file its final name in Commit. The first error sticks in error_ and turns later writes into
 * no-ops, so callers may write on and test only the result of Commit.
 */
#include "core/mat_file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace core::mat_detail {
namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

// The process id separates processes and the counter separates outputs within one: "a.mat" in
// process 41 first gives "a.mat.~41-0.tmp".
std::string TemporaryPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

MatFileOutput::MatFileOutput(const std::string& path) : path_(path), temporaryPath_(TemporaryPathFor(path)) {
  fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
  buffer_.reserve(kBufferSize);
}

MatFileOutput::~MatFileOutput() {
  if (fd_ >= 0) {  // never committed
    ::close(fd_);
    ::unlink(temporaryPath_.c_str());
  }
}

void MatFileOutput::Fail(int error) {
  if (error_ == 0) error_ = error;
}

void MatFileOutput::WriteAll(const char* data, uint64_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t done = ::write(fd_, data, size < (uint64_t{1} << 30) ? size : (uint64_t{1} << 30));
    if (done < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return;
    }
    if (done == 0) {
      error_ = EIO;
      return;
    }
    data += done;
    size -= static_cast<uint64_t>(done);
  }
}

void MatFileOutput::Flush() {
  if (!buffer_.empty()) WriteAll(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void MatFileOutput::Write(const void* data, uint64_t size) {
  if (error_ != 0) return;
  if (size >= kBufferSize) {
    // Earlier buffered bytes must reach the file before this block, or the order would change.
    Flush();
    WriteAll(static_cast<const char*>(data), size);
    return;
  }
  if (buffer_.size() + size > kBufferSize) Flush();
  buffer_.append(static_cast<const char*>(data), size);
}

bool MatFileOutput::Commit() {
  if (error_ == 0) Flush();
  if (fd_ >= 0) {
    // close may report a delayed write error, so it comes before the rename; the -1 keeps the
    // destructor from closing again.
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
  }
  if (error_ == 0 && std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    ::unlink(temporaryPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace core::mat_detail

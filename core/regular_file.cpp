/*
 * Opens outside files without hanging on special ones and judges whether a size can fit in memory.
 * OpenRegularFile opens first and checks the type on the descriptor, so the check concerns the
 * very file that will be read.
 */
#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>

namespace core {

FileDescriptor::~FileDescriptor() {
  // A negative value owns nothing, so a failed open's -1 can be wrapped too.
  if (fd_ >= 0) ::close(fd_);
}


int OpenRegularFile(const std::string& path, OpenFailure* failure, uint64_t* size) {
  OpenFailure ignored;
  OpenFailure& why = failure ? *failure : ignored;
  why = OpenFailure::kNone;
  if (size) *size = 0;
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for one.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = errno == ENOENT || errno == ENOTDIR ? OpenFailure::kNotFound
          : errno == ENXIO                     ? OpenFailure::kNotRegularFile  // a socket
                                               : OpenFailure::kCannotOpen;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // close may overwrite errno, so the fstat error is kept and restored for the caller.
    const int error = errno;
    ::close(fd);
    why = OpenFailure::kCannotOpen;
    errno = error;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    why = OpenFailure::kNotRegularFile;
    errno = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
    return -1;
  }
  // Non-blocking mode was needed just for the open; later reads should block.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

bool FitsInMemory(uint64_t bytes) {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return true;  // unknown: let the allocation decide
  const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  const uint64_t total = (static_cast<uint64_t>(info.totalram) + info.totalswap) * unit;
  return bytes <= total;
}

}  // namespace core

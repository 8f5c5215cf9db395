#pragma once
// Reads exactly count bytes from a file descriptor, retrying short and interrupted reads.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace core {

inline bool ReadExactly(int fd, uint8_t* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace core

#include "platform/debug_output.h"

#include <unistd.h>

namespace platform {

void WriteDebugOutput(std::string_view text) {
  // One write per line keeps lines of several threads apart.
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace platform

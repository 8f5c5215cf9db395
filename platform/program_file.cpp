/*
 * Finds the running executable through /proc/self/exe and pads the built-in version text to four
 * fields.
 */
#include "platform/program_file.h"

#include <unistd.h>

#include <vector>

#ifndef SG_VERSION_TEXT
#define SG_VERSION_TEXT "0.0.0"
#endif

namespace platform {

std::string ProgramFilePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and is read again at twice the size.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramVersion() {
  // Four fields, as a product version always has them.
  std::string version = SG_VERSION_TEXT;
  int dots = 0;
  for (char c : version) dots += c == '.';
  // "1.2.3" has two dots and gains one ".0"; a text with three or more dots stays as it is.
  for (; dots < 3; ++dots) version += ".0";
  return version;
}

}  // namespace platform

#include "core/data_file_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/utilities.h"

namespace core {
namespace {

// A physical line is taken in pieces of at most this many bytes (the line end included).
constexpr size_t kMaxLinePiece = 1999;

bool IsTrimmedSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void SplitDataLines(std::string_view bytes, std::vector<std::string_view>& lines) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  size_t pos = 0;
  while (pos < size) {
    const size_t limit = size - pos < kMaxLinePiece ? size : pos + kMaxLinePiece;
    const void* newline = std::memchr(data + pos, '\n', limit - pos);
    const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) + 1 : limit;
    size_t first = pos;
    size_t last = end;
    while (first < last && IsTrimmedSpace(data[first])) ++first;
    while (last > first && IsTrimmedSpace(data[last - 1])) --last;
    if (last > first) lines.emplace_back(data + first, last - first);
    pos = end;
  }
}

bool ReadDataFileText(const std::wstring& path, DataFileText& text) {
  text.bytes.clear();
  text.lines.clear();
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  size_t capacity = 1 << 16;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) capacity = static_cast<size_t>(info.st_size) + 1;
  // Reads to the end of the file, so that bytes appended while reading are taken in too and the
  // byte count is exactly what was consumed.
  std::string bytes(capacity, '\0');
  size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    used += static_cast<size_t>(got);
  }
  ::close(fd);
  if (!ok) return false;
  bytes.resize(used);
  text.bytes = std::move(bytes);
  SplitDataLines(text.bytes, text.lines);
  return true;
}

}  // namespace core

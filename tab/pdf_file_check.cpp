#include "tab/pdf_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/regular_file.h"
#include "core/utilities.h"

namespace tab {
namespace {

// The trailer and the end marker fit in this many last bytes.
constexpr off_t kTailBytes = 1024;

// Up to size bytes from offset; fewer on a failure or at the end of the file.
std::string ReadAt(int fd, off_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// The text without the line ends and blanks at its end.
std::string TrimmedEnd(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

std::string IncompletePdfReason(const std::string& path) {
  const core::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return "it cannot be read back: " + core::ErrorText(errno);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return "it cannot be read back: " + core::ErrorText(errno);
  if (st.st_size == 0) return "it is empty";
  if (ReadAt(file.get(), 0, 5) != "%PDF-") return "it does not begin as a PDF file";

  const off_t tailStart = st.st_size > kTailBytes ? st.st_size - kTailBytes : 0;
  const std::string tail = TrimmedEnd(ReadAt(file.get(), tailStart, static_cast<size_t>(st.st_size - tailStart)));
  if (tail.size() < 5 || tail.compare(tail.size() - 5, 5, "%%EOF") != 0) return "it has no end-of-file marker";
  const size_t keyword = tail.rfind("startxref");
  if (keyword == std::string::npos) return "it has no trailer";
  size_t at = keyword + std::strlen("startxref");
  while (at < tail.size() && std::isspace(static_cast<unsigned char>(tail[at]))) ++at;
  long long offset = -1;
  const auto [end, error] = std::from_chars(tail.data() + at, tail.data() + tail.size(), offset);
  if (error != std::errc() || end == tail.data() + at || offset < 0 || offset >= st.st_size)
    return "its trailer names no position in the file";
  // A piece lost before the table moves it away from where the trailer says it is.
  const std::string table = ReadAt(file.get(), static_cast<off_t>(offset), 32);
  if (table.compare(0, 4, "xref") == 0) return {};
  // A cross-reference stream: "<number> <generation> obj".
  size_t i = 0;
  const auto digits = [&] {
    const size_t start = i;
    while (i < table.size() && std::isdigit(static_cast<unsigned char>(table[i]))) ++i;
    return i > start;
  };
  if (digits() && i < table.size() && table[i++] == ' ' && digits() && table.compare(i, 4, " obj") == 0) return {};
  return "its cross-reference table is not where its trailer says";
}

}  // namespace tab

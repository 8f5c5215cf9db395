#include "core/data_file_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace core {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsTrimmedSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts data[pos, size) into lines at "\n" and hands each to sink. A line without its "\n" may
// still continue and is left unless atEnd. Returns where the unused rest begins.
template <class Sink>
size_t SplitLines(const char* data, size_t pos, size_t size, bool atEnd, Sink&& sink) {
  while (pos < size) {
    const void* newline = std::memchr(data + pos, '\n', size - pos);
    size_t end = size;
    if (newline) {
      end = static_cast<size_t>(static_cast<const char*>(newline) - data) + 1;
    } else if (!atEnd) {
      return pos;  // the rest of this line is still to come
    }
    size_t first = pos;
    size_t last = end;
    while (first < last && IsTrimmedSpace(data[first])) ++first;
    while (last > first && IsTrimmedSpace(data[last - 1])) --last;
    if (last > first) sink(std::string_view(data + first, last - first));
    pos = end;
  }
  return pos;
}

}  // namespace

void SplitDataLines(std::string_view bytes, std::vector<std::string_view>& lines, bool atFileStart) {
  if (atFileStart && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  SplitLines(bytes.data(), 0, bytes.size(), true, [&](std::string_view line) { lines.push_back(line); });
}

DataLineReader::DataLineReader(int fd, uint64_t limit, size_t chunkBytes)
    : fd_(fd),
      limit_(limit),
      // The first read must see a whole byte-order mark.
      buffer_(new char[std::max(chunkBytes, kByteOrderMark.size())]),
      capacity_(std::max(chunkBytes, kByteOrderMark.size())) {}

bool DataLineReader::Fill() {
  // Keeps the unfinished line and reads behind it until the buffer is full or the file ends.
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  if (end_ == capacity_) {
    // One line fills the whole buffer: lines are taken whole, so the buffer grows for it (doubling,
    // but never beyond what is left to read).
    const uint64_t left = limit_ - consumed_;
    const size_t grown = left < capacity_ ? capacity_ + static_cast<size_t>(left) : capacity_ * 2;
    std::unique_ptr<char[]> larger(new (std::nothrow) char[grown]);
    if (!larger) {
      failed_ = true;
      return false;
    }
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ = grown;
  }
  const bool first = consumed_ == 0;
  while (end_ < capacity_ && consumed_ < limit_) {
    const uint64_t want = std::min<uint64_t>(capacity_ - end_, limit_ - consumed_);
    const ssize_t got = ::read(fd_, buffer_.get() + end_, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed_ = true;
      return false;
    }
    if (got == 0) break;
    end_ += static_cast<size_t>(got);
    consumed_ += static_cast<uint64_t>(got);
  }
  atEnd_ = end_ < capacity_ || consumed_ == limit_;
  if (first && std::string_view(buffer_.get(), end_).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    begin_ = kByteOrderMark.size();
  }
  return true;
}

bool DataLineReader::Next(std::vector<std::string_view>& lines) {
  lines.clear();
  while (lines.empty()) {
    if (begin_ == end_ && atEnd_) return false;
    if (!atEnd_ && !Fill()) return false;
    begin_ = SplitLines(buffer_.get(), begin_, end_, atEnd_, [&](std::string_view line) { lines.push_back(line); });
    if (atEnd_) begin_ = end_;
  }
  return true;
}

bool DataLineReader::CountRest(size_t& lineCount, std::vector<std::string>& firstLines, size_t keep) {
  const auto count = [&](std::string_view line) {
    if (firstLines.size() < keep) firstLines.emplace_back(line);
    ++lineCount;
  };
  while (!(begin_ == end_ && atEnd_)) {
    if (!atEnd_ && !Fill()) return false;
    begin_ = SplitLines(buffer_.get(), begin_, end_, atEnd_, count);
    if (atEnd_) begin_ = end_;
  }
  return true;
}

}  // namespace core

#include "tab/live_update_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/data_file_lines.h"
#include "core/regular_file.h"
#include "core/data_file_rows.h"
#include "core/data_file_utf16.h"
#include "core/log.h"
#include "core/utilities.h"

namespace tab {
namespace {

// Non-blocking, so that a FIFO or device put in the file's place cannot hold the worker in open().
int OpenForStep(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

UpdateChunk LostChunk(FollowLost why, int64_t position) {
  UpdateChunk chunk;
  chunk.kind = UpdateChunk::Kind::Lost;
  chunk.lost = why;
  chunk.endPosition = position;
  return chunk;
}

// The last bytes before the new position, after taken was taken in.
void AdvanceFingerprint(std::string& fingerprint, std::string_view taken) {
  const size_t keep = LiveUpdateReader::kFingerprintBytes;
  if (taken.size() >= keep) {
    fingerprint.assign(taken.substr(taken.size() - keep));
    return;
  }
  fingerprint.append(taken);
  if (fingerprint.size() > keep) fingerprint.erase(0, fingerprint.size() - keep);
}

// Each line's cells into the chunk's series (and x with an index column).
void ConvertLines(const FollowedFile& file, const std::vector<std::string_view>& lines, UpdateChunk& chunk) {
  const bool indexed = file.indexColumn >= 1;
  const size_t indexAt = indexed ? static_cast<size_t>(file.indexColumn - 1) : 0;
  const size_t fileColumns = file.seriesCount + (indexed ? 1 : 0);
  chunk.series.resize(file.seriesCount);
  for (auto& s : chunk.series) s.reserve(lines.size());
  if (indexed) chunk.x.reserve(lines.size());
  std::vector<double> values(fileColumns);
  std::vector<uint8_t> present(fileColumns, 1);
  for (const std::string_view line : lines) {
    size_t cells = fileColumns;
    if (file.format == FollowFormat::Csv) {
      core::ConvertCsvRow(line, values, present);
    } else {
      cells = core::ConvertTextRow(line, values);
    }
    if (indexed) {
      // A line without its x, or with an x that is no number, cannot be placed.
      if (cells <= indexAt || !present[indexAt] || !std::isfinite(values[indexAt])) continue;
      chunk.x.push_back(values[indexAt]);
    }
    size_t s = 0;
    for (size_t k = 0; k < cells; ++k) {
      if (indexed && k == indexAt) continue;
      chunk.series[s++].push_back(values[k]);
    }
  }
}

}  // namespace

LiveUpdateReader::LiveUpdateReader(FollowedFile file, PreadFunction pread)
    : file_(std::move(file)), nativePath_(core::NativePath(file_.path)), pread_(std::move(pread)) {
  if (!pread_) pread_ = [](int fd, void* buffer, size_t count, off_t offset) { return ::pread(fd, buffer, count, offset); };
  const core::FileDescriptor fd(OpenForStep(nativePath_));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  identityKnown_ = true;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  RememberFingerprint(fd.get());
  if (file_.format != FollowFormat::Binary) order_ = core::Utf16ByteOrderMark(fd.get());
}

bool LiveUpdateReader::ReadAt(int fd, int64_t offset, size_t count, std::string& bytes, size_t& got) {
  const size_t start = bytes.size();
  bytes.resize(start + count);
  got = 0;
  errno = 0;
  while (got < count) {
    const ssize_t n = pread_(fd, bytes.data() + start + got, count - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(start + got);
  return got == count;
}

void LiveUpdateReader::RememberFingerprint(int fd) {
  const size_t length = static_cast<size_t>(std::min<int64_t>(file_.position, kFingerprintBytes));
  fingerprint_.clear();
  size_t got = 0;
  ReadAt(fd, file_.position - static_cast<int64_t>(length), length, fingerprint_, got);
}

UpdateChunk LiveUpdateReader::ReadStep() {
  const core::FileDescriptor fd(OpenForStep(nativePath_));
  if (fd.get() < 0) return LostChunk(FollowLost::Gone, file_.position);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return LostChunk(FollowLost::Gone, file_.position);
  if (!S_ISREG(info.st_mode)) return LostChunk(FollowLost::Replaced, file_.position);
  const int64_t size = info.st_size;
  if (!identityKnown_) {
    identityKnown_ = true;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    RememberFingerprint(fd.get());
    if (file_.format != FollowFormat::Binary) order_ = core::Utf16ByteOrderMark(fd.get());
  }
  if (info.st_dev != device_ || info.st_ino != inode_) return LostChunk(FollowLost::Replaced, file_.position);
  if (file_.awaitingLoad) return CheckLoadable(fd.get(), size);
  if (size < file_.position) return LostChunk(FollowLost::Shortened, file_.position);
  if (file_.format != FollowFormat::Binary) {
    // A byte-order mark that came or went: the file was rewritten from its start (which the
    // fingerprint of the last bytes does not see in a longer file). Before anything was taken in, a
    // mark is simply the file's first content.
    const core::Utf16Order order = core::Utf16ByteOrderMark(fd.get());
    if (order != order_) {
      if (file_.position > 0) return LostChunk(FollowLost::Replaced, file_.position);
      order_ = order;
    }
  }
  // Rewritten in place at the same or a larger size: the bytes already taken in changed.
  std::string before;
  size_t got = 0;
  const size_t length = fingerprint_.size();
  if (!ReadAt(fd.get(), file_.position - static_cast<int64_t>(length), length, before, got) || before != fingerprint_) {
    return LostChunk(FollowLost::Replaced, file_.position);
  }
  if (size == file_.position) {
    UpdateChunk nothing;
    nothing.endPosition = file_.position;
    return nothing;
  }
  return file_.format == FollowFormat::Binary ? ReadDoubles(fd.get(), size) : ReadLines(fd.get(), size);
}

// Reads from the position on until bytes holds at least one whole line: up to kStepBytes of whole
// lines, a longer single line on until its end. Returns the length of the whole lines (0 for none).
size_t LiveUpdateReader::ReadWholeLines(int fd, int64_t size, std::string& bytes) {
  const bool utf16 = order_ != core::Utf16Order::kNone;
  size_t whole = 0;
  int64_t offset = file_.position;
  while (whole == 0 && offset < size) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size - offset, static_cast<int64_t>(kStepBytes)));
    size_t got = 0;
    // A UTF-16 search starts at a code unit, taking up again a half unit left by the last read.
    const size_t searchFrom = utf16 ? bytes.size() & ~size_t{1} : bytes.size();
    ReadAt(fd, offset, want, bytes, got);
    if (got == 0) break;
    offset += static_cast<int64_t>(got);
    const std::string_view fresh = std::string_view(bytes).substr(searchFrom);
    const size_t found = utf16 ? core::Utf16WholeLinesLength(fresh, order_) : core::WholeLinesLength(fresh);
    if (found > 0) whole = searchFrom + found;
  }
  return whole;
}

UpdateChunk LiveUpdateReader::ReadLines(int fd, int64_t size) {
  UpdateChunk chunk;
  chunk.endPosition = file_.position;
  std::string bytes;
  const size_t whole = ReadWholeLines(fd, size, bytes);
  if (whole == 0) return chunk;

  const std::string_view taken(bytes.data(), whole);
  std::vector<std::string_view> lines;
  std::string text;  // the UTF-8 form of UTF-16 lines
  if (order_ == core::Utf16Order::kNone) {
    core::SplitDataLines(taken, lines, file_.position == 0);
  } else {
    // Decoded once (without the mark when it is among the bytes) and then read as any text.
    const size_t mark = file_.position == 0 ? 2 : 0;
    core::AppendUtf16AsUtf8(taken.substr(mark), order_, text);
    core::SplitDataLines(text, lines, false);
  }
  ConvertLines(file_, lines, chunk);
  chunk.kind = UpdateChunk::Kind::Data;
  file_.position += static_cast<int64_t>(whole);
  chunk.endPosition = file_.position;
  // The new fingerprint: the last bytes before the new position.
  AdvanceFingerprint(fingerprint_, taken);
  return chunk;
}

UpdateChunk LiveUpdateReader::ReadDoubles(int fd, int64_t size) {
  UpdateChunk chunk;
  chunk.endPosition = file_.position;
  if (file_.seriesCount == 0) return chunk;  // nothing to grow
  const int64_t count = std::min<int64_t>((size - file_.position) / 8, static_cast<int64_t>(kStepBytes / 8));
  if (count == 0) return chunk;
  const size_t wanted = static_cast<size_t>(count) * 8;
  std::string bytes;
  size_t got = 0;
  if (!ReadAt(fd, file_.position, wanted, bytes, got)) {
    const int error = errno;
    // The position stays, so the next step tries again from the same place.
    if (!readWarned_) {
      std::ostringstream text;
      text << "Failed to read " << wanted << " B from file \"" << nativePath_ << "\" starting at " << file_.position
           << ": read " << got << " B: " << core::ErrorText(error) << "\n";
      chunk.warning = text.str();
      readWarned_ = true;
    }
    return chunk;
  }
  readWarned_ = false;
  chunk.series.resize(file_.seriesCount);
  std::vector<double>& first = chunk.series.front();
  first.resize(static_cast<size_t>(count));
  std::memcpy(first.data(), bytes.data(), wanted);  // little-endian doubles, as the import reads them
  chunk.kind = UpdateChunk::Kind::Data;
  file_.position += static_cast<int64_t>(wanted);
  chunk.endPosition = file_.position;
  AdvanceFingerprint(fingerprint_, std::string_view(bytes).substr(0, wanted));
  return chunk;
}

UpdateChunk LiveUpdateReader::CheckLoadable(int fd, int64_t size) {
  UpdateChunk chunk;
  if (size == lastWatchedSize_) return chunk;
  lastWatchedSize_ = size;
  bool ready = false;
  if (file_.format == FollowFormat::Binary) {
    ready = size >= 8;
  } else if (size > static_cast<int64_t>(kStepBytes)) {
    ready = true;  // the load itself decides
  } else {
    std::string bytes;
    size_t got = 0;
    ReadAt(fd, 0, static_cast<size_t>(size), bytes, got);
    std::vector<std::string_view> lines;
    const core::Utf16Order order = core::Utf16ByteOrderMark(fd);
    std::string text;
    if (order == core::Utf16Order::kNone) {
      core::SplitDataLines(std::string_view(bytes).substr(0, core::WholeLinesLength(bytes)), lines);
    } else {
      // As the load will read it: the whole lines decoded, without the mark.
      const size_t whole = core::Utf16WholeLinesLength(bytes, order);
      if (whole > 2) core::AppendUtf16AsUtf8(std::string_view(bytes).substr(2, whole - 2), order, text);
      core::SplitDataLines(text, lines, false);
    }
    ready = core::HoldsEnoughDataLines(lines, file_.format == FollowFormat::Csv);
  }
  if (ready) chunk.kind = UpdateChunk::Kind::LoadReady;
  return chunk;
}

}  // namespace tab

/*
 * Read checks a request against the remaining bytes, splits it into pieces and has ReadWhole
 * repeat the virtual ReadAt until each piece is full. ReadAt takes its bytes from memory or from a
 * file descriptor. Read advances the position only after the whole request succeeded.
 */
#include "core/mat_file_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/regular_file.h"

namespace core::mat_detail {

// May run on several threads at once, so it takes an absolute offset and reports through error,
// leaving position_ and lastError_ to Read.
bool MatCursor::ReadWhole(uint64_t offset, unsigned char* out, uint64_t n, int& error) {
  uint64_t done = 0;
  while (done < n) {
    const int64_t got = ReadAt(offset + done, out + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      return false;
    }
    done += static_cast<uint64_t>(got);
  }
  return true;
}

bool MatCursor::Read(void* destination, uint64_t n) {
  lastError_ = 0;
  if (n > remaining()) return false;
  auto* out = static_cast<unsigned char*>(destination);
  // A large block (a column of millions of samples) is copied out of the system's cache on
  // several threads: one thread's copy is most of what reading a cached file costs.
  constexpr uint64_t kPiece = uint64_t{8} << 20;
  // Rounds up: 20 MiB gives 3 pieces, the last of 4 MiB, read on one thread since they are fewer
  // than 4; n = 0 gives none and succeeds.
  const auto pieces = static_cast<int64_t>((n + kPiece - 1) / kPiece);
  bool ok = true;
  int error = 0;
#pragma omp parallel for schedule(dynamic) if (pieces >= 4)
  for (int64_t i = 0; i < pieces; ++i) {
    const uint64_t at = static_cast<uint64_t>(i) * kPiece;
    int pieceError = 0;
    if (!ReadWhole(position_ + at, out + at, n - at < kPiece ? n - at : kPiece, pieceError)) {
#pragma omp critical(mat_cursor_read)
      {
        if (ok) error = pieceError;
        ok = false;
      }
    }
  }
  if (!ok) {
    lastError_ = error;
    return false;
  }
  position_ += n;
  return true;
}

bool MatCursor::Seek(uint64_t position) {
  if (position > size_) {
    position_ = size_;
    return false;
  }
  position_ = position;
  return true;
}

int64_t MemoryCursor::ReadAt(uint64_t offset, void* destination, uint64_t n) {
  if (offset >= bytes_.size()) return 0;
  const uint64_t count = n < bytes_.size() - offset ? n : bytes_.size() - offset;
  std::memcpy(destination, bytes_.data() + offset, count);
  return static_cast<int64_t>(count);
}

FileCursor FileCursor::Open(const std::string& path) {
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, nullptr, &size);
  if (fd < 0) return FileCursor(-1, 0, errno);
  return FileCursor(fd, size, 0);
}

FileCursor::FileCursor(FileCursor&& other) noexcept
    : MatCursor(other.size()), fd_(other.fd_), openError_(other.openError_) {
  // Leaves one owner, so that the descriptor is closed once. The new cursor starts at position 0.
  other.fd_ = -1;
}

FileCursor::~FileCursor() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t FileCursor::ReadAt(uint64_t offset, void* destination, uint64_t n) {
  // Large reads go in pieces that pread accepts whole.
  constexpr uint64_t kMaxPiece = uint64_t{1} << 30;
  // pread carries its own offset, so parallel pieces share no file position; a short count is
  // taken up by ReadWhole.
  return ::pread(fd_, destination, n < kMaxPiece ? n : kMaxPiece, static_cast<off_t>(offset));
}

}  // namespace core::mat_detail

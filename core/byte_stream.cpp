/*
 * Bounds are checked in two layers: a source fails when its own bytes run out, and FrameReader
 * refuses any request beyond its frame before touching the source.
 */
#include "core/byte_stream.h"

#include <cstring>

namespace core {

bool MemoryByteSource::Read(void* out, uint64_t size) {
  // position_ never passes size_, so this subtraction cannot wrap, while position_ + size could.
  if (size > size_ - position_) return false;
  if (size > 0) std::memcpy(out, data_ + position_, size);
  position_ += size;
  return true;
}

bool MemoryByteSource::Skip(uint64_t size) {
  if (size > size_ - position_) return false;
  position_ += size;
  return true;
}

bool FileByteSource::Read(void* out, uint64_t size) {
  return size == 0 || std::fread(out, 1, size, file_) == size;
}

bool FileByteSource::Skip(uint64_t size) {
  char scratch[4096];
  while (size > 0) {
    const size_t piece = size < sizeof scratch ? static_cast<size_t>(size) : sizeof scratch;
    // Reading instead of seeking makes a skip past the file's end fail.
    if (std::fread(scratch, 1, piece, file_) != piece) return false;
    size -= piece;
  }
  return true;
}

bool FrameReader::Read(void* out, uint64_t size) {
  if (size > left_) return false;
  if (!source_.Read(out, size)) {
    // The source's position is now uncertain, so later non-empty reads must fail too.
    left_ = 0;
    return false;
  }
  left_ -= size;
  return true;
}

bool FrameReader::ReadText(std::string& bytes) {
  int32_t length = 0;
  if (!ReadInt32(length) || length < 0 || static_cast<uint64_t>(length) > left_) return false;
  bytes.resize(static_cast<size_t>(length));
  return Read(bytes.data(), bytes.size());
}

// Only the budget moves: with 100 left, taking 30 leaves 70, and the sub-frame's 30 bytes must be
// consumed from the source before this frame reads on.
bool FrameReader::TakeFrame(uint64_t length, uint64_t& frameLength) {
  if (length > left_) return false;
  left_ -= length;
  frameLength = length;
  return true;
}

bool FrameReader::SkipRest() {
  const uint64_t rest = left_;
  left_ = 0;
  return source_.Skip(rest);
}

}  // namespace core

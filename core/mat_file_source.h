#pragma once
// Bounded reading for the MAT readers: every read is checked against the bytes that remain, so
// that a size taken from a damaged or hostile file never allocates or reads beyond the file.
#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace core::mat_detail {

// Values are copied between the file and memory as they are.
static_assert(std::endian::native == std::endian::little, "MAT files are read and written little-endian");

class MatCursor {
 public:
  virtual ~MatCursor() = default;

  uint64_t size() const { return size_; }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return size_ - position_; }

  // Reads exactly n bytes, or nothing and false (then lastError() holds the system's error number,
  // 0 when the file simply has fewer bytes left).
  bool Read(void* destination, uint64_t n);
  // Moves to an absolute position; a position past the end moves to the end and gives false.
  bool Seek(uint64_t position);
  int lastError() const { return lastError_; }

 protected:
  explicit MatCursor(uint64_t size) : size_(size) {}
  // Reads up to n bytes at offset; the number read, or -1 with errno set.
  virtual int64_t ReadAt(uint64_t offset, void* destination, uint64_t n) = 0;

 private:
  // Exactly n bytes at offset, or false with the system's error number (0: the file ended).
  bool ReadWhole(uint64_t offset, unsigned char* out, uint64_t n, int& error);

  uint64_t size_ = 0;
  uint64_t position_ = 0;
  int lastError_ = 0;
};

class MemoryCursor final : public MatCursor {
 public:
  explicit MemoryCursor(std::span<const unsigned char> bytes) : MatCursor(bytes.size()), bytes_(bytes) {}

 protected:
  int64_t ReadAt(uint64_t offset, void* destination, uint64_t n) override;

 private:
  std::span<const unsigned char> bytes_;
};

// A file opened read-only; its size is taken once at opening.
class FileCursor final : public MatCursor {
 public:
  // isOpen() is false when the file does not open; openError() tells why.
  static FileCursor Open(const std::string& path);
  FileCursor(FileCursor&& other) noexcept;
  FileCursor(const FileCursor&) = delete;
  FileCursor& operator=(const FileCursor&) = delete;
  FileCursor& operator=(FileCursor&&) = delete;
  ~FileCursor() override;

  bool isOpen() const { return fd_ >= 0; }
  int openError() const { return openError_; }

 protected:
  int64_t ReadAt(uint64_t offset, void* destination, uint64_t n) override;

 private:
  FileCursor(int fd, uint64_t size, int openError) : MatCursor(size), fd_(fd), openError_(openError) {}
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace core::mat_detail

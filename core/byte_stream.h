#pragma once
// Streams of little-endian bytes for records that may be far larger than what should be held in
// memory twice: a sink that takes bytes in order (a growing vector, a file writer), and a reader
// that takes bytes from a source only within a frame of known length, so that a damaged length or
// count is caught against the bytes that are really there before anything is allocated.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace core {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const void* data, uint64_t size) = 0;
  void WriteInt32(int32_t value) { Write(&value, sizeof value); }
  void WriteDouble(double value) { Write(&value, sizeof value); }
  // An int32 byte count and the bytes.
  void WriteText(const std::string& bytes) {
    WriteInt32(static_cast<int32_t>(bytes.size()));
    Write(bytes.data(), bytes.size());
  }
};

class VectorByteSink final : public ByteSink {
 public:
  void Write(const void* data, uint64_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  std::vector<uint8_t> bytes;
};

// Where a reader's bytes come from; Read fills exactly size bytes or fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual bool Read(void* out, uint64_t size) = 0;
  virtual bool Skip(uint64_t size) = 0;
};

class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  bool Read(void* out, uint64_t size) override;
  bool Skip(uint64_t size) override;

 private:
  const uint8_t* data_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// Reads an open file from its current position; large reads go straight into the caller's memory.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(std::FILE* file) : file_(file) {}
  bool Read(void* out, uint64_t size) override;
  bool Skip(uint64_t size) override;

 private:
  std::FILE* file_;
};

// A frame of a source: at most Left() bytes may still be taken. Every read checks against that
// first, so no read runs past the frame however the bytes inside it are damaged.
class FrameReader {
 public:
  FrameReader(ByteSource& source, uint64_t length) : source_(source), left_(length) {}
  uint64_t Left() const { return left_; }
  bool Read(void* out, uint64_t size);
  bool ReadInt32(int32_t& value) { return Read(&value, sizeof value); }
  bool ReadDouble(double& value) { return Read(&value, sizeof value); }
  // An int32 byte count (not negative, within the frame) and the bytes.
  bool ReadText(std::string& bytes);
  // A sub-frame of length bytes taken from this one; false when they are not all there.
  bool TakeFrame(uint64_t length, uint64_t& frameLength);
  // Drops the bytes left in this frame.
  bool SkipRest();
  // The source, for a sub-frame taken with TakeFrame.
  ByteSource& Source() { return source_; }

 private:
  ByteSource& source_;
  uint64_t left_;
};

}  // namespace core

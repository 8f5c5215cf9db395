#pragma once
// The stream buffers behind a thread's logger. None has a put area, so each character arrives
// singly; the line outputs act when a line feed arrives. "§" in a line becomes a line break only
// when the line is emitted.
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace core::logdetail {

// Replaces "§" (U+00A7) in a UTF-8 (or Windows-1252) line by a bare line feed, returning UTF-8.
std::string ApplyLineBreaks(const std::string& line);

class NullStreamBuf final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Passes each character to the first stream's buffer, then to the second's when present.
class TeeStreamBuf final : public std::streambuf {
 public:
  TeeStreamBuf(std::streambuf* first, std::streambuf* second) : first_(first), second_(second) {}
  void SetSecond(std::streambuf* second) { second_ = second; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  std::streambuf* first_;
  std::streambuf* second_;
};

// Base of the three line outputs: collects a line and hands it over at the line feed.
class LineStreamBuf : public std::streambuf {
 protected:
  int_type overflow(int_type c) override;
  virtual void EmitLine(const std::string& line) = 0;

 private:
  std::string line_;
};

// Shows each line in a message box unless the user has silenced its key.
class MBoxStreamBuf final : public LineStreamBuf {
 public:
  void SetKeyAndLevel(const std::string& key, int level) {
    key_ = key;
    level_ = level;
  }

 protected:
  void EmitLine(const std::string& line) override;

 private:
  std::string key_;
  int level_ = 0;
};

class OutputDebugStreamBuf final : public LineStreamBuf {
 protected:
  void EmitLine(const std::string& line) override;
};

// Appends each line to the log file with CR LF in one write; lines of level 0 and below are
// flushed to disk at once.
class OutputFileStreamBuf final : public LineStreamBuf {
 public:
  explicit OutputFileStreamBuf(const std::string& path);
  ~OutputFileStreamBuf() override;
  void SetLevel(int level) { level_ = level; }

 protected:
  void EmitLine(const std::string& line) override;

 private:
  int fd_ = -1;
  int level_ = 0;
};

}  // namespace core::logdetail

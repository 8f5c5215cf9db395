#pragma once
// Output of the MAT writers: a temporary file beside the target, renamed over it only when every
// byte was written, so that a failed write never leaves a half-written file under the target name.
#include <cstdint>
#include <string>
#include <string_view>

namespace core::mat_detail {

class MatFileOutput {
 public:
  explicit MatFileOutput(const std::string& path);
  ~MatFileOutput();  // removes the temporary file unless Commit succeeded
  MatFileOutput(const MatFileOutput&) = delete;
  MatFileOutput& operator=(const MatFileOutput&) = delete;

  void Write(const void* data, uint64_t size);
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  void Fail(int error);  // marks the output failed (nothing more is written)
  // Writes what is buffered, closes and renames; false when anything failed. error() tells why.
  bool Commit();
  int error() const { return error_; }

 private:
  void Flush();
  void WriteAll(const char* data, uint64_t size);

  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
  int error_ = 0;
  std::string buffer_;
};

}  // namespace core::mat_detail

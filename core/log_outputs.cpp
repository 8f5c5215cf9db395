#include "core/log_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "core/log.h"
#include "core/log_file.h"
#include "platform/debug_output.h"
#include "platform/message_sink.h"
#include "platform/text_codec.h"

namespace core::logdetail {

std::string ApplyLineBreaks(const std::string& line) {
  // Fast path: without the bytes of "§" in either code page there is nothing to replace.
  if (line.find('\xA7') == std::string::npos) return line;
  std::wstring text = platform::DecodeNarrowText(line);
  for (wchar_t& c : text)
    if (c == L'\u00A7') c = L'\n';
  return platform::EncodeNarrowText(text);
}

TeeStreamBuf::int_type TeeStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  first_->sputc(traits_type::to_char_type(c));
  if (second_) second_->sputc(traits_type::to_char_type(c));
  return c;
}

int TeeStreamBuf::sync() {
  const int a = first_->pubsync();
  const int b = second_ ? second_->pubsync() : 0;
  return a == 0 && b == 0 ? 0 : -1;
}

LineStreamBuf::int_type LineStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (ch == '\n') {
    std::string line;
    line.swap(line_);
    EmitLine(line);
  } else {
    line_.push_back(ch);
  }
  return c;
}

void MBoxStreamBuf::EmitLine(const std::string& line) {
  if (IsLogKeySuppressed(key_)) return;
  platform::LogMessage message;
  message.title = platform::DecodeNarrowText(LogApplicationName());
  const char* word = level_ == LOG_ERROR ? "Error: " : level_ == LOG_WARNING ? "Warning: " : "Note: ";
  message.icon = level_ == LOG_ERROR     ? platform::MessageIcon::Error
                 : level_ == LOG_WARNING ? platform::MessageIcon::Warning
                                         : platform::MessageIcon::Information;
  message.instruction = platform::DecodeNarrowText(word + key_);
  message.key = key_;
  message.content = platform::DecodeNarrowText(ApplyLineBreaks(line));
  // The suppression set is not locked while the box is shown.
  if (platform::CurrentMessageSink().ShowLogMessage(message)) SuppressLogKey(key_);
}

void OutputDebugStreamBuf::EmitLine(const std::string& line) {
  platform::WriteDebugOutput(ApplyLineBreaks(line + "\n"));
}

OutputFileStreamBuf::OutputFileStreamBuf(const std::string& path) {
  // Append-only on an existing file: every write lands whole at the end, so lines of several
  // threads and processes never mix.
  // Without waiting, and only into a regular file: a FIFO would block every thread that logs.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat info {};
  if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  }
  if (fd_ < 0) std::cerr << "Failed to CreateFile(" << path << ")" << std::endl;
}

OutputFileStreamBuf::~OutputFileStreamBuf() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFileStreamBuf::EmitLine(const std::string& line) {
  std::string bytes = line;
  if (bytes.empty() || bytes.back() != '\r') bytes.push_back('\r');
  bytes.push_back('\n');
  bytes = ApplyLineBreaks(bytes);
  if (fd_ < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
  if (level_ <= 0) ::fdatasync(fd_);
}

}  // namespace core::logdetail

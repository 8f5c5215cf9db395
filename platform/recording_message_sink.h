#pragma once
// A message sink for tests: records every message and answers the check box as told.
#include <mutex>
#include <set>
#include <vector>

#include "platform/message_sink.h"

namespace platform {

class RecordingMessageSink final : public MessageSink {
 public:
  bool ShowLogMessage(const LogMessage& message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    return tickFor_.count(message.instruction) > 0;
  }
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override {
    std::lock_guard lock(mutex_);
    plainErrors_.push_back({title, L"", text, MessageIcon::Error, {}});
  }
  // Ticks "Do not show this message again" for boxes with this instruction.
  void TickCheckBoxFor(const std::wstring& instruction) {
    std::lock_guard lock(mutex_);
    tickFor_.insert(instruction);
  }
  std::vector<LogMessage> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<LogMessage> PlainErrors() const {
    std::lock_guard lock(mutex_);
    return plainErrors_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    plainErrors_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogMessage> messages_;
  std::vector<LogMessage> plainErrors_;
  std::set<std::wstring> tickFor_;
};

}  // namespace platform

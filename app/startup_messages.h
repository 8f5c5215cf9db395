#pragma once
// Message boxes of the logging that come before the program can show a window: the missing
// settings folders, a bad TR_LOGLEVEL. Each goes to standard error at once, as it does without a
// display, and is kept; once the GUI exists, the kept ones are shown in message boxes.
#include <mutex>
#include <vector>

#include "platform/message_sink.h"

class StartupMessageSink final : public platform::MessageSink {
 public:
  // Standard error, and kept; the check box is not ticked here.
  bool ShowLogMessage(const platform::LogMessage& message) override;
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override;

  // Shows the kept messages through sink in the order they came, and forgets them. A message
  // whose key the user silenced in an earlier box is not shown.
  void ShowKept(platform::MessageSink& sink);
  size_t KeptCount() const;

  // Kept at most; start-up logs a handful, a long batch run must not grow without bound.
  static constexpr size_t kMaxKept = 50;

 private:
  struct Kept {
    bool plain = false;
    platform::LogMessage message;
  };
  mutable std::mutex m_mutex;
  std::vector<Kept> m_kept;
};

// The process's one start-up sink, installed by main before the logging starts.
StartupMessageSink& StartupMessages();

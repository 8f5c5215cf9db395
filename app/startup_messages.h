#pragma once
// Message boxes of the logging that come before the program can show a window: the missing
// settings folders, a bad TR_LOGLEVEL. Each goes to standard error at once, as it does without a
// display, and is kept; once the GUI exists, the kept ones are shown in message boxes (ShowKept).
#include "app/kept_message_sink.h"

class StartupMessageSink final : public KeptMessageSink {
 public:
  // Kept at most; start-up logs a handful, a long batch run must not grow without bound.
  static constexpr size_t kMaxKept = 50;

  StartupMessageSink() : KeptMessageSink(kMaxKept) {}
  // Standard error, and kept.
  bool ShowLogMessage(const platform::LogMessage& message) override;
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override;
};

// The process's one start-up sink, installed by main before the logging starts.
StartupMessageSink& StartupMessages();

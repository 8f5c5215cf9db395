/*
 * Sends each early message to standard error first and then to the base class, which keeps it for
 * later.
 */
#include "app/startup_messages.h"

bool StartupMessageSink::ShowLogMessage(const platform::LogMessage& message) {
  platform::StandardErrorMessageSink().ShowLogMessage(message);
  return KeptMessageSink::ShowLogMessage(message);
}

void StartupMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  platform::StandardErrorMessageSink().ShowPlainError(title, text);
  KeptMessageSink::ShowPlainError(title, text);
}

StartupMessageSink& StartupMessages() {
  // Constructed at the first call, so it is ready however early that comes.
  static StartupMessageSink sink;
  return sink;
}

#pragma once
// Where the log's message boxes and the clipboard go. The GUI installs its own sinks at start-up;
// without a GUI, messages go to standard error and the clipboard is absent.
#include <optional>
#include <string>

namespace platform {

enum class MessageIcon { Error, Warning, Information };

struct LogMessage {
  std::wstring title;
  std::wstring instruction;  // "Error: file:mkdir:failed"
  std::wstring content;      // line breaks already applied
  MessageIcon icon = MessageIcon::Information;
  std::string key;  // the diagnostic key, whose boxes the check box silences
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows a log message with the check box "Do not show this message again"; returns whether the
  // user ticked it.
  virtual bool ShowLogMessage(const LogMessage& message) = 0;
  // A plain error box without the check box (the log file's own set-up failures).
  virtual void ShowPlainError(const std::wstring& title, const std::wstring& text) = 0;
};

class ClipboardSink {
 public:
  virtual ~ClipboardSink() = default;
  // False when the clipboard could not be opened.
  virtual bool SetText(const std::wstring& text) = 0;
  // Empty when the clipboard holds no text or cannot be opened.
  virtual std::optional<std::wstring> GetText() = 0;
};

// Writes messages to standard error and never blocks.
class StandardErrorMessageSink final : public MessageSink {
 public:
  bool ShowLogMessage(const LogMessage& message) override;
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override;
};

// The current sinks; nullptr restores the standard-error sink and the absent clipboard.
// Set them on the start-up thread before other threads run.
MessageSink& CurrentMessageSink();
void SetMessageSink(MessageSink* sink);
ClipboardSink* CurrentClipboardSink();
void SetClipboardSink(ClipboardSink* sink);

}  // namespace platform

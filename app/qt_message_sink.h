#pragma once
// Message boxes and clipboard through Qt: on the GUI thread a QMessageBox with the check box
// "Do not show this message again"; from another thread the box is queued to the GUI thread and
// the logging thread waits for the answer.
#include <string>

#include "platform/message_sink.h"

class QtMessageSink final : public platform::MessageSink {
 public:
  bool ShowLogMessage(const platform::LogMessage& message) override;
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override;
};

// The box's main instruction, the logging's level word and key ("Warning: key"), with the level
// word in the program's language; the standard-error form of batch mode keeps the English word.
std::wstring LocalizedLogInstruction(const std::wstring& instruction);

// The engine's clipboard access, routed through the program's UI services (so tests can record it).
class QtClipboardSink final : public platform::ClipboardSink {
 public:
  bool SetText(const std::wstring& text) override;
  std::optional<std::wstring> GetText() override;
};

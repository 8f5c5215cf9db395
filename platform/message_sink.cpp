/*
 * Holds two process-wide atomic pointers, one to a message sink and one to a clipboard sink, both
 * null until a setter stores something. Message callers then get a static fallback that writes to
 * the debug output, while clipboard callers get the null itself and must check for it.
 */
#include "platform/message_sink.h"

#include <atomic>

#include "platform/debug_output.h"
#include "platform/text_codec.h"

namespace platform {
namespace {

StandardErrorMessageSink g_standardErrorSink;
std::atomic<MessageSink*> g_messageSink{nullptr};
std::atomic<ClipboardSink*> g_clipboardSink{nullptr};

}  // namespace

bool StandardErrorMessageSink::ShowLogMessage(const LogMessage& message) {
  WriteDebugOutput(EncodeNarrowText(message.instruction + L"\n" + message.content + L"\n"));
  return false;
}

void StandardErrorMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  WriteDebugOutput(EncodeNarrowText(title + L": " + text + L"\n"));
}

MessageSink& CurrentMessageSink() {
  MessageSink* sink = g_messageSink.load();
  return sink ? *sink : g_standardErrorSink;
}

// The pointer is stored as it is and never deleted here, so the sink must outlive its use.
void SetMessageSink(MessageSink* sink) { g_messageSink.store(sink); }

ClipboardSink* CurrentClipboardSink() { return g_clipboardSink.load(); }

void SetClipboardSink(ClipboardSink* sink) { g_clipboardSink.store(sink); }

}  // namespace platform

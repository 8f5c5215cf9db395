#include "app/startup_messages.h"

#include "core/log_file.h"

bool StartupMessageSink::ShowLogMessage(const platform::LogMessage& message) {
  platform::StandardErrorMessageSink().ShowLogMessage(message);
  std::lock_guard lock(m_mutex);
  if (m_kept.size() < kMaxKept) m_kept.push_back({false, message});
  return false;
}

void StartupMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  platform::StandardErrorMessageSink().ShowPlainError(title, text);
  std::lock_guard lock(m_mutex);
  if (m_kept.size() < kMaxKept) m_kept.push_back({true, {title, L"", text, platform::MessageIcon::Error, {}}});
}

void StartupMessageSink::ShowKept(platform::MessageSink& sink) {
  std::vector<Kept> kept;
  {
    std::lock_guard lock(m_mutex);
    kept.swap(m_kept);
  }
  for (const Kept& k : kept) {
    if (k.plain) {
      sink.ShowPlainError(k.message.title, k.message.content);
    } else if (!core::IsLogKeySuppressed(k.message.key)) {
      if (sink.ShowLogMessage(k.message)) core::SuppressLogKey(k.message.key);
    }
  }
}

size_t StartupMessageSink::KeptCount() const {
  std::lock_guard lock(m_mutex);
  return m_kept.size();
}

StartupMessageSink& StartupMessages() {
  static StartupMessageSink sink;
  return sink;
}

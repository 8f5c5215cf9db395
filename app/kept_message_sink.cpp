/*
 * Both kinds of message share one bounded list under a mutex, and ShowKept takes that list out
 * whole before it passes the messages to another sink.
 */
#include "app/kept_message_sink.h"

#include "core/log_file.h"

bool KeptMessageSink::ShowLogMessage(const platform::LogMessage& message) {
  std::lock_guard lock(m_mutex);
  if (m_kept.size() < m_maxKept) m_kept.push_back({false, message});
  return false;
}

void KeptMessageSink::ShowPlainError(const std::wstring& title, const std::wstring& text) {
  std::lock_guard lock(m_mutex);
  if (m_kept.size() < m_maxKept) m_kept.push_back({true, {title, L"", text, platform::MessageIcon::Error, {}}});
}

void KeptMessageSink::ShowKept(platform::MessageSink& sink) {
  std::vector<Kept> kept;
  {
    std::lock_guard lock(m_mutex);
    // The swap lets the lock go before boxes open, so a message logged meanwhile is kept for the
    // next call instead of blocking.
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

size_t KeptMessageSink::KeptCount() const {
  std::lock_guard lock(m_mutex);
  return m_kept.size();
}

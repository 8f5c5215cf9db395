#pragma once
// Message boxes of the logging kept to be shown later, in the order they came: those that come
// before the program can show a window (StartupMessageSink), and the warnings of a batch of loads,
// which wait until the batch's tabs are drawn.
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/message_sink.h"

class KeptMessageSink : public platform::MessageSink {
 public:
  // At most maxKept messages are kept; later ones are left out (the log file has them all).
  explicit KeptMessageSink(size_t maxKept) : m_maxKept(maxKept) {}

  // Kept; the check box is not ticked here.
  bool ShowLogMessage(const platform::LogMessage& message) override;
  void ShowPlainError(const std::wstring& title, const std::wstring& text) override;

  // Shows the kept messages through sink in the order they came, and forgets them. A message
  // whose key the user silenced in an earlier box is not shown.
  void ShowKept(platform::MessageSink& sink);
  size_t KeptCount() const;

 private:
  struct Kept {
    bool plain = false;
    platform::LogMessage message;
  };
  const size_t m_maxKept;
  mutable std::mutex m_mutex;
  std::vector<Kept> m_kept;
};

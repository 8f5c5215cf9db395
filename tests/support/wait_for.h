#pragma once
// Tests wait on the condition they need, never on a fixed time.
#include <chrono>
#include <thread>

namespace testing_support {

// For anything that must happen: long enough to tell a hang from a slow answer, however busy the
// machine.
inline constexpr std::chrono::milliseconds kHangBound{120000};

// Polls condition until it holds (true) or limit has passed (false).
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = kHangBound) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testing_support

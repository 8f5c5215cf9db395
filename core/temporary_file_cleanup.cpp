#include "core/temporary_file_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace core {
namespace {

// The handler may only touch lock-free state: a fixed table of paths, each published by its flag.
enum SlotState : int { kFree = 0, kFilling = 1, kListed = 2 };
constexpr int kSlotCount = 64;
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
Slot g_slots[kSlotCount];

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[3];
std::once_flag g_installed;

void RemoveListedFiles(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : g_slots)
    if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
  // Hand the signal on to what was there before (usually the default: the process ends).
  for (int i = 0; i < 3; ++i) {
    if (kSignals[i] == signal) {
      ::sigaction(signal, &g_previous[i], nullptr);
      ::raise(signal);  // blocked until this handler returns
    }
  }
  errno = savedErrno;
}

void InstallHandlers() {
  for (int i = 0; i < 3; ++i) {
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
    g_previous[i] = current;
    // A signal that the process ignores cannot end it; leave it so.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveListedFiles;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    ::sigaction(kSignals[i], &handler, nullptr);
  }
}

}  // namespace

int RemoveOnTerminatingSignal(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  std::call_once(g_installed, InstallHandlers);
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].state.store(kListed, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetOnTerminatingSignal(int slot) {
  if (slot >= 0 && slot < kSlotCount) g_slots[slot].state.store(kFree, std::memory_order_release);
}

}  // namespace core

#pragma once
// The live-update worker of one tab: a std::thread that runs LiveUpdateReader steps and hands each
// step's chunk to a sink (the tab's queued call to the GUI thread). It never touches the tab: it
// works on its own state, which it shares with its owner only through this object's shared part,
// so that a worker whose tab is gone can finish alone.
//
// Cadence: after a step it pauses for the step's duration plus 10 ms, and 40 ms more after a step
// that found nothing (an idle file is checked about every 90 ms). The next step reads only after
// the owner called Applied() for the last chunk. Every pause ends at once on Stop().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "tab/live_update_reader.h"

namespace tab {

class LiveUpdateWorker {
 public:
  using Sink = std::function<void(UpdateChunk&&)>;

  // id tells this worker's chunks apart from those of earlier ones.
  LiveUpdateWorker(LiveUpdateReader reader, Sink sink, uint64_t id);
  // Stops, waits up to 2 s, then leaves the thread to finish alone.
  ~LiveUpdateWorker();
  LiveUpdateWorker(const LiveUpdateWorker&) = delete;
  LiveUpdateWorker& operator=(const LiveUpdateWorker&) = delete;

  uint64_t id() const { return m_id; }
  // The last chunk was applied (or dropped): the next step may read.
  void Applied();
  // Ends the worker after its current step; no chunk is handed to the sink after this returns.
  void Stop();
  // Waits up to bound for the thread to end; true when it ended (and was joined). Otherwise the
  // thread is detached and finishes alone.
  bool Join(std::chrono::milliseconds bound);
  // The file position after the last chunk handed out.
  int64_t Position() const;

 private:
  struct Shared;
  // The body of the worker thread.
  static void UpdateThreadProc(std::shared_ptr<Shared> shared);

  uint64_t m_id;
  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
};

}  // namespace tab

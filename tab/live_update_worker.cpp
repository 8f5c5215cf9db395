/*
 * Runs a reader's steps on a thread of its own and passes the results, empty ones included, to the
 * sink, then sleeps until Applied() or Stop() wakes it. One mutex guards the flags, the position
 * and the sink; the reader is used outside it. Owner and thread each hold the shared part, so it
 * lasts until both let go.
 */
#include "tab/live_update_worker.h"

#include <condition_variable>
#include <mutex>

namespace tab {

struct LiveUpdateWorker::Shared {
  Shared(LiveUpdateReader r, Sink s, uint64_t i) : reader(std::move(r)), sink(std::move(s)), id(i) {}
  LiveUpdateReader reader;  // the worker's alone
  Sink sink;                // guarded by mutex; empty once stopped
  const uint64_t id;
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool applied = true;
  bool done = false;
  int64_t position = 0;
};

LiveUpdateWorker::LiveUpdateWorker(LiveUpdateReader reader, Sink sink, uint64_t id)
    : m_id(id), m_shared(std::make_shared<Shared>(std::move(reader), std::move(sink), id)) {
  // Needs no lock, since the thread starts only on the next line.
  m_shared->position = m_shared->reader.position();
  m_thread = std::thread(&LiveUpdateWorker::UpdateThreadProc, m_shared);
}

LiveUpdateWorker::~LiveUpdateWorker() {
  Stop();
  Join(std::chrono::seconds(2));
}

void LiveUpdateWorker::Applied() {
  {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->applied = true;
  }
  m_shared->wake.notify_all();
}

void LiveUpdateWorker::Stop() {
  {
    // Taken while the worker may be inside the sink: once this returns, it is out and stays out.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->sink = nullptr;
  }
  m_shared->wake.notify_all();
}

bool LiveUpdateWorker::Join(std::chrono::milliseconds bound) {
  if (!m_thread.joinable()) return true;
  bool ended = false;
  {
    std::unique_lock lock(m_shared->mutex);
    // done is set just before the thread returns, so join() then waits only briefly, while a
    // hanging read runs into the bound.
    ended = m_shared->wake.wait_for(lock, bound, [&] { return m_shared->done; });
  }
  if (ended) {
    m_thread.join();
  } else {
    m_thread.detach();
  }
  return ended;
}

int64_t LiveUpdateWorker::Position() const {
  const std::lock_guard lock(m_shared->mutex);
  return m_shared->position;
}

void LiveUpdateWorker::UpdateThreadProc(std::shared_ptr<Shared> shared) {
  using Clock = std::chrono::steady_clock;
  Shared& s = *shared;
  std::unique_lock lock(s.mutex);
  while (!s.stop) {
    const Clock::time_point start = Clock::now();
    // Unlocked while reading, so Stop() and Position() need not wait for the disk; stop is checked
    // again afterwards.
    lock.unlock();
    UpdateChunk chunk = s.reader.ReadStep();
    lock.lock();
    if (s.stop || !s.sink) break;
    const bool found = chunk.kind != UpdateChunk::Kind::Nothing;
    const bool last = chunk.kind == UpdateChunk::Kind::Lost || chunk.kind == UpdateChunk::Kind::LoadReady;
    chunk.worker = s.id;
    s.position = chunk.endPosition;
    s.applied = false;
    // Runs with the mutex held, so the sink must not itself call Applied(), Stop() or Position(),
    // which lock it too.
    s.sink(std::move(chunk));
    if (last) break;
    // One chunk at a time: the next read waits for the owner.
    s.wake.wait(lock, [&] { return s.stop || s.applied; });
    if (!found) s.wake.wait_for(lock, std::chrono::milliseconds(40), [&] { return s.stop; });
    // The elapsed time includes the 40 ms wait: with an instant read, an idle round takes 40 + (40
    // + 10) = 90 ms.
    const auto pause = (Clock::now() - start) + std::chrono::milliseconds(10);
    s.wake.wait_for(lock, pause, [&] { return s.stop; });
  }
  s.done = true;
  s.sink = nullptr;
  lock.unlock();
  s.wake.notify_all();
}

}  // namespace tab

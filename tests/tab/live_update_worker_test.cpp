// The live-update worker on its own, without a tab: one chunk at a time, a stop from any
// pause, no chunk after Stop, and a worker left to finish alone.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>

#include "tab/live_update_worker.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;
using Kind = tab::UpdateChunk::Kind;

// For anything that must happen: a hang, not a slow answer, however busy the machine.
constexpr auto kBound = std::chrono::seconds(120);

// Collects what the worker hands out, as the tab's queued call would.
class ChunkInbox {
 public:
  void Put(tab::UpdateChunk&& chunk) {
    {
      const std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
    }
    arrived_.notify_all();
  }
  // Waits up to bound until count chunks arrived.
  bool WaitFor(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, bound, [&] { return chunks_.size() >= count; });
  }
  std::vector<tab::UpdateChunk> Chunks() {
    const std::lock_guard lock(mutex_);
    return chunks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<tab::UpdateChunk> chunks_;
};

class LiveUpdateWorkerTest : public testing::Test {
 protected:
  LiveUpdateWorkerTest() {
    WriteFileBytes(path, "1 2\n3 4\n");
    file.path = std::wstring(path.begin(), path.end());
    file.position = 8;
    file.seriesCount = 2;
  }
  std::unique_ptr<tab::LiveUpdateWorker> Start(uint64_t id = 7) {
    return std::make_unique<tab::LiveUpdateWorker>(tab::LiveUpdateReader(file),
                                                   [this](tab::UpdateChunk&& c) { inbox.Put(std::move(c)); }, id);
  }
  void Append(const std::string& bytes) { std::ofstream(path, std::ios::app | std::ios::binary) << bytes; }

  TempFolder folder;
  std::string path = folder / "grow.txt";
  tab::FollowedFile file;
  ChunkInbox inbox;
};

TEST_F(LiveUpdateWorkerTest, TheNextChunkWaitsUntilTheLastWasApplied) {
  auto worker = Start();
  ASSERT_TRUE(inbox.WaitFor(1, kBound));
  Append("5 6\n");
  // Without Applied() the worker does not read again, however long it is given.
  EXPECT_FALSE(inbox.WaitFor(2, 300ms));
  worker->Applied();
  ASSERT_TRUE(inbox.WaitFor(2, kBound));
  const auto chunks = inbox.Chunks();
  EXPECT_EQ(chunks[0].worker, 7u);
  EXPECT_EQ(chunks[0].kind, Kind::Nothing);
  EXPECT_EQ(chunks[1].kind, Kind::Data);
  EXPECT_EQ(chunks[1].endPosition, 12);
  EXPECT_EQ(worker->Position(), 12);
}

TEST_F(LiveUpdateWorkerTest, StopEndsAnyPauseAndNoChunkFollows) {
  auto worker = Start();
  ASSERT_TRUE(inbox.WaitFor(1, kBound));
  worker->Applied();  // now in its idle pause of about 90 ms, or about to read again
  worker->Stop();
  const size_t handedOut = inbox.Chunks().size();
  EXPECT_TRUE(worker->Join(kBound));
  Append("5 6\n");  // the thread has ended: nothing can read it any more
  EXPECT_EQ(inbox.Chunks().size(), handedOut);
}

TEST_F(LiveUpdateWorkerTest, ALostFileIsTheLastChunk) {
  auto worker = Start();
  ASSERT_TRUE(inbox.WaitFor(1, kBound));
  ASSERT_EQ(std::remove(path.c_str()), 0);
  worker->Applied();
  ASSERT_TRUE(inbox.WaitFor(2, kBound));
  EXPECT_EQ(inbox.Chunks()[1].kind, Kind::Lost);
  EXPECT_TRUE(worker->Join(kBound));  // it ended by itself
}

TEST_F(LiveUpdateWorkerTest, AWorkerNotJoinedInTimeFinishesAlone) {
  {
    auto worker = Start();
    ASSERT_TRUE(inbox.WaitFor(1, kBound));
    worker->Stop();
    worker->Join(0ms);  // may detach: its state lives on with the thread
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(inbox.Chunks().size(), 1u);
}

}  // namespace

// The exclusive step on a shared file: a step waits for another step's lock only as long as it
// was told, and a file removed while it waited is never worked on.
#include "platform/exclusive_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;

// How many descriptors of this process are open on the existing file path.
int OpenDescriptorsOf(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::canonical(path, ec);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code readError;
    if (std::filesystem::read_symlink(entry.path(), readError) == file) ++count;
  }
  return count;
}

TEST(ExclusiveFileStep, ReadsAndReplacesTheWholeContent) {
  TempFolder temp;
  const std::string path = temp / "f.dat";
  {
    platform::ExclusiveFileStep step(path, 500ms);
    ASSERT_TRUE(step.IsLocked());
    std::string content = "x";
    EXPECT_TRUE(step.Read(content));
    EXPECT_EQ(content, "");  // created empty
    EXPECT_TRUE(step.Replace("1\r\n0\r\nlong enough\r\n"));
    EXPECT_TRUE(step.Replace("0"));  // shorter: nothing of the old content is left behind
  }
  EXPECT_EQ(ReadFileBytes(path), "0");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ExclusiveFileStep, WaitsForAnotherStepOnlyAsLongAsAllowed) {
  TempFolder temp;
  const std::string path = temp / "f.dat";
  platform::ExclusiveFileStep holder(path, 500ms);
  ASSERT_TRUE(holder.IsLocked());
  const auto start = std::chrono::steady_clock::now();
  platform::ExclusiveFileStep waiter(path, 100ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(waiter.Error(), ETIMEDOUT);
  EXPECT_GE(waited, 90ms);  // counted from a moment before ours; the holder keeps its lock throughout
  std::string content;
  EXPECT_FALSE(waiter.Read(content));
  EXPECT_FALSE(waiter.Replace("1"));
}

// A negative timeout waits as long as the holder keeps its lock, rather than trying only once.
TEST(ExclusiveFileStep, NegativeTimeoutWaitsUntilTheHolderLetsGo) {
  TempFolder temp;
  const std::string path = temp / "f.dat";
  auto holder = std::make_unique<platform::ExclusiveFileStep>(path, 500ms);
  ASSERT_TRUE(holder->IsLocked());
  std::atomic<int> error = -1;
  std::thread waiter([&] { error = platform::ExclusiveFileStep(path, std::chrono::milliseconds(-1)).Error(); });
  // Let go only once the waiter has the file open, i.e. is waiting for the lock (or has given up).
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (OpenDescriptorsOf(path) < 2 && error == -1 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(1ms);
  holder.reset();
  waiter.join();
  EXPECT_EQ(error, 0);
}

TEST(ExclusiveFileStep, FileRemovedWhileWaitingIsOpenedAnew) {
  TempFolder temp;
  const std::string path = temp / "f.dat";
  std::string seen = "unset";
  std::thread waiter;
  {
    platform::ExclusiveFileStep remover(path, 500ms);
    ASSERT_TRUE(remover.Replace("old message"));
    waiter = std::thread([&] {
      platform::ExclusiveFileStep step(path, 120s);
      if (step.IsLocked() && step.Read(seen)) step.Replace("1");
    });
    // The waiter has opened the old file (then waits for its lock) before it goes.
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (OpenDescriptorsOf(path) < 2 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(OpenDescriptorsOf(path), 2);
    EXPECT_TRUE(remover.Remove());
  }  // leaving the scope drops the lock
  waiter.join();
  EXPECT_EQ(seen, "");  // the new file, never the removed one
  EXPECT_EQ(ReadFileBytes(path), "1");
}

TEST(HeldFileLock, OneHolderAtATimeUntilReleased) {
  TempFolder temp;
  const std::string path = temp / "id.lock";
  platform::HeldFileLock first, second;
  EXPECT_TRUE(first.TryTake(path));
  EXPECT_FALSE(second.TryTake(path));
  platform::HeldFileLock moved;
  moved.Swap(first);  // handed over without a gap
  EXPECT_FALSE(first.IsHeld());
  EXPECT_FALSE(second.TryTake(path));
  moved.Release();
  EXPECT_TRUE(second.TryTake(path));
}

}  // namespace

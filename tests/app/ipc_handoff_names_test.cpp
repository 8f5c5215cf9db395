// A file name reaches the listener exactly as the sender was given it, or, where a message line
// cannot carry it, is not handed off at all (the sender then opens its files itself); the
// listener reads no more than a command line can hold; and a busy file is no failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ipc_handoff.h"
#include "core/utilities.h"
#include "platform/exclusive_file.h"
#include "platform/recording_message_sink.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using testing_support::WaitFor;
using testing_support::ReadFileBytes;

// Writes the content as a sender does, in one exclusive step, so the listener never reads half of it.
void WriteAsASender(const std::string& path, const std::string& content) {
  platform::ExclusiveFileStep step(path, std::chrono::milliseconds(-1));
  ASSERT_TRUE(step.IsLocked());
  ASSERT_TRUE(step.Replace(content));
}

class RecordingWindow : public IpcHandOffTarget {
 public:
  bool IsReadyForHandOff() const override { return true; }
  void DeliverHandOff(std::vector<std::wstring> files, bool, std::shared_ptr<std::atomic<bool>> done) override {
    std::lock_guard lock(mutex_);
    handOffs_.push_back(std::move(files));
    *done = true;
  }
  std::vector<std::vector<std::wstring>> HandOffs() const {
    std::lock_guard lock(mutex_);
    return handOffs_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::wstring>> handOffs_;
};

class IpcHandOffNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    mkdir((std::string(std::getenv("APPDATA")) + "/Seriograph").c_str(), 0777);
    ASSERT_TRUE(PrepareIpcFolder());
    id_ = L"names" + std::to_wstring(++counter_);
    path_ = core::NativePath(GetIpcFilePath(id_));
    ASSERT_TRUE(StartIpcListener(&window_, id_));
    ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(path_) == "0"; }));
  }
  void TearDown() override { StopIpcListener(); }

  static inline int counter_ = 0;
  std::wstring id_;
  std::string path_;
  RecordingWindow window_;
};

TEST_F(IpcHandOffNamesTest, BlanksAtEitherEndOfANameArriveWithIt) {
  const std::vector<std::wstring> files{L"/d/name.txt ", L" /d/name.txt", L"/d/\tname\t", L"/d/ a  b ", L" "};
  ASSERT_TRUE(SendFilesToIpcListener(files, false, id_));
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  EXPECT_EQ(window_.HandOffs().front(), files);
}

TEST_F(IpcHandOffNamesTest, ANameWithALineEndIsNotHandedOff) {
  const std::vector<std::vector<std::wstring>> lists{
      {L"/d/nl\nname.txt"}, {L"/d/a.txt", L"/d/cr\rname.txt"}, {L"/d/end.txt\r"}, {L"\n"}};
  for (const auto& files : lists) {
    EXPECT_FALSE(SendFilesToIpcListener(files, true, id_)) << "the sender opens them itself";
    EXPECT_EQ(ReadFileBytes(path_), "0") << "nothing was written";
  }
  // A message that follows is the first the window sees.
  ASSERT_TRUE(SendFilesToIpcListener({L"/d/after.txt"}, false, id_));
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  EXPECT_EQ(window_.HandOffs(), (std::vector<std::vector<std::wstring>>{{L"/d/after.txt"}}));
}

TEST_F(IpcHandOffNamesTest, AMessageLongerThanACommandLineIsRefused) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  std::string message = "1\r\n0\r\n";
  while (message.size() <= LongestIpcMessage()) message += "\r\n";
  WriteAsASender(path_, message);
  EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(path_) == "0"; })) << "answered like any other content";
  EXPECT_TRUE(window_.HandOffs().empty());

  // A message of exactly the longest size is still read.
  std::string longest = "1\r\n0\r\n/d/x.txt\r\n";
  longest.insert(longest.size() - 2, LongestIpcMessage() - longest.size(), 'y');
  ASSERT_EQ(longest.size(), LongestIpcMessage());
  WriteAsASender(path_, longest);
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  EXPECT_EQ(window_.HandOffs().front().size(), 1u);
  // The refusal was a log line, no box: a box would have held the listener, and every hand-off
  // behind it, until someone closed it.
  platform::SetMessageSink(nullptr);
  EXPECT_TRUE(sink.Messages().empty());
}

// Another step that holds the file beyond the wait (a busy machine) makes it busy, not unwritable:
// neither the writer nor the listener, which polls meanwhile, shows the warning about a file that
// could not be created.
TEST_F(IpcHandOffNamesTest, AFileHeldBeyondTheWaitIsBusyNotUnwritable) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  {
    platform::ExclusiveFileStep holder(path_, std::chrono::milliseconds(-1));
    ASSERT_TRUE(holder.IsLocked());
    EXPECT_EQ(WriteIpcFile(GetIpcFilePath(id_), "1"), IpcWriteResult::Occupied);
  }
  ASSERT_TRUE(SendFilesToIpcListener({L"/d/later.txt"}, false, id_));
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  platform::SetMessageSink(nullptr);
  EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace

// The hand-off between instances in one process: the probe, the sender and the listener on the
// real IPC file in a temporary APPDATA, with a fake main window in place of the real one.
#include "app/ipc_handoff.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/utilities.h"
#include "platform/exclusive_file.h"
#include "platform/recording_message_sink.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::WaitFor;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

struct HandOff {
  std::vector<std::wstring> files;
  bool update = false;
  bool operator==(const HandOff&) const = default;
};

// Records each hand-off; answers at once unless told to leave the listener waiting. The listener
// hands a message over after it has answered it, so a sender may return before the hand-off: the
// tests wait for the hand-offs they expect.
class FakeWindow : public IpcHandOffTarget {
 public:
  bool IsReadyForHandOff() const override {
    ++readyAsked;
    return ready;
  }
  void DeliverHandOff(std::vector<std::wstring> files, bool update, std::shared_ptr<std::atomic<bool>> done) override {
    std::lock_guard lock(mutex_);
    handOffs_.push_back({std::move(files), update});
    *done = true;
  }
  std::vector<HandOff> HandOffs() const {
    std::lock_guard lock(mutex_);
    return handOffs_;
  }
  std::atomic<bool> ready{true};
  // The listener asks once before each of its polls.
  mutable std::atomic<int> readyAsked{0};

 private:
  mutable std::mutex mutex_;
  std::vector<HandOff> handOffs_;
};

std::string Native(const std::wstring& path) { return core::NativePath(path); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

class IpcHandOffTest : public testing::Test {
 protected:
  void SetUp() override {
    mkdir((std::string(std::getenv("APPDATA")) + "/Seriograph").c_str(), 0777);
    ASSERT_TRUE(PrepareIpcFolder());
    // Every test its own id: a probe keeps the liveness lock of an id it found free.
    id_ = L"test" + std::to_wstring(++counter_);
    path_ = GetIpcFilePath(id_);
  }
  void TearDown() override { StopIpcListener(); }

  std::string Content() const { return ReadFileBytes(Native(path_)); }
  std::string LockPath() const { return Native(GetIpcFolder() + L"/Seriograph.IPC." + id_ + L".lock"); }
  void StartListening() {
    ASSERT_TRUE(StartIpcListener(&window_, id_));
    ASSERT_TRUE(WaitFor([&] { return Content() == "0"; }));
  }

  static inline int counter_ = 0;
  std::wstring id_;
  std::wstring path_;
  FakeWindow window_;
};

TEST_F(IpcHandOffTest, ProbeWithoutListenerIsFalseAtOnceAndLeavesTheFileAlone) {
  WriteFileBytes(Native(path_), "0");  // left behind by an instance that was killed
  EXPECT_FALSE(ProbeIpcListener(id_));
  EXPECT_EQ(Content(), "0");  // a search for a listener would have left its "1" unanswered
  // The probe keeps the id for this process's listener.
  platform::HeldFileLock other;
  EXPECT_FALSE(other.TryTake(LockPath()));
  StartListening();
}

TEST_F(IpcHandOffTest, ListenerAnswersEveryProbe) {
  WriteFileBytes(Native(path_), "1");
  StartListening();
  for (const char* probe : {"1", "anything"}) {
    WriteFileBytes(Native(path_), probe);
    EXPECT_TRUE(WaitFor([&] { return Content() == "0"; })) << probe;
  }
  EXPECT_TRUE(window_.HandOffs().empty());
}

TEST_F(IpcHandOffTest, ProbeFindsARunningListener) {
  StartListening();
  EXPECT_TRUE(ProbeIpcListener(id_));
}

TEST_F(IpcHandOffTest, MessageArrivesWithItsPathsInOrderAndIsAnswered) {
  StartListening();
  const std::vector<std::wstring> files{L"/data/c.txt", L"/data/a b.txt", L"/data/\u00e4.csv"};
  EXPECT_TRUE(SendFilesToIpcListener(files, true, id_));
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  EXPECT_EQ(window_.HandOffs(), (std::vector<HandOff>{{files, true}}));
  EXPECT_EQ(Content(), "0");
}

TEST_F(IpcHandOffTest, NamesThatAreNotUtf8ArriveWithTheirBytes) {
  StartListening();
  const std::vector<std::wstring> files{platform::DecodePath("/data/d\xff\xfe.txt"), platform::DecodePath("/H\xF6he")};
  EXPECT_TRUE(SendFilesToIpcListener(files, false, id_));
  ASSERT_TRUE(WaitFor([&] { return !window_.HandOffs().empty(); }));
  ASSERT_EQ(window_.HandOffs(), (std::vector<HandOff>{{files, false}}));
  EXPECT_EQ(platform::EncodePath(window_.HandOffs().front().files[0]), "/data/d\xff\xfe.txt");
}

TEST_F(IpcHandOffTest, MessageOfTwoLinesDeliversNothing) {
  StartListening();
  EXPECT_TRUE(SendFilesToIpcListener({}, false, id_));
  EXPECT_TRUE(WaitFor([&] { return Content() == "0"; }));
  EXPECT_TRUE(window_.HandOffs().empty());
}

TEST_F(IpcHandOffTest, TwoSendersAtOnceBothArrive) {
  StartListening();
  const std::vector<std::wstring> first{L"/one/1.txt"}, second{L"/two/1.txt", L"/two/2.txt"};
  bool sentFirst = false, sentSecond = false;
  std::thread a([&] { sentFirst = SendFilesToIpcListener(first, false, id_); });
  std::thread b([&] { sentSecond = SendFilesToIpcListener(second, true, id_); });
  a.join();
  b.join();
  EXPECT_TRUE(sentFirst);
  EXPECT_TRUE(sentSecond);
  ASSERT_TRUE(WaitFor([&] { return window_.HandOffs().size() >= 2; }));
  const std::vector<HandOff> got = window_.HandOffs();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got == std::vector<HandOff>{{first, false}, {second, true}}) ||
              (got == std::vector<HandOff>{{second, true}, {first, false}}));
}

// Instances started together queue up at the file: the listener reads again at once while they
// come, so each one's probe and message are read within its wait. Whether every one of them gets
// through within the protocol's fixed waits depends on how busy the machine is; what may never
// happen is a file lost or opened twice: each file arrives once when its sender says it was handed
// over, and not at all when its sender keeps it (to open it in a window of its own).
TEST_F(IpcHandOffTest, TwentyInstancesAtOnceHandOverEachFileOnceOrKeepIt) {
  StartListening();
  constexpr int kSenders = 20;
  std::vector<std::thread> senders;
  std::vector<int> handedOver(kSenders, 0);
  for (int i = 0; i < kSenders; ++i) {
    senders.emplace_back([&, i] {
      const std::vector<std::wstring> files{L"/data/f" + std::to_wstring(i) + L".txt"};
      handedOver[static_cast<std::size_t>(i)] = ProbeIpcListener(id_) && SendFilesToIpcListener(files, false, id_);
    });
  }
  for (std::thread& sender : senders) sender.join();
  std::vector<std::wstring> expected;
  for (int i = 0; i < kSenders; ++i)
    if (handedOver[static_cast<std::size_t>(i)]) expected.push_back(L"/data/f" + std::to_wstring(i) + L".txt");
  std::sort(expected.begin(), expected.end());
  std::vector<std::wstring> arrived;
  WaitFor([&] {
    arrived.clear();
    for (const HandOff& handOff : window_.HandOffs()) arrived.insert(arrived.end(), handOff.files.begin(), handOff.files.end());
    return arrived.size() >= expected.size();
  });
  std::sort(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived, expected) << "every file handed over arrives once, no other file";
}

// A listener that holds the id but does not read (hung, or its window never became ready).
class SilentListenerTest : public IpcHandOffTest {
 protected:
  void SetUp() override {
    IpcHandOffTest::SetUp();
    ASSERT_TRUE(silent_.TryTake(LockPath()));
  }
  platform::HeldFileLock silent_;
};

TEST_F(SilentListenerTest, ProbeNeverOverwritesAnUnreadMessage) {
  const std::string message = "1\r\n0\r\n/data/x.txt\r\n";
  WriteFileBytes(Native(path_), message);
  EXPECT_FALSE(ProbeIpcListener(id_));
  EXPECT_EQ(Content(), message);
}

TEST_F(SilentListenerTest, MessageNeverReadIsTakenBack) {
  WriteFileBytes(Native(path_), "0");
  EXPECT_FALSE(SendFilesToIpcListener({L"/data/x.txt"}, false, id_));
  EXPECT_EQ(Content(), "");
}

TEST_F(SilentListenerTest, ProbeWithoutAnswerFindsNoListener) {
  EXPECT_FALSE(ProbeIpcListener(id_));
  EXPECT_EQ(Content(), "1");
  EXPECT_FALSE(StartIpcListener(&window_, id_));  // the other one keeps the id
}

TEST_F(IpcHandOffTest, OneListenerPerProcess) {
  StartListening();
  FakeWindow other;
  EXPECT_FALSE(StartIpcListener(&other, id_));
  EXPECT_FALSE(StartIpcListener(&other, id_ + L"b"));
}

TEST_F(IpcHandOffTest, StopEndsTheListenerAndRemovesTheFile) {
  StartListening();
  StopIpcListener();
  EXPECT_FALSE(FileExists(Native(path_)));
  EXPECT_FALSE(g_ipcStopRequested);
  // Joined and the id given up: a listener can start again, here or in another process.
  platform::HeldFileLock other;
  EXPECT_TRUE(other.TryTake(LockPath()));
  other.Release();
  StartListening();
}

TEST_F(IpcHandOffTest, ListenerWaitsForItsWindowToBeReady) {
  window_.ready = false;
  ASSERT_TRUE(StartIpcListener(&window_, id_));
  // The listener has come round several times and found the window not ready.
  ASSERT_TRUE(WaitFor([&] { return window_.readyAsked >= 3; }));
  EXPECT_FALSE(FileExists(Native(path_)));
  window_.ready = true;
  EXPECT_TRUE(WaitFor([&] { return Content() == "0"; }));
}

TEST_F(IpcHandOffTest, UnwritableFileWarnsOnceUntilAWriteSucceeds) {
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  // A folder in place of the file: it cannot be opened for writing, whoever runs the test.
  ASSERT_EQ(mkdir(Native(path_).c_str(), 0700), 0);
  ASSERT_TRUE(StartIpcListener(&window_, id_));
  // Four polls have failed (the window is asked once before each poll).
  ASSERT_TRUE(WaitFor([&] { return window_.readyAsked >= 5; }));
  EXPECT_EQ(sink.Messages().size(), 1u);
  rmdir(Native(path_).c_str());
  EXPECT_TRUE(WaitFor([&] { return Content() == "0"; }));
  // The listener's next poll may create the file again between the two steps: try until the
  // folder is in place.
  ASSERT_TRUE(WaitFor([&] {
    unlink(Native(path_).c_str());
    return mkdir(Native(path_).c_str(), 0700) == 0;
  }));
  EXPECT_TRUE(WaitFor([&] { return sink.Messages().size() == 2; }));
  StopIpcListener();
  rmdir(Native(path_).c_str());
  platform::SetMessageSink(nullptr);
  const auto messages = sink.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].instruction, L"Warning: seriograph:ipc:polling:file");
  EXPECT_EQ(messages[0].content, L"IPC file could not be created at " + path_);
}

// The IPC folder: the user's own is narrowed to 0700; a link or something else is not used.
TEST(IpcFolder, OnlyTheUsersOwnFolderIsUsed) {
  const std::string previous = std::getenv("APPDATA");
  struct Case {
    const char* name;
    void (*make)(const std::string& ipc);
    bool usable;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, true},
      {"open to all", [](const std::string& ipc) { mkdir(ipc.c_str(), 0777), chmod(ipc.c_str(), 0777); }, true},
      {"link to a folder",
       [](const std::string& ipc) {
         mkdir((ipc + "-real").c_str(), 0700);
         symlink((ipc + "-real").c_str(), ipc.c_str());
       },
       false},
      {"regular file", [](const std::string& ipc) { WriteFileBytes(ipc, "x"); }, false},
      // Only a test run as root can give a folder away; elsewhere the case makes nothing.
      {"of another user",
       [](const std::string& ipc) {
         mkdir(ipc.c_str(), 0700);
         chown(ipc.c_str(), 65534, 65534);
       },
       false},
  };
  platform::RecordingMessageSink sink;
  platform::SetMessageSink(&sink);
  for (const Case& c : cases) {
    if (std::string(c.name) == "of another user" && geteuid() != 0) continue;
    testing_support::TempFolder appData;
    setenv("APPDATA", appData.path().c_str(), 1);
    mkdir((appData / "Seriograph").c_str(), 0777);
    const std::string ipc = appData / "Seriograph/IPC";
    c.make(ipc);
    sink.Clear();
    EXPECT_EQ(PrepareIpcFolder(), c.usable) << c.name;
    EXPECT_EQ(sink.Messages().size(), c.usable ? 0u : 1u) << c.name;
    EXPECT_FALSE(ProbeIpcListener(L"folder")) << c.name;
    FakeWindow window;
    EXPECT_EQ(StartIpcListener(&window, L"folder"), c.usable) << c.name;
    StopIpcListener();
    struct stat st {};
    if (c.usable) {
      ASSERT_EQ(lstat(ipc.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
    } else {
      EXPECT_FALSE(FileExists(ipc + "/Seriograph.IPC.folder.dat")) << c.name;
    }
  }
  platform::SetMessageSink(nullptr);
  setenv("APPDATA", previous.c_str(), 1);
}

}  // namespace

// The hand-off between real processes: a first instance on the offscreen platform listens, later
// instances without any display hand their files over and end, also several at once; after the
// first one is killed, a new instance with the id takes over at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/exclusive_file.h"
#include "tests/support/background_program.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::WaitFor;
using testing_support::BackgroundProgram;
using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::kSeriographProgram;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// For anything that must happen: a hang, not a slow answer, however busy the machine.
constexpr std::chrono::milliseconds kBound = 120s;

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

class IpcProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "b.txt", "c1.txt", "c2.txt", "c3.txt", "d.txt"})
      WriteFileBytes(temp_ / name, "x y\n1 2\n3 4\n5 6\n");
  }

  std::map<std::string, std::string> Environment(bool display) const {
    return {{"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", display ? "offscreen" : ""},
            {"APPDATA", temp_ / "app"},
            {"TR_PERSONAL_FOLDER", temp_ / "docs"},
            {"TR_LOGLEVEL", "seriograph:ipc:handoff=1"}};
  }
  std::unique_ptr<BackgroundProgram> StartListener(const std::vector<std::string>& arguments) {
    return std::make_unique<BackgroundProgram>(kSeriographProgram, arguments, Environment(true), temp_ / "listener.out");
  }
  testing_support::ProgramResult Send(const std::vector<std::string>& files) {
    std::vector<std::string> arguments{"-i", "X"};
    for (const std::string& file : files) arguments.push_back(temp_ / file);
    return RunProgram(kSeriographProgram, arguments, Environment(false), 120);
  }
  std::string IpcFile() const { return temp_ / "app/Seriograph/IPC/Seriograph.IPC.X.dat"; }
  bool Listening(std::chrono::milliseconds limit) const {
    return WaitFor([&] { return ReadFileBytes(IpcFile()) == "0"; }, limit);
  }
  // The hand-off line of process pid naming these files, in this order.
  bool HandOffLogged(pid_t pid, const std::vector<std::string>& files) const {
    std::string entries;
    for (const std::string& file : files) entries += (entries.empty() ? "\"" : ", \"") + temp_ / file + "\"";
    const std::string log = ReadFileBytes(temp_ / "docs/Seriograph.log");
    for (size_t at = log.find(entries); at != std::string::npos; at = log.find(entries, at + 1)) {
      const size_t lineStart = log.rfind('\n', at) + 1;
      const std::string line = log.substr(lineStart, at - lineStart);
      if (line.find(" " + std::to_string(pid) + " seriograph:ipc:handoff:") != std::string::npos) return true;
    }
    return false;
  }

  TempFolder temp_;
};

TEST_F(IpcProcessTest, LaterInstancesHandTheirFilesToTheListenerAndEnd) {
  auto listener = StartListener({"-i", "X"});
  const pid_t listenerPid = listener->Pid();
  ASSERT_TRUE(Listening(kBound)) << ReadFileBytes(temp_ / "listener.out");
  EXPECT_EQ(ModeOf(temp_ / "app/Seriograph/IPC"), 0700u);
  EXPECT_EQ(ModeOf(IpcFile()), 0600u);

  // Without any display: a window would end the process with an error.
  // Bounds here only tell a hang from an answer; latency is measured in bench/.
  const auto sent = Send({"a.txt", "b.txt"});
  EXPECT_EQ(sent.exitCode, 0) << sent.output;
  EXPECT_TRUE(WaitFor([&] { return HandOffLogged(listenerPid, {"a.txt", "b.txt"}); }, kBound));

  // One after another: instances started together may, on a busy machine, outlast the protocol's
  // fixed waits and keep their files (the twenty-instance test below allows for that).
  for (const char* file : {"c1.txt", "c2.txt", "c3.txt"}) {
    const auto result = Send({file});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(WaitFor([&] { return HandOffLogged(listenerPid, {file}); }, kBound)) << file;
  }
  EXPECT_TRUE(listener->Running());
}

TEST_F(IpcProcessTest, AfterTheListenerWasKilledTheNextInstanceListensAtOnce) {
  auto first = StartListener({"-i", "X"});
  ASSERT_TRUE(Listening(kBound)) << ReadFileBytes(temp_ / "listener.out");
  first->Kill(SIGKILL);
  // Its file stays behind; a probe left in it must be answered by the new listener.
  WriteFileBytes(IpcFile(), "1");

  auto second = StartListener({"-i", "X", temp_ / "a.txt"});
  const pid_t secondPid = second->Pid();
  EXPECT_TRUE(Listening(kBound));
  const auto sent = Send({"d.txt"});
  EXPECT_EQ(sent.exitCode, 0) << sent.output;
  EXPECT_TRUE(WaitFor([&] { return HandOffLogged(secondPid, {"d.txt"}); }, kBound));
}

// A listener that answers the probe but never reads the message: the sender takes its message
// back and opens the files in a window of its own instead of losing them.
TEST_F(IpcProcessTest, UnreadMessageIsTakenBackAndTheSenderOpensItsOwnWindow) {
  for (const char* folder : {"app", "app/Seriograph", "app/Seriograph/IPC"}) mkdir((temp_ / folder).c_str(), 0700);
  platform::HeldFileLock silentListener;
  ASSERT_TRUE(silentListener.TryTake(temp_ / "app/Seriograph/IPC/Seriograph.IPC.X.lock"));
  WriteFileBytes(IpcFile(), "0");
  BackgroundProgram sender(kSeriographProgram, {"-i", "X", temp_ / "a.txt"}, Environment(true), temp_ / "sender.out");
  ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(IpcFile()) == "1"; }, kBound));
  {
    platform::ExclusiveFileStep answer(IpcFile(), kBound);
    ASSERT_TRUE(answer.Replace("0"));
  }
  // The message stands in the file only for the sender's wait; its taking back leaves the file empty.
  EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(IpcFile()).empty(); }, kBound));
  // Its own window has opened the file (and entered it into the recent list) and keeps running.
  const std::string settings = temp_ / "app/Seriograph/SeriographDisplay.dat";
  EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(settings).find(temp_ / "a.txt") != std::string::npos; }, kBound));
  EXPECT_TRUE(sender.Running()) << ReadFileBytes(temp_ / "sender.out");
}

// Twenty instances started together: each one hands its file over and ends, or, when the
// protocol's fixed waits ran out on a busy machine, keeps it for a window of its own (which fails
// here without a display). The listener opens each file handed over, and no other; it keeps running.
TEST_F(IpcProcessTest, TwentyInstancesStartedTogetherHandOverOrKeepTheirFiles) {
  auto listener = StartListener({"-i", "X"});
  const pid_t listenerPid = listener->Pid();
  ASSERT_TRUE(Listening(kBound)) << ReadFileBytes(temp_ / "listener.out");
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) {
    files.push_back("f" + std::to_string(i) + ".txt");
    WriteFileBytes(temp_ / files.back(), "1\n2\n");
  }
  std::vector<std::future<testing_support::ProgramResult>> senders;
  for (const std::string& file : files)
    senders.push_back(std::async(std::launch::async, [this, file] { return Send({file}); }));
  std::vector<bool> handedOver;
  for (size_t i = 0; i < senders.size(); ++i) {
    const auto result = senders[i].get();
    EXPECT_FALSE(result.timedOut) << files[i];
    handedOver.push_back(result.exitCode == 0);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (handedOver[i]) {
      EXPECT_TRUE(WaitFor([&] { return HandOffLogged(listenerPid, {files[i]}); }, kBound)) << files[i];
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!handedOver[i]) {
      EXPECT_FALSE(HandOffLogged(listenerPid, {files[i]})) << files[i] << " was kept and handed over";
    }
  }
  EXPECT_TRUE(listener->Running());
}

// A relative name means the file in the folder where it was given: the sender hands it over as an
// absolute path, and the first instance keeps its own command-line file absolute in the recent list.
TEST_F(IpcProcessTest, RelativeNamesMeanTheFilesOfTheFolderTheyWereGivenIn) {
  for (const char* folder : {"here", "there", "there/walk"}) mkdir((temp_ / folder).c_str(), 0700);
  WriteFileBytes(temp_ / "here/g.txt", "1\n2\n");
  WriteFileBytes(temp_ / "there/g.txt", "3\n4\n");  // the listener's own g.txt must not be opened
  WriteFileBytes(temp_ / "there/walk/a.txt", "5\n6\n");
  const auto inFolder = [](const std::string& folder, const std::string& arguments) {
    return std::vector<std::string>{"-c", "cd '" + folder + "' && exec '" + kSeriographProgram + "' " + arguments};
  };
  BackgroundProgram listener("/bin/sh", inFolder(temp_ / "there", "-i X walk/a.txt"), Environment(true),
                             temp_ / "listener.out");
  ASSERT_TRUE(Listening(kBound)) << ReadFileBytes(temp_ / "listener.out");
  const std::string settings = temp_ / "app/Seriograph/SeriographDisplay.dat";
  EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(settings).find(temp_ / "there/walk/a.txt") != std::string::npos; }, kBound))
      << "the recent list holds the absolute path";

  const auto sent = RunProgram("/bin/sh", inFolder(temp_ / "here", "-i X g.txt"), Environment(false), 120);
  EXPECT_EQ(sent.exitCode, 0) << sent.output;
  EXPECT_TRUE(WaitFor([&] { return HandOffLogged(listener.Pid(), {"here/g.txt"}); }, kBound));
  EXPECT_TRUE(WaitFor([&] { return ReadFileBytes(settings).find(temp_ / "here/g.txt") != std::string::npos; }, kBound));
  EXPECT_EQ(ReadFileBytes(settings).find(temp_ / "there/g.txt"), std::string::npos);
}

}  // namespace

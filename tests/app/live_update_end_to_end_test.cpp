// The real program follows a CSV file that this test appends to, as a measuring application would:
// started with "-u" on the offscreen platform with temporary settings, it must take in every line
// and stop once the file is cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "tab/live_update_reader.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::kSeriographProgram;
using namespace std::chrono_literals;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;

// The program running in the background; killed when the test ends.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                 const std::string& outputPath) {
    pid_ = fork();
    if (pid_ == 0) {
      const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(kSeriographProgram.c_str())};
      for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kSeriographProgram.c_str(), argv.data());
      _exit(127);
    }
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

 private:
  pid_t pid_ = -1;
};

// Waits up to bound for text to appear in the file at path; returns the file then.
std::string WaitForText(const std::string& path, const std::string& text, std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  std::string content;
  while (std::chrono::steady_clock::now() < end) {
    content = ReadFileBytes(path);
    if (content.find(text) != std::string::npos) return content;
    std::this_thread::sleep_for(20ms);
  }
  return content;
}

// Counts the opens of a file from the moment it is made; the program opens the followed file once
// for every look at it.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Watching() const { return fd_ >= 0; }
  // Waits up to bound until count opens were seen.
  bool WaitForOpens(int count, std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (opens_ < count && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_ >= count;
  }

 private:
  int fd_;
  int opens_ = 0;
};

TEST(LiveUpdateEndToEnd, TakesInEveryAppendedLineAndStopsWhenTheFileIsCutShort) {
  TempFolder temp;
  const std::string data = temp / "measure.csv";
  {
    std::ofstream(data, std::ios::binary) << "Zeit;Hoehe;Kraft\n0;0,5;1\n1;1,5;2\n";
  }
  const std::string log = temp / "docs/Seriograph.log";
  RunningProgram program({"-u", data},
                         {{"QT_QPA_PLATFORM", "offscreen"}, {"APPDATA", temp / "base"},
                          {"TR_PERSONAL_FOLDER", temp / "docs"}, {"TR_LOGLEVEL", "0"}},
                         temp / "output.txt");
  ASSERT_NE(WaitForText(log, "seriog:update:start", 120s).find("seriog:update:start"), std::string::npos)
      << ReadFileBytes(temp / "output.txt");

  // 20,000 lines in pieces of irregular size that end anywhere, a line's middle included.
  std::string lines;
  for (int i = 2; i < 20002; ++i) {
    lines += std::to_string(i) + ";" + std::to_string(i) + ",25;" + std::to_string(-i) + "\n";
  }
  std::mt19937 random(20002);
  std::uniform_int_distribution<size_t> pieceSize(1, 4000);
  std::uniform_int_distribution<int> pauseMicroseconds(0, 3000);
  for (size_t at = 0; at < lines.size();) {
    const size_t n = std::min(pieceSize(random), lines.size() - at);
    std::ofstream(data, std::ios::binary | std::ios::app) << lines.substr(at, n);
    at += n;
    std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
  }
  struct stat written {};
  ASSERT_EQ(::stat(data.c_str(), &written), 0);
  const auto lastSize = static_cast<size_t>(written.st_size);
  // The program catches up before the file is cut short, however busy the machine: a look that
  // began after the last write reads on to the end (one look takes up to the reader's step, more
  // than this file), and the next look comes only once the tab has taken that chunk in.
  ASSERT_LT(lastSize, tab::LiveUpdateReader::kStepBytes);
  OpenWatch watch(data);
  ASSERT_TRUE(watch.Watching());
  ASSERT_TRUE(watch.WaitForOpens(2, 120s)) << ReadFileBytes(temp / "output.txt");
  ASSERT_EQ(::truncate(data.c_str(), 20), 0);

  const std::string content = WaitForText(log, "seriog:update:stop", 120s);
  const std::regex stopLine("seriog:update:stop: +Updating stopped: \"" + data + "\" at position (\\d+), (\\d+) samples");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(content, match, stopLine)) << content;
  EXPECT_EQ(std::stoull(match[1].str()), lastSize);
  EXPECT_EQ(std::stoull(match[2].str()), 20002u);
  // The warning that follows is shown in a message box first; its log line is written once the
  // box is closed, so the tab page's tests check its text through the recording sink.
}

}  // namespace

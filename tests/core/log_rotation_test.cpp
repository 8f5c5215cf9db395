/*
 * Checks how a log file that has grown too large is moved aside when logging opens it. Each test
 * first lays out Seriograph.log and its numbered copies in a private folder, then logs one line
 * and ends logging, and last reads the files back. The layout has to come first, because the first
 * line that passes opens the file. Up to 1048576 bytes the file is continued, above that it
 * becomes a numbered copy and a new one is begun.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "core/log.h"
#include "core/log_file.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

class LogRotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TR_PERSONAL_FOLDER", folder_.path().c_str(), 1);
    core::EndLogging();
    core::BeginLogging();
    core::SetLogApplicationName("Seriograph");
  }
  void TearDown() override {
    core::EndLogging();
    core::BeginLogging();
  }
  // Leaves logging ended, so a second call in one test needs BeginLogging and the application name
  // again.
  void OpenAndRelease() {
    core::Log("rotate", 0) << "new line" << std::endl;
    core::EndLogging();
  }
  // Takes a point in time in seconds since the epoch, not an age: the smaller value is the older
  // file.
  void SetAge(const std::string& path, std::time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  std::string Numbered(int i) { return folder_ / ("Seriograph_" + std::to_string(i) + ".log"); }

  TempFolder folder_;
};

TEST_F(LogRotationTest, ExactlyOneMebibyteStays) {
  WriteFileBytes(folder_ / "Seriograph.log", std::string(1048576, 'x'));
  OpenAndRelease();
  // Reading a missing copy gives an empty string, so this means nothing was moved.
  EXPECT_EQ(ReadFileBytes(Numbered(1)), "");
  EXPECT_GT(ReadFileBytes(folder_ / "Seriograph.log").size(), 1048576u);
}

TEST_F(LogRotationTest, LargerFileMovesToFirstFreeNumber) {
  WriteFileBytes(folder_ / "Seriograph.log", std::string(1048577, 'x'));
  WriteFileBytes(Numbered(1), "one");
  WriteFileBytes(Numbered(2), "two");
  SetAge(Numbered(1), 1000);
  OpenAndRelease();
  EXPECT_EQ(ReadFileBytes(Numbered(1)), "one");  // the first free number wins, not the oldest
  EXPECT_EQ(ReadFileBytes(Numbered(3)).size(), 1048577u);
  const std::string fresh = ReadFileBytes(folder_ / "Seriograph.log");
  EXPECT_NE(fresh.find("new line"), std::string::npos);
  EXPECT_LT(fresh.size(), 1000u);
}

TEST_F(LogRotationTest, AllNineTakenReusesTheOldest) {
  WriteFileBytes(folder_ / "Seriograph.log", std::string(1048577, 'x'));
  for (int i = 1; i <= 9; ++i) {
    WriteFileBytes(Numbered(i), "copy " + std::to_string(i));
    // Copy 6 gets 100000, the others 100010 to 100090, so the oldest is neither the first nor the
    // last number.
    SetAge(Numbered(i), 100000 + (i == 6 ? 0 : i * 10));
  }
  OpenAndRelease();
  EXPECT_EQ(ReadFileBytes(Numbered(6)).size(), 1048577u);
  for (int i : {1, 5, 7, 9}) EXPECT_EQ(ReadFileBytes(Numbered(i)), "copy " + std::to_string(i));
}

// A FIFO where the log or a numbered copy belongs: logging goes on without waiting for a reader
// or a writer, and the FIFO is left as it is.
TEST_F(LogRotationTest, FifosInTheLogFolderBlockNothing) {
  // The FIFO occupies number 1, so the large log has to go to number 2.
  ASSERT_EQ(::mkfifo(Numbered(1).c_str(), 0600), 0);
  WriteFileBytes(folder_ / "Seriograph.log", std::string(1048577, 'x'));
  OpenAndRelease();
  EXPECT_EQ(ReadFileBytes(Numbered(2)).size(), 1048577u);
  struct stat info {};
  ASSERT_EQ(::stat(Numbered(1).c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // mkfifo fails on a name that exists, so the new log goes first.
  ASSERT_EQ(::unlink((folder_ / "Seriograph.log").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder_ / "Seriograph.log").c_str(), 0600), 0);
  core::BeginLogging();
  core::SetLogApplicationName("Seriograph");
  OpenAndRelease();
  ASSERT_EQ(::stat((folder_ / "Seriograph.log").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace

// Start-up runs the real program: it must prepare its folders and end without a window on the
// batch road, with no display at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::kSeriographProgram;
using testing_support::TempFolder;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::map<std::string, std::string> NoDisplay(const std::string& appData, const std::string& personal) {
  return {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""},
          {"APPDATA", appData}, {"TR_PERSONAL_FOLDER", personal}, {"TR_LOGLEVEL", ""}};
}

TEST(Startup, BatchRoadCreatesFoldersAndEndsWithoutDisplay) {
  TempFolder temp;
  const std::string base = temp / "base";
  const auto result = RunProgram(kSeriographProgram, {"-p", "a", "b", "c", "d"}, NoDisplay(base, temp / "docs"), 120);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 10) << result.output;  // the data file "a" does not exist
  EXPECT_TRUE(IsFolder(base));
  EXPECT_TRUE(IsFolder(base + "/Seriograph"));
  EXPECT_TRUE(IsFolder(base + "/Seriograph/IPC"));
}

TEST(Startup, FolderThatCannotBeCreatedIsLoggedAndStartupGoesOn) {
  TempFolder temp;
  testing_support::WriteFileBytes(temp / "plainfile", "x");
  const std::string base = temp / "plainfile/base";  // below a regular file: cannot be created
  const auto result = RunProgram(kSeriographProgram, {"-p"}, NoDisplay(base, temp / "docs"), 120);
  EXPECT_FALSE(result.timedOut);
  EXPECT_NE(result.exitCode, -1) << result.output;
  const std::string log = ReadFileBytes(temp / "docs/Seriograph.log");
  EXPECT_NE(log.find("error:file:mkdir:failed: Failed to create directory \"" + base + "\": "), std::string::npos) << log;
  EXPECT_NE(log.find("error:file:mkdir:failed: Failed to create directory \"" + base + "/Seriograph/IPC\""),
            std::string::npos);
  // Without a display the message box goes to standard error instead of blocking.
  EXPECT_NE(result.output.find("Error: file:mkdir:failed"), std::string::npos);
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

TEST(Startup, MissingParentsOfTheSettingsAndLogFoldersAreCreated) {
  // A fresh home without ~/Documents and ~/.config: the log file was once never written.
  TempFolder temp;
  const std::string home = temp / "home";
  ASSERT_TRUE(IsFolder(temp.path()) && mkdir(home.c_str(), 0755) == 0);
  auto environment = NoDisplay("", "");
  environment["HOME"] = home;
  environment["XDG_CONFIG_HOME"] = "";
  const auto result = RunProgram(kSeriographProgram, {"-p", "a", "b", "c", "d"}, environment, 120);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.output.find("Failed to CreateFile"), std::string::npos) << result.output;
  const std::string log = ReadFileBytes(home + "/Documents/trelvo/Seriograph.log");
  EXPECT_NE(log.find("Log Seriograph started"), std::string::npos) << log;
  EXPECT_EQ(Mode(home + "/Documents/trelvo"), 0700u);
  for (const char* folder : {"/.config/trelvo", "/.config/trelvo/Seriograph", "/.config/trelvo/Seriograph/IPC"})
    EXPECT_EQ(Mode(home + folder), 0700u) << folder;

  // Settings below an APPDATA whose parents are missing.
  const std::string base = temp / "deep/er/base";
  const auto deep = RunProgram(kSeriographProgram, {"-p", "a", "b", "c", "d"}, NoDisplay(base, temp / "docs/a/b"), 120);
  EXPECT_TRUE(IsFolder(base + "/Seriograph/IPC")) << deep.output;
  EXPECT_NE(ReadFileBytes(temp / "docs/a/b/Seriograph.log").find("Log Seriograph started"), std::string::npos);
}

}  // namespace

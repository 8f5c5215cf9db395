// Start-up runs the real program: it must prepare its folders and end without a window on the
// batch road, with no display at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::TempFolder;

const std::string kProgram = std::string(SG_BIN_DIR) + "/seriograph";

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
  const auto result = RunProgram(kProgram, {"-p", "a", "b", "c", "d"}, NoDisplay(base, temp / "docs"), 30);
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
  const auto result = RunProgram(kProgram, {"-p"}, NoDisplay(base, temp / "docs"), 30);
  EXPECT_FALSE(result.timedOut);
  EXPECT_NE(result.exitCode, -1) << result.output;
  const std::string log = ReadFileBytes(temp / "docs/Seriograph.log");
  EXPECT_NE(log.find("error:file:mkdir:failed: Failed to create directory \"" + base + "\": "), std::string::npos) << log;
  EXPECT_NE(log.find("error:file:mkdir:failed: Failed to create directory \"" + base + "/Seriograph/IPC\""),
            std::string::npos);
  // Without a display the message box goes to standard error instead of blocking.
  EXPECT_NE(result.output.find("Error: file:mkdir:failed"), std::string::npos);
}

}  // namespace

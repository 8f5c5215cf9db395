// Two instances of the real program on one settings folder (offscreen platform): the recent files
// and folders that either opened are in SeriographDisplay.dat after both have ended, whichever ends
// first and also when one is killed with SIGKILL. Before, the instance that ended last wrote its
// own memory over the file and the other's entries were gone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/display_dataset.h"
#include "platform/text_codec.h"
#include "tests/support/background_program.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_for.h"

namespace {

using testing_support::BackgroundProgram;
using testing_support::kSeriographProgram;
using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WaitFor;
using testing_support::WriteFileBytes;

struct Record {
  std::vector<std::wstring> files, folders;
};

Record ReadRecord(const std::string& path) {
  core::SeriographDisplayDataset record;
  if (!record.Load(platform::DecodePath(path))) return {};
  return {record.GetRecentFiles(), record.GetRecentFolders()};
}

bool Lists(const std::vector<std::wstring>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), platform::DecodePath(path)) != list.end();
}

TEST(SettingsTwoInstancesProcessTest, RecentFilesAndFoldersOfBothInstancesSurviveEitherEnd) {
  enum class End { AFirst, BFirst, AKilled, BKilled };
  for (End end : {End::AFirst, End::BFirst, End::AKilled, End::BKilled}) {
    SCOPED_TRACE(static_cast<int>(end));
    TempFolder temp;
    const std::string folder = temp / "measurements";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::vector<std::string> aFiles;
    for (int i = 1; i <= 5; ++i) {
      aFiles.push_back(folder + "/part" + std::to_string(i) + ".txt");
      WriteFileBytes(aFiles.back(), "x y\n1 2\n3 4\n5 6\n");
    }
    const std::string bFile = temp / "b.txt";
    WriteFileBytes(bFile, "x y\n1 2\n3 4\n5 6\n");
    const std::string record = temp / "app/Seriograph/SeriographDisplay.dat";
    const auto environment = [&](const std::string& name) {
      return std::map<std::string, std::string>{{"DISPLAY", ""},
                                                {"WAYLAND_DISPLAY", ""},
                                                {"QT_QPA_PLATFORM", "offscreen"},
                                                {"APPDATA", temp / "app"},
                                                {"TR_PERSONAL_FOLDER", temp / ("docs-" + name)},
                                                {"TR_LOGLEVEL", ""}};
    };
    // A opens the folder (each of its files gets a tab and a recent entry), B one file; each
    // entry is saved the moment it is added.
    BackgroundProgram a(kSeriographProgram, {"-i", "A", folder}, environment("a"), temp / "a.out");
    ASSERT_TRUE(WaitFor([&] {
      const Record r = ReadRecord(record);
      return Lists(r.folders, folder + "/") && std::all_of(aFiles.begin(), aFiles.end(), [&](auto& f) { return Lists(r.files, f); });
    })) << ReadFileBytes(temp / "a.out");
    BackgroundProgram b(kSeriographProgram, {"-i", "B", bFile}, environment("b"), temp / "b.out");
    ASSERT_TRUE(WaitFor([&] { return Lists(ReadRecord(record).files, bFile); })) << ReadFileBytes(temp / "b.out");
    // Both windows are up and idle once their IPC listeners answer.
    for (const char* id : {"A", "B"}) {
      ASSERT_TRUE(WaitFor([&] {
        return ReadFileBytes(temp / (std::string("app/Seriograph/IPC/Seriograph.IPC.") + id + ".dat")) == "0";
      }));
    }

    BackgroundProgram& first = end == End::AFirst || end == End::AKilled ? a : b;
    BackgroundProgram& last = &first == &a ? b : a;
    first.Kill(end == End::AKilled || end == End::BKilled ? SIGKILL : SIGTERM);
    last.Kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(last.Status()) && WEXITSTATUS(last.Status()) == 0) << last.Status();

    const Record after = ReadRecord(record);
    EXPECT_TRUE(Lists(after.folders, folder + "/"));
    for (const std::string& f : aFiles) EXPECT_TRUE(Lists(after.files, f)) << f;
    EXPECT_TRUE(Lists(after.files, bFile));
    EXPECT_EQ(after.files.size(), 6u);
  }
}

}  // namespace

// What the window's writers do with the file they are given: Sitzung speichern, the text and MAT
// export and the favorites export refuse a file the user may not write (message 1292, the file
// unchanged, nothing left beside it), write through a symbolic link to the file it points to, and
// take a name as long as the file system allows.
#include <gtest/gtest.h>

#include <QPushButton>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "app/main_window.h"
#include "app/manage_favorites_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/localized_string.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/main_window_test_support.h"
#include "tests/support/ordinary_user.h"

namespace {

using main_window_testing::MainWindowTest;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using Call = RecordingUiServices::Call;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class FileTargetsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    calc::InstallOperationIdMapping();
    core::GetCalcDataset().GetFavorites() = {{{{calc::FindOperationIndexById(0), L"5;+", L""}}, L"A"}};
  }
  void TearDown() override {
    core::GetCalcDataset().GetFavorites() = {};
    MainWindowTest::TearDown();
  }

  // The writers of the window, each given path through the save dialog.
  struct Writer {
    const char* what;
    const char* extension;
    std::function<void(CSeriographDlg&)> run;
  };
  std::vector<Writer> Writers() {
    return {
        {"session", ".sgs", [](CSeriographDlg& w) { w.OnSaveSessionAs(); }},
        {"text export", ".txt", [](CSeriographDlg& w) { w.TabPage(0)->ExportToFile(); }},
        {"MAT export", ".mat", [](CSeriographDlg& w) { w.TabPage(0)->ExportToFile(); }},
        {"favorites export", ".sgf",
         [this](CSeriographDlg&) {
           CSGManageFavoritesDialog dialog(nullptr, ui_);
           dialog.ExportButton()->click();
         }},
    };
  }
  // Runs the writer on path; the messages it showed.
  std::vector<RecordingUiServices::Record> Write(CSeriographDlg& window, const Writer& writer, const std::string& path) {
    const size_t before = ui_.Calls(Call::Message).size();
    ui_.saveFiles.push_back(Wide(path));
    writer.run(window);
    std::vector<RecordingUiServices::Record> messages = ui_.Calls(Call::Message);
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    return messages;
  }
};

// A file of mode 0444 in the user's own folder: the rename would be allowed, the file is still not
// replaced. Runs as the user nobody when the tests run as root.
TEST_F(FileTargetsTest, FilesTheUserMayNotWriteShowTheMessageAndStayAsTheyWere) {
  SG_RUN_AS_ORDINARY_USER();
  CSeriographDlg window({WriteDataFile("data.txt")}, false);
  window.OnInitDialog();
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.what);
    const std::string path = temp_ / (std::string("protected") + writer.extension);
    WriteFileBytes(path, "old bytes");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::set<std::string> before = NamesIn(temp_.path());
    const auto messages = Write(window, writer, path);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, core::LoadLocalizedString(1292));
    EXPECT_EQ(ReadFileBytes(path), "old bytes");
    EXPECT_EQ(NamesIn(temp_.path()), before);
  }
}

// Through a link (into another folder, or pointing nowhere yet) each writer writes the file the
// link points to, the same bytes as to a plain file, and the link stays; a 250-byte name is
// written as any other.
TEST_F(FileTargetsTest, LinksAreWrittenThroughAndLongNamesTaken) {
  CSeriographDlg window({WriteDataFile("data.txt")}, false);
  window.OnInitDialog();
  std::filesystem::create_directories(temp_ / "kept");
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.what);
    const std::string extension = writer.extension;
    const std::string plain = temp_ / ("plain" + extension);
    const std::string existing = temp_ / ("kept/old" + extension);
    const std::string missing = temp_ / ("kept/new" + extension);
    const std::string toExisting = temp_ / ("to-old" + extension);
    const std::string toMissing = temp_ / ("to-new" + extension);
    const std::string longName = temp_ / (std::string(250 - extension.size(), 'n') + extension);
    WriteFileBytes(existing, "old bytes");
    ASSERT_EQ(::symlink(existing.c_str(), toExisting.c_str()), 0);
    ASSERT_EQ(::symlink(("kept/new" + extension).c_str(), toMissing.c_str()), 0);
    for (const std::string& path : {plain, toExisting, toMissing, longName})
      EXPECT_TRUE(Write(window, writer, path).empty()) << path;
    const std::string bytes = ReadFileBytes(plain);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(ReadFileBytes(existing), bytes);
    EXPECT_EQ(ReadFileBytes(missing), bytes);
    EXPECT_EQ(ReadFileBytes(longName), bytes);
    EXPECT_TRUE(IsLink(toExisting));
    EXPECT_TRUE(IsLink(toMissing));
  }
  EXPECT_EQ(NamesIn(temp_ / "kept").size(), 2u + 2u * Writers().size());
}

}  // namespace

// What the window's writers do with the file they are given: Sitzung speichern, the text and MAT
// export and the favorites export refuse a file the user may not write (the message names the
// cause, the file unchanged, nothing left beside it), write through a symbolic link to the file it
// points to, take a name as long as the file system allows, write a prepared file in a folder the
// user may not write in place, and name the system's cause of a failed write.
#include <gtest/gtest.h>

#include <QPushButton>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include <QPrinter>

#include <cstdlib>

#include "app/main_window.h"
#include "app/manage_favorites_dialog.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/atomic_file.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/write_failure_message.h"
#include "tab/pdf_file_check.h"
#include "tab/widgets/print_worker.h"
#include "tab/widgets/tab_dialog.h"
#include "tests/app/scoped_small_file_system.h"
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
    SetPrintDialogForTests(nullptr);
    SetPrintWorkerWaitForTests(std::chrono::milliseconds(2000));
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
  // Prints the first tab into path as a PDF file; the messages shown.
  std::vector<RecordingUiServices::Record> Print(CSeriographDlg& window, const std::string& path) {
    const size_t before = ui_.Calls(Call::Message).size();
    SetPrintWorkerWaitForTests(std::chrono::seconds(120));
    SetPrintDialogForTests([path](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(path));
      printer.setResolution(300);
      return true;
    });
    window.TabPage(0)->StartPrint();
    window.TabPage(0)->StopPrintThread();
    main_window_testing::ProcessEvents();  // the message comes by a queued call
    std::vector<RecordingUiServices::Record> messages = ui_.Calls(Call::Message);
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    return messages;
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
    EXPECT_EQ(messages[0].text, core::WriteFailureMessage(Wide(path), EACCES));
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

// In a folder the user may not write (here the user's own of mode 0555, which its owner may not
// write either), files of mode 0666 that a measuring set-up prepared: every writer writes the new
// content in place (the same bytes as into a plain file; the printout a whole PDF) without a
// message, and the log says the write was in place; a file of mode 0444 there is still refused
// with the system's cause and stays as it was. Runs as the user nobody when the tests run as root.
TEST_F(FileTargetsTest, FilesInAFolderTheUserMayNotWriteAreWrittenInPlace) {
  SG_RUN_AS_ORDINARY_USER();
  CSeriographDlg window({WriteDataFile("data.txt")}, false);
  window.OnInitDialog();
  const std::string locked = temp_ / "locked";
  std::filesystem::create_directories(locked);
  std::vector<std::string> prepared;
  for (const Writer& writer : Writers()) prepared.push_back(std::string("open") + writer.extension);
  prepared.push_back("open.pdf");
  for (const std::string& name : prepared) {
    WriteFileBytes(locked + "/" + name, std::string(100000, 'o'));  // longer than any new content
    ASSERT_EQ(::chmod((locked + "/" + name).c_str(), 0666), 0);
  }
  WriteFileBytes(locked + "/protected.sgs", "old bytes");
  ASSERT_EQ(::chmod((locked + "/protected.sgs").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.what);
    const std::string plain = temp_ / (std::string("plain") + writer.extension);
    const std::string target = locked + "/open" + writer.extension;
    EXPECT_TRUE(Write(window, writer, plain).empty());
    EXPECT_TRUE(Write(window, writer, target).empty());
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(plain));
  }
  EXPECT_TRUE(Print(window, locked + "/open.pdf").empty());
  EXPECT_EQ(tab::IncompletePdfReason(locked + "/open.pdf"), "");
  const auto refused = Write(window, Writers().front(), locked + "/protected.sgs");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, core::WriteFailureMessage(Wide(locked + "/protected.sgs"), EACCES));
  EXPECT_EQ(ReadFileBytes(locked + "/protected.sgs"), "old bytes");
  ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
  EXPECT_EQ(NamesIn(locked).size(), 3u + prepared.size()) << "the prepared files, protected.sgs, . and ..";
  const std::string log =
      ReadFileBytes(std::string(std::getenv("TR_PERSONAL_FOLDER")) + "/" + core::LogApplicationName() + ".log");
  EXPECT_NE(log.find("open.sgs\" was written in place, not atomically"), std::string::npos) << log;
  EXPECT_NE(log.find("open.pdf\" was written in place, not atomically"), std::string::npos) << log;
}

// A write that fails names the system's own cause in its message: a FIFO and /dev/null are no
// regular files, a full file system has no space left, a read-only one is read-only. Nothing is
// left in the file system. The mounts need root; without them the first two causes are tried.
TEST_F(FileTargetsTest, FailedWritesNameTheSystemsCause) {
  CSeriographDlg window({WriteDataFile("data.txt")}, false);
  window.OnInitDialog();
  const std::string fifo = temp_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  testing_support::ScopedSmallFileSystem full(64);
  testing_support::ScopedSmallFileSystem readOnly(64);
  std::vector<std::string> extensions = {".pdf"};
  for (const Writer& writer : Writers()) extensions.push_back(writer.extension);
  bool mountsReady = false;
  const auto cases = testing_support::FailedWriteTargets(fifo, full, readOnly, extensions, mountsReady);
  ASSERT_TRUE(mountsReady);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(writer.what);
      const std::string path = c.path(writer.extension);
      const auto messages = Write(window, writer, path);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, core::WriteFailureMessage(Wide(path), c.cause));
    }
    const std::string pdf = c.path(".pdf");
    const auto messages = Print(window, pdf);
    ASSERT_EQ(messages.size(), 1u) << "print";
    EXPECT_EQ(messages[0].text, core::WriteFailureMessage(Wide(pdf), c.cause)) << "print";
  }
  if (!full.mounted()) GTEST_SKIP() << "the full and read-only file systems need root's mount";
  EXPECT_EQ(NamesIn(full / "").size(), 3u) << "only the filler beside . and ..";
}

}  // namespace

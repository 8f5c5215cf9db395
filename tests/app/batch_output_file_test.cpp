// The batch output as a file on the disk: a name as long as the file system takes, an output named
// through a symbolic link, and an output the user may not write (run as the user nobody, since root
// passes every permission check): exit code 17, the file unchanged, the cause on standard error.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "app/batch_mode.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/favorites_file.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::RunProgram;
using testing_support::kSeriographProgram;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// One output per format: raw doubles, the text table, MAT level 5.
const char* const kExtensions[] = {".bin", ".txt", ".mat"};

std::set<std::string> FolderNames(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
    closedir(dir);
  }
  for (const char* own : {".", "..", "appdata", "docs"}) names.erase(own);
  return names;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class BatchOutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calc::InstallOperationIdMapping();
    core::SeriographCalcDataset record;
    record.GetFavorites() = {{{{calc::FindOperationIndexById(0), L"5;+", L""}}, L"A"}};
    ASSERT_TRUE(core::WriteFavoritesFile(platform::DecodePath(temp_ / "fav.sgf"), record));
    WriteFileBytes(temp_ / "s.txt", "1\n2\n3\n");
  }

  // Runs batch mode on s.txt with favorite A; as the user nobody when asOrdinaryUser and the test
  // runs as root (setpriv, else runuser).
  testing_support::ProgramResult Batch(const std::string& output, bool asOrdinaryUser = false) {
    std::vector<std::string> arguments = {"-p", temp_ / "s.txt", temp_ / "fav.sgf", "A", output};
    std::string program = kSeriographProgram;
    if (asOrdinaryUser && ::geteuid() == 0) {
      if (::access("/usr/bin/setpriv", X_OK) == 0) {
        arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", kSeriographProgram});
        program = "/usr/bin/setpriv";
      } else {
        arguments.insert(arguments.begin(), {"-u", "nobody", "--", kSeriographProgram});
        program = "/usr/sbin/runuser";
      }
    }
    return RunProgram(program, arguments,
                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"TR_LOGLEVEL", ""},
                       {"HOME", "/tmp"}, {"APPDATA", temp_ / "appdata"}, {"TR_PERSONAL_FOLDER", temp_ / "docs"}},
                      60);
  }
  static bool CanRunAsOrdinaryUser() {
    return ::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) == 0 || ::access("/usr/sbin/runuser", X_OK) == 0;
  }

  TempFolder temp_;
};

// A 250-byte name (the file system takes 255) is written in every format.
TEST_F(BatchOutputFileTest, LongNamesAreWritten) {
  for (const char* extension : kExtensions) {
    SCOPED_TRACE(extension);
    const std::string name = std::string(250 - 4, 'o') + extension;
    const auto r = Batch(temp_ / name);
    EXPECT_EQ(r.exitCode, kBatchSucceeded) << r.output;
    EXPECT_FALSE(ReadFileBytes(temp_ / name).empty());
  }
  EXPECT_EQ(FolderNames(temp_.path()).size(), 2u + std::size(kExtensions));
}

// An output named through a link (into another folder, or pointing nowhere yet) is written into
// the file the link points to; the link stays.
TEST_F(BatchOutputFileTest, LinksAreWrittenThrough) {
  std::filesystem::create_directories(temp_ / "kept");
  for (const char* extension : kExtensions) {
    SCOPED_TRACE(extension);
    const std::string plain = temp_ / (std::string("plain") + extension);
    ASSERT_EQ(Batch(plain).exitCode, kBatchSucceeded);
    for (const bool exists : {true, false}) {
      const std::string target = temp_ / "kept/" + (exists ? "old" : "new") + extension;
      const std::string link = temp_ / (exists ? "to-old" : "to-new") + extension;
      if (exists) WriteFileBytes(target, "old");
      ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
      const auto r = Batch(link);
      EXPECT_EQ(r.exitCode, kBatchSucceeded) << r.output;
      EXPECT_TRUE(IsLink(link));
      // A level-5 file carries the time of its writing: compare its size only.
      if (std::string(extension) == ".mat") {
        EXPECT_EQ(ReadFileBytes(target).size(), ReadFileBytes(plain).size());
      } else {
        EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(plain));
      }
    }
  }
  EXPECT_EQ(FolderNames(temp_ / "kept").size(), 2u * std::size(kExtensions));
}

// An output of mode 0444 in a folder open to all: the rename would be allowed, the file is still
// not replaced (nor through a link to it). Exit code 17, the file's bytes unchanged, and the line
// on standard error names the file and the system's cause.
TEST_F(BatchOutputFileTest, OutputsTheUserMayNotWriteAreRefused) {
  if (!CanRunAsOrdinaryUser()) GTEST_SKIP() << "running as root without setpriv or runuser";
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0777), 0);
  const std::string cause = core::ErrorText(EACCES);
  for (const char* extension : kExtensions) {
    const std::string target = temp_ / (std::string("protected") + extension);
    const std::string link = temp_ / (std::string("link") + extension);
    WriteFileBytes(target, "old bytes");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    for (const std::string& output : {target, link}) {
      SCOPED_TRACE(output);
      const std::set<std::string> before = FolderNames(temp_.path());
      const auto r = Batch(output, true);
      if (r.exitCode == 126 || r.exitCode == 127) GTEST_SKIP() << "the user nobody cannot run the program:\n" << r.output;
      EXPECT_EQ(r.exitCode, kBatchOutputNotWritten) << r.output;
      EXPECT_EQ(ReadFileBytes(target), "old bytes");
      EXPECT_EQ(FolderNames(temp_.path()), before);
      EXPECT_TRUE(IsLink(link));
      EXPECT_NE(r.output.find("Error: batch:output:failed\nCannot write the output file \"" + output + "\": " + cause),
                std::string::npos)
          << r.output;
    }
  }
}

}  // namespace

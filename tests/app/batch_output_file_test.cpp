// The batch output as a file on the disk: a name as long as the file system takes, an output named
// through a symbolic link, and an output the user may not write (run as the user nobody, since root
// passes every permission check): exit code 17, the file unchanged, the cause on standard error.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "app/batch_mode.h"
#include "calc/operation_catalogue.h"
#include "core/calc_dataset.h"
#include "core/favorites_file.h"
#include "core/utilities.h"
#include "platform/text_codec.h"
#include "core/atomic_file.h"
#include "tests/app/scoped_small_file_system.h"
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

// Prepared output files of the user's (mode 0666) in a folder of root's of mode 0755, which the
// user may not write: batch mode writes each format in place (the same bytes as into a plain file)
// and the log says so; an output of mode 0444 there is still refused (exit 17, unchanged). Needs
// root to prepare the folder and to run the program as the user nobody.
TEST_F(BatchOutputFileTest, PreparedOutputsInALockedFolderAreWrittenInPlace) {
  if (::geteuid() != 0 || !CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root with setpriv or runuser";
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
  std::filesystem::create_directories(temp_ / "docs");
  std::filesystem::create_directories(temp_ / "appdata");
  for (const char* own : {"docs", "appdata"})
    ASSERT_EQ(::chown((temp_ / own).c_str(), testing_support::kOrdinaryUserId, testing_support::kOrdinaryUserId), 0);
  const std::string locked = temp_ / "locked";
  std::filesystem::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
  const auto prepare = [](const std::string& path, mode_t mode) {
    WriteFileBytes(path, std::string(5000, 'o'));
    ASSERT_EQ(::chown(path.c_str(), testing_support::kOrdinaryUserId, testing_support::kOrdinaryUserId), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  for (const char* extension : kExtensions) {
    SCOPED_TRACE(extension);
    const std::string plain = temp_ / (std::string("plain") + extension);
    const std::string target = locked + "/out" + extension;
    const std::string refused = locked + "/refused" + extension;
    prepare(target, 0666);
    prepare(refused, 0444);
    ASSERT_EQ(Batch(plain).exitCode, kBatchSucceeded);
    std::remove((temp_ / "docs/Seriograph.log").c_str());
    const auto r = Batch(target, true);
    if (r.exitCode == 126 || r.exitCode == 127) GTEST_SKIP() << "the user nobody cannot run the program:\n" << r.output;
    EXPECT_EQ(r.exitCode, kBatchSucceeded) << r.output;
    // A level-5 file carries the time of its writing: compare its size only.
    if (std::string(extension) == ".mat") {
      EXPECT_EQ(ReadFileBytes(target).size(), ReadFileBytes(plain).size());
    } else {
      EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(plain));
    }
    const std::string log = ReadFileBytes(temp_ / "docs/Seriograph.log");
    EXPECT_NE(log.find(target + "\" was written in place, not atomically"), std::string::npos) << log;
    EXPECT_EQ(Batch(refused, true).exitCode, kBatchOutputNotWritten);
    EXPECT_EQ(ReadFileBytes(refused), std::string(5000, 'o'));
  }
  EXPECT_EQ(FolderNames(locked).size(), 2u * std::size(kExtensions));
}

// A failed output names the system's own cause on standard error: a FIFO and /dev/null are no
// regular files, a full file system has no space left, a read-only one is read-only. The mounts
// need root; without them the first two causes are tried.
TEST_F(BatchOutputFileTest, FailedOutputsNameTheSystemsCause) {
  const std::string fifo = temp_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  testing_support::ScopedSmallFileSystem full(64);
  testing_support::ScopedSmallFileSystem readOnly(64);
  bool mountsReady = false;
  const auto cases = testing_support::FailedWriteTargets(fifo, full, readOnly, {std::begin(kExtensions), std::end(kExtensions)},
                                                         mountsReady);
  ASSERT_TRUE(mountsReady);
  for (const auto& c : cases) {
    for (const char* extension : kExtensions) {
      const std::string output = c.path(extension);
      SCOPED_TRACE(c.what + " " + output);
      const auto r = Batch(output);
      EXPECT_EQ(r.exitCode, kBatchOutputNotWritten) << r.output;
      EXPECT_NE(r.output.find("Cannot write the output file \"" + output + "\": " + core::ErrorText(c.cause)),
                std::string::npos)
          << r.output;
    }
  }
  if (!full.mounted()) GTEST_SKIP() << "the full and read-only file systems need root's mount";
}

}  // namespace

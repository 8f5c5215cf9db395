#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/utilities.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// Room set aside ahead of the writing is no part of the file: the file holds what was written,
// whether the room was too much, exact or none.
TEST(AtomicFileWriterTest, ReservedRoomLeavesTheFileAsWritten) {
  const std::string bytes(3 << 20, 'x');  // beyond the writer's own buffer, so written straight out
  const struct {
    uint64_t reserve;
    const char* what;
  } cases[] = {{0, "none"}, {bytes.size() + 5, "exact (with the header)"}, {uint64_t{64} << 20, "too much"}};
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder / "out.bin";
    core::AtomicFileWriter out(path);
    out.Reserve(c.reserve);
    out.Write("head:");
    out.Write(bytes);
    ASSERT_TRUE(out.Commit()) << c.what;
    EXPECT_EQ(ReadFileBytes(path), "head:" + bytes) << c.what;
    EXPECT_EQ(EntriesIn(folder.path()), 1u) << c.what;
  }
}

// Room that no disk holds fails before anything is written: the old file stays and no temporary
// is left behind.
TEST(AtomicFileWriterTest, RoomBeyondTheDiskFailsAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "out.bin";
  WriteFileBytes(path, "old");
  core::AtomicFileWriter out(path);
  out.Reserve(uint64_t{1} << 60);
  if (out.ok()) GTEST_SKIP() << "this file system sets no room aside";
  EXPECT_TRUE(out.error() == ENOSPC || out.error() == EFBIG || out.error() == EDQUOT) << out.error();
  out.Write("new");
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every writer here, on the same bytes.
enum class Writer { kUnnamedTemporary, kNamedTemporary, kNamedAtomicFile };
const Writer kWriters[] = {Writer::kUnnamedTemporary, Writer::kNamedTemporary, Writer::kNamedAtomicFile};

const char* NameOf(Writer writer) {
  switch (writer) {
    case Writer::kUnnamedTemporary: return "unnamed temporary";
    case Writer::kNamedTemporary: return "named temporary";
    case Writer::kNamedAtomicFile: return "NamedAtomicFile";
  }
  return "";
}

// Writes bytes to path with the writer; 0 when written, else the writer's errno.
int WriteWith(Writer writer, const std::string& path, const std::string& bytes) {
  if (writer == Writer::kNamedAtomicFile) {
    core::NamedAtomicFile file(path);
    if (!file.ok()) return file.error();
    WriteFileBytes(file.temporaryPath(), bytes);  // as a writer that opens the file by name
    return file.Commit() ? 0 : file.error();
  }
  core::SetAtomicWriteUnnamedTemporaryAllowed(writer == Writer::kUnnamedTemporary);
  core::AtomicFileWriter out(path);
  out.Write(bytes);
  const int error = out.Commit() ? 0 : out.error();
  core::SetAtomicWriteUnnamedTemporaryAllowed(true);
  return error;
}

// A write to a symbolic link lands in the file at the link's end: the link stays a link, the file
// gets the new bytes and keeps its permission bits, and no temporary file is left in either folder.
// A link that points nowhere gets the file it names.
TEST(AtomicFileWriterTest, LinksAreWrittenThrough) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in "a" -> link text; the first is written
    bool targetExists;
  };
  for (const Writer writer : kWriters) {
    TempFolder folder;
    const std::string target = folder / "b/file.dat";
    const Case cases[] = {
        {"relative link into another folder", {{"link", "../b/file.dat"}}, true},
        {"absolute link", {{"link", target}}, true},
        {"chain of two links", {{"link", "next"}, {"next", "../b/file.dat"}}, true},
        {"link that points nowhere", {{"link", "../b/file.dat"}}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(NameOf(writer)) + ", " + c.what);
      std::filesystem::remove_all(folder / "a");
      std::filesystem::remove_all(folder / "b");
      std::filesystem::create_directories(folder / "a");
      std::filesystem::create_directories(folder / "b");
      for (const auto& [name, text] : c.links) ASSERT_EQ(::symlink(text.c_str(), (folder / "a/" + name).c_str()), 0);
      if (c.targetExists) {
        WriteFileBytes(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
      }
      EXPECT_EQ(WriteWith(writer, folder / "a/" + c.links.front().first, "new"), 0);
      for (const auto& link : c.links) EXPECT_TRUE(IsLink(folder / "a/" + link.first)) << link.first;
      EXPECT_EQ(ReadFileBytes(target), "new");
      if (c.targetExists) {
        EXPECT_EQ(ModeOf(target), 0640u);
      }
      EXPECT_EQ(EntriesIn(folder / "a"), c.links.size());
      EXPECT_EQ(EntriesIn(folder / "b"), 1u);
    }
  }
}

// Links in a circle name no file: nothing is written and the links stay.
TEST(AtomicFileWriterTest, CircleOfLinksIsRefused) {
  TempFolder folder;
  ASSERT_EQ(::symlink("y", (folder / "x").c_str()), 0);
  ASSERT_EQ(::symlink("x", (folder / "y").c_str()), 0);
  for (const Writer writer : kWriters) {
    EXPECT_EQ(WriteWith(writer, folder / "x", "new"), ELOOP) << NameOf(writer);
    EXPECT_TRUE(IsLink(folder / "x") && IsLink(folder / "y")) << NameOf(writer);
    EXPECT_EQ(EntriesIn(folder.path()), 2u) << NameOf(writer);
  }
}

// Any name the file system takes can be written, up to its limit of 255 bytes, new and replaced:
// the temporary file's name does not grow with the target's.
TEST(AtomicFileWriterTest, LongNamesAreWritten) {
  for (const size_t length : {size_t{250}, size_t{255}}) {
    for (const Writer writer : kWriters) {
      SCOPED_TRACE(std::to_string(length) + " bytes, " + NameOf(writer));
      TempFolder folder;
      const std::string path = folder / (std::string(length - 4, 'n') + ".bin");
      EXPECT_EQ(WriteWith(writer, path, "first"), 0);
      EXPECT_EQ(WriteWith(writer, path, "second"), 0);
      EXPECT_EQ(ReadFileBytes(path), "second");
      EXPECT_EQ(EntriesIn(folder.path()), 1u);
    }
  }
}

// Runs write in a forked child as an ordinary user; the child's result (an errno, 0 when
// written), or -1 when it could not become an ordinary user.
int AsOrdinaryUser(const std::function<int()>& write) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(testing_support::BecomeOrdinaryUser() ? write() : 255);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// A file the user may not write is never replaced, although the rename alone would be allowed by
// the folder: nothing changes on the disk and the writer says why. Through a link the same. A file
// the user may write is written (the refusal is the file's, not the user's). Root keeps the
// kernel's answer for root: it writes even a file of mode 0444.
TEST(AtomicFileWriterTest, TargetsTheUserMayNotWriteAreRefused) {
  TempFolder folder;
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);  // anyone may make and rename files here
  const std::string protectedFile = folder / "protected.bin";
  const std::string openFile = folder / "open.bin";
  const std::string link = folder / "link.bin";
  ASSERT_EQ(::symlink("protected.bin", link.c_str()), 0);
  // A temporary folder inside a private one (TMPDIR under a 0700 folder) is out of the user's reach.
  const int reach = AsOrdinaryUser([&] { return ::access(folder.path().c_str(), W_OK | X_OK) == 0 ? 0 : errno; });
  if (reach != 0) GTEST_SKIP() << "an ordinary user cannot act in the temporary folder here";
  for (const Writer writer : kWriters) {
    SCOPED_TRACE(NameOf(writer));
    std::filesystem::remove(protectedFile);
    WriteFileBytes(protectedFile, "old");
    ASSERT_EQ(::chmod(protectedFile.c_str(), 0444), 0);
    WriteFileBytes(openFile, "old");
    ASSERT_EQ(::chmod(openFile.c_str(), 0666), 0);
    for (const std::string& path : {protectedFile, link}) {
      const int error = AsOrdinaryUser([&] { return WriteWith(writer, path, "new"); });
      if (error < 0) GTEST_SKIP() << "cannot act as an ordinary user here";
      EXPECT_EQ(error, EACCES) << path;
      EXPECT_EQ(ReadFileBytes(protectedFile), "old");
      EXPECT_EQ(ModeOf(protectedFile), 0444u);
      EXPECT_TRUE(IsLink(link));
      EXPECT_EQ(EntriesIn(folder.path()), 3u);
    }
    EXPECT_EQ(AsOrdinaryUser([&] { return WriteWith(writer, openFile, "new"); }), 0);
    EXPECT_EQ(ReadFileBytes(openFile), "new");
    EXPECT_EQ(ModeOf(openFile), 0666u);
    if (::geteuid() == 0) {
      EXPECT_EQ(WriteWith(writer, protectedFile, "root"), 0);
      EXPECT_EQ(ReadFileBytes(protectedFile), "root");
      EXPECT_EQ(ModeOf(protectedFile), 0444u);
    }
    EXPECT_EQ(EntriesIn(folder.path()), 3u);
  }
}

}  // namespace

namespace {

// A folder the user may not write, holding files of the user's: under root a folder of root's of
// mode 0755 with files given to the ordinary user; run by an ordinary user the user's own folder
// of mode 0555 (the owner, too, may then make no file in it).
class LockedFolder {
 public:
  explicit LockedFolder(const std::vector<std::pair<std::string, mode_t>>& files) {
    for (const auto& [name, mode] : files) {
      WriteFileBytes(folder_ / name, "old");
      ::chmod((folder_ / name).c_str(), mode);
      if (::geteuid() == 0)
        ok_ &= ::chown((folder_ / name).c_str(), testing_support::kOrdinaryUserId, testing_support::kOrdinaryUserId) == 0;
    }
    ok_ &= ::chmod(folder_.path().c_str(), ::geteuid() == 0 ? 0755 : 0555) == 0;
  }
  ~LockedFolder() { ::chmod(folder_.path().c_str(), 0700); }
  bool ok() const { return ok_; }
  std::string operator/(const std::string& name) const { return folder_ / name; }
  const std::string& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  bool ok_ = true;
};

// In a folder the user may not write, a file the user may write is written in place by every
// writer (read back whole, the old content longer or shorter); a file of mode 0444 there is still
// refused and unchanged, and a new file cannot be made. Nothing is left beside them.
TEST(AtomicFileWriterTest, FilesInAFolderTheUserMayNotWriteAreWrittenInPlace) {
  for (const Writer writer : kWriters) {
    SCOPED_TRACE(NameOf(writer));
    LockedFolder folder({{"open.bin", 0666}, {"protected.bin", 0444}});
    ASSERT_TRUE(folder.ok());
    const int reach = AsOrdinaryUser([&] { return ::access(folder.path().c_str(), X_OK) == 0 ? 0 : errno; });
    if (reach != 0) GTEST_SKIP() << "an ordinary user cannot reach the temporary folder here";
    for (const std::string& bytes : {std::string("new and longer"), std::string("n"), std::string(3 << 20, 'z')}) {
      EXPECT_EQ(AsOrdinaryUser([&] { return WriteWith(writer, folder / "open.bin", bytes); }), 0);
      EXPECT_EQ(ReadFileBytes(folder / "open.bin"), bytes);
    }
    EXPECT_EQ(ModeOf(folder / "open.bin"), 0666u);
    EXPECT_EQ(AsOrdinaryUser([&] { return WriteWith(writer, folder / "protected.bin", "new"); }), EACCES);
    EXPECT_EQ(ReadFileBytes(folder / "protected.bin"), "old");
    EXPECT_EQ(AsOrdinaryUser([&] { return WriteWith(writer, folder / "missing.bin", "new"); }), EACCES);
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
  }
}

// A FIFO or a device as the target is refused with its own cause, not that of a folder; the FIFO
// stays a FIFO and no writer blocks on it.
TEST(AtomicFileWriterTest, TargetsThatAreNoRegularFilesAreRefusedAsSuch) {
  TempFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {{fifo, core::kErrorNotRegularFile}, {"/dev/null", core::kErrorNotRegularFile}, {folder.path(), EISDIR}};
  for (const auto& c : cases) {
    for (const Writer writer : kWriters) {
      SCOPED_TRACE(c.path + ", " + NameOf(writer));
      EXPECT_EQ(WriteWith(writer, c.path, "new"), c.error);
    }
  }
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
  EXPECT_EQ(core::ErrorText(core::kErrorNotRegularFile), "not a regular file");
}

}  // namespace

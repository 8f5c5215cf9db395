#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace

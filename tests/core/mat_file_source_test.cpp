#include "core/mat_file_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using core::mat_detail::FileCursor;
using core::mat_detail::MemoryCursor;

// Bytes that differ from piece to piece, so a piece copied to the wrong place shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A block of many megabytes is read in pieces side by side; it must come back whole and in order,
// from any position, and leave the cursor behind it.
TEST(MatCursorTest, LargeBlocksComeBackWholeAndInOrder) {
  const std::string bytes = Pattern((size_t{41} << 20) + 7);
  const struct {
    uint64_t from, count;
  } cases[] = {{0, bytes.size()}, {3, bytes.size() - 3}, {5, (uint64_t{32} << 20) + 1}, {1, 100}};
  for (const auto& c : cases) {
    MemoryCursor cursor(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(cursor.Seek(c.from));
    std::string out(c.count, '\0');
    ASSERT_TRUE(cursor.Read(out.data(), c.count)) << c.from << " " << c.count;
    EXPECT_TRUE(out == bytes.substr(c.from, c.count)) << c.from << " " << c.count;
    EXPECT_EQ(cursor.position(), c.from + c.count);
  }
}

// A file that is cut short after it was opened: the large read fails as a file that ended, and the
// cursor stays where it was.
TEST(MatCursorTest, AFileCutShortWhileReadFailsAsEnded) {
  testing_support::TempFolder folder;
  const std::string path = folder / "data.mat";
  testing_support::WriteFileBytes(path, Pattern(size_t{40} << 20));
  FileCursor cursor = FileCursor::Open(path);
  ASSERT_TRUE(cursor.isOpen());
  ASSERT_EQ(::truncate(path.c_str(), off_t{20} << 20), 0);
  std::vector<unsigned char> out(cursor.size());
  EXPECT_FALSE(cursor.Read(out.data(), out.size()));
  EXPECT_EQ(cursor.lastError(), 0);
  EXPECT_EQ(cursor.position(), 0u);
}

}  // namespace

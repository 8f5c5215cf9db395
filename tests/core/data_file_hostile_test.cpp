// Data and favorites names that point at what is no data: special files, files without a sample,
// sizes beyond the memory, a zero-filled MAT tail. Every reader must return at once with its
// failure and the cause, never block, read forever or end the program by an allocation failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/data_file.h"
#include "core/favorites_file.h"
#include "core/utilities.h"
#include "platform/recording_message_sink.h"
#include "platform/text_codec.h"
#include "tests/support/observed_allocation.h"
#include "tests/support/temp_folder.h"

// Allocations above a limit fail while the limit is set, as on a machine without that memory.
namespace {
// Zero means no limit. ObserveAllocation compares each size it is given with this value, so a test
// can set it just around one load and put it back to 0 afterwards. It is atomic because
// allocations may come from more than one thread.
std::atomic<size_t> g_allocationLimit{0};
}  // namespace

// A size equal to the limit still passes; only a larger one throws. Relaxed order is enough, since
// no other data is handed over through the limit.
void ObserveAllocation(size_t size) {
  const size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  if (limit != 0 && size > limit) throw std::bad_alloc();
}

namespace {

using core::DataFileFailure;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;

// Builds the 128 bytes in front of the first element of a MAT v5 file: blanks as text, then the
// version and the little-endian mark "IM" in the last four. The memset covers bytes 116 to 125, so
// the version byte at 125 must be written after it.
std::string MatV5Header() {
  std::string header(128, ' ');
  std::memset(header.data() + 116, 0, 10);
  header[125] = 0x01;
  header[126] = 'I';
  header[127] = 'M';
  return header;
}

struct Loaded {
  bool ok = false;
  DataFileFailure failure = DataFileFailure::kNone;
  size_t seriesCount = 0;
};

// The sink is installed globally, so TearDown takes it out again before sink_ is destroyed with
// the fixture. Messages counted in a test therefore come from that test alone.
class DataFileHostileTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetMessageSink(&sink_); }
  void TearDown() override { platform::SetMessageSink(nullptr); }

  // Keeps just what these tests compare: the result, the cause and the number of series. The
  // values, labels and end position are dropped.
  Loaded Load(const std::string& name) {
    std::vector<std::vector<double>> series;
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    int64_t end = 0;
    std::map<std::string, double> parameters;
    Loaded r;
    r.ok = core::LoadDataFile(platform::DecodePath(folder_ / name), series, labels, kinds, end, parameters, &r.failure);
    r.seriesCount = series.size();
    return r;
  }
  size_t MessagesUnder(const std::wstring& instruction) const {
    size_t n = 0;
    for (const auto& m : sink_.Messages()) n += m.instruction == instruction;
    return n;
  }

  TempFolder folder_;
  platform::RecordingMessageSink sink_;
};

TEST_F(DataFileHostileTest, EveryReaderTellsWhyAFileGivesNothing) {
  ASSERT_EQ(mkdir((folder_ / "folder.txt").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((folder_ / "folder.mat").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((folder_ / "d.bin").c_str(), 0700), 0);
  // Nobody opens these pipes for writing, so a plain blocking open for reading would hang here
  // instead of failing.
  ASSERT_EQ(mkfifo((folder_ / "fifo.csv").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder_ / "fifo.mat").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder_ / "fifo.bin").c_str(), 0600), 0);
  // The links carry ordinary extensions, so the reader is chosen as for a real file, while the
  // target is a device whose bytes never end.
  ASSERT_EQ(symlink("/dev/zero", (folder_ / "z.txt").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder_ / "z.bin").c_str()), 0);
  ASSERT_EQ(symlink((folder_ / "gone.txt").c_str(), (folder_ / "dangling.txt").c_str()), 0);
  WriteFileBytes(folder_ / "empty.txt", "");
  WriteFileBytes(folder_ / "one line.csv", "1;2\n");
  WriteFileBytes(folder_ / "empty.bin", "");
  WriteFileBytes(folder_ / "seven.bin", "1234567");
  WriteFileBytes(folder_ / "header.mat", MatV5Header());
  WriteFileBytes(folder_ / "text.mat", "1 2\n3 4\n");
  WriteFileBytes(folder_ / "good.txt", "1 2\n3 4\n");
  // 16 bytes are two doubles, whereas the 7 bytes of "seven.bin" do not fill one.
  WriteFileBytes(folder_ / "good.bin", std::string(16, '\0'));
  WriteFileBytes(folder_ / "huge.bin", "");
  // off_t{100} makes the shift 64 bits wide; 100 GiB would overflow an int.
  ASSERT_EQ(truncate((folder_ / "huge.bin").c_str(), off_t{100} << 30), 0);  // sparse

  struct Case {
    const char* name;
    bool ok;
    DataFileFailure failure;
  };
  // The result and the cause are separate expectations: "empty.bin" loads with true and still
  // reports kNoData. "text.mat" and "good.txt" hold the same bytes, so their different rows come
  // from the extension.
  const Case cases[] = {
      {"missing.txt", false, DataFileFailure::kNotFound},
      {"dangling.txt", false, DataFileFailure::kNotFound},
      {"folder.txt", false, DataFileFailure::kNotRegularFile},
      {"folder.mat", false, DataFileFailure::kNotRegularFile},
      {"d.bin", false, DataFileFailure::kNotRegularFile},
      {"fifo.csv", false, DataFileFailure::kNotRegularFile},
      {"fifo.mat", false, DataFileFailure::kNotRegularFile},
      {"fifo.bin", false, DataFileFailure::kNotRegularFile},
      {"z.txt", false, DataFileFailure::kNotRegularFile},
      {"z.bin", false, DataFileFailure::kNotRegularFile},
      {"empty.txt", false, DataFileFailure::kNoData},
      {"one line.csv", false, DataFileFailure::kNoData},
      // The readers' own results stay; the cause tells that there is no sample.
      {"empty.bin", true, DataFileFailure::kNoData},
      {"seven.bin", true, DataFileFailure::kNoData},
      {"header.mat", true, DataFileFailure::kNoData},
      {"text.mat", false, DataFileFailure::kNoData},
      {"huge.bin", false, DataFileFailure::kTooLarge},
      {"good.txt", true, DataFileFailure::kNone},
      {"good.bin", true, DataFileFailure::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded r = Load(c.name);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.failure, c.failure);
  }
}

// After a valid header, zeros up to 2 GiB would read as some 268 million empty 8-byte tags.
// Exactly one message shows that reading stops at the first bad one instead of reporting each.
TEST_F(DataFileHostileTest, ZeroFilledMatTailEndsTheReadingWithOneLine) {
  WriteFileBytes(folder_ / "zeros.mat", MatV5Header());
  ASSERT_EQ(truncate((folder_ / "zeros.mat").c_str(), off_t{2} << 30), 0);
  const Loaded r = Load("zeros.mat");
  EXPECT_EQ(r.failure, DataFileFailure::kNoData);
  EXPECT_EQ(r.seriesCount, 0u);
  EXPECT_EQ(sink_.Messages().size(), 1u);
  EXPECT_EQ(MessagesUnder(L"Error: load:matv5:invalid"), 1u);
}

TEST_F(DataFileHostileTest, ColumnsThatCannotBeAllocatedAreALoadFailure) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "1 2\n";
  WriteFileBytes(folder_ / "rows.txt", text);
  // 200000 rows of 8-byte doubles make 1600000 bytes per column, above the limit, while the file's
  // text is 800000 bytes, below it.
  g_allocationLimit = 1000000;  // a column needs 1.6 MB
  const Loaded r = Load("rows.txt");
  // Lifted before the checks, so that the test framework's own allocations are not limited.
  g_allocationLimit = 0;
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, DataFileFailure::kTooLarge);
  EXPECT_EQ(r.seriesCount, 0u);
  // The same file loads once the limit is gone, so the failure above came from the allocation and
  // not from the content.
  EXPECT_TRUE(Load("rows.txt").ok);
}

// The favorites reader has its own entry point and result type, so the pipe and the endless device
// are tried on it separately.
TEST_F(DataFileHostileTest, FavoritesThatAreNoRegularFileDoNotOpen) {
  ASSERT_EQ(mkfifo((folder_ / "fifo.sgf").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder_ / "zero.sgf").c_str()), 0);
  core::SeriographCalcDataset record;
  for (const char* name : {"fifo.sgf", "zero.sgf"}) {
    EXPECT_EQ(core::ReadFavoritesFile(platform::DecodePath(folder_ / name), core::kFavoritesReplace, record),
              core::FavoritesFileResult::kNotOpened)
        << name;
  }
}

}  // namespace

// Following a growing file: the reader's steps applied to a tab on temporary files. The central
// property: after every appended piece, however it is cut, the tab holds exactly what a fresh load
// of the file's whole lines gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "core/calc_step.h"
#include "core/display_dataset.h"
#include "core/mat_file.h"
#include "core/option_table.h"
#include "core/utilities.h"
#include "tab/live_update_reader.h"
#include "tests/support/temp_folder.h"
#include "tests/tab/tab_test_support.h"

namespace {

using testing::ElementsAre;
using testing_support::TempFolder;
using testing_support::WriteFileBytes;
using Kind = tab::UpdateChunk::Kind;

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

void AppendBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

std::string DoubleBytes(const std::vector<double>& values) {
  std::string bytes(values.size() * sizeof(double), '\0');
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// Bit for bit, so that -0.0 and 0.0 or two NaNs are told apart as a reload would.
bool SameBits(std::span<const double> a, std::span<const double> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

class LiveUpdateTest : public tab_test::TabModelTest {
 protected:
  std::string Path(const std::string& name) const { return folder / name; }
  // Loads name to be followed and starts a reader on it, as the tab page does.
  void Follow(const std::string& name) {
    ASSERT_TRUE(model.LoadFile(Wide(Path(name)), true));
    model.m_updating = true;
    reader = std::make_unique<tab::LiveUpdateReader>(model.FollowedFileNow());
  }
  tab::UpdateChunk Step() {
    tab::UpdateChunk chunk = reader->ReadStep();
    model.ApplyUpdateChunk(chunk);
    return chunk;
  }

  TempFolder folder;
  std::unique_ptr<tab::LiveUpdateReader> reader;
};

struct PiecesCase {
  const char* name;
  const char* file;  // extension chooses the reader
  std::string content;
  std::vector<size_t> cuts;  // the file first holds content up to cuts[0], then grows to each next cut
};

class PiecesTest : public LiveUpdateTest, public testing::WithParamInterface<PiecesCase> {};

TEST_P(PiecesTest, EveryPieceGivesWhatAFreshLoadOfTheWholeLinesGives) {
  const PiecesCase& c = GetParam();
  const std::string path = Path(c.file);
  WriteFileBytes(path, c.content.substr(0, c.cuts.front()));
  Follow(c.file);
  std::vector<size_t> ends = c.cuts;
  ends.push_back(c.content.size());
  for (size_t i = 1; i < ends.size(); ++i) {
    AppendBytes(path, c.content.substr(ends[i - 1], ends[i] - ends[i - 1]));
    Step();
    const std::string written = c.content.substr(0, ends[i]);
    const std::string whole = written.substr(0, written.rfind('\n') + 1);
    const std::string copy = Path(std::string("fresh_") + c.file);
    WriteFileBytes(copy, whole);
    tab_test::RecordingHost otherHost;
    tab::SGTabModel fresh(&otherHost);
    ASSERT_TRUE(fresh.LoadFile(Wide(copy), false));
    SCOPED_TRACE(testing::Message() << "after " << ends[i] << " bytes");
    EXPECT_EQ(model.m_fileEndPosition, static_cast<int64_t>(whole.size()));
    ASSERT_EQ(model.m_rawSeries.size(), fresh.m_rawSeries.size());
    for (size_t s = 0; s < fresh.m_rawSeries.size(); ++s) {
      EXPECT_TRUE(SameBits(model.m_rawSeries[s], fresh.m_rawSeries[s])) << "series " << s;
      EXPECT_TRUE(SameBits(model.m_displayedSeries[s], fresh.m_rawSeries[s])) << "displayed " << s;
    }
    EXPECT_TRUE(SameBits(model.m_indexX, fresh.m_indexX));
    EXPECT_TRUE(SameBits(model.m_indexMap.Keys(), fresh.m_indexMap.Keys()));
    EXPECT_EQ(model.m_sampleCount, fresh.m_sampleCount);
    // Extended statistics: extremes, their positions and the mean as a full pass gives them; the
    // standard deviation to rounding.
    EXPECT_EQ(model.m_statMax, fresh.m_statMax);
    EXPECT_EQ(model.m_statMinIndex, fresh.m_statMinIndex);
    EXPECT_EQ(model.m_statMean, fresh.m_statMean);
    for (size_t s = 0; s < fresh.m_statStdDev.size(); ++s) {
      EXPECT_NEAR(model.m_statStdDev[s], fresh.m_statStdDev[s], 1e-12 * std::fabs(fresh.m_statStdDev[s])) << s;
    }
    EXPECT_EQ(model.m_fullYMax, fresh.m_fullYMax);
    EXPECT_EQ(model.m_seriesList[0].texts, fresh.m_seriesList[0].texts);
    EXPECT_EQ(model.m_viewXMax, fresh.m_viewXMax);
  }
}

const std::string kTwoColumns = "1.5 10\r\n2.25 20\r\n3.125 30\r\n4 40\r\n-5e-1 50\r\n6 60\r\n";
const std::string kHeaderFirst = "# height\twidth\n1 2\n3 4\n5 6\n7 8\n9 10\n";
// A line far longer than any read buffer of a line-at-a-time reader, arriving in three pieces.
const std::string kLongLine = "1 2\n3 4\n5" + std::string(5000, ' ') + "6\n7 8\n";
const std::string kMidnight =
    "Zeit;Wert;Temp\n23:59:58;1,5;20,25\n23:59:59.5;2,5;20,5\n00:00:00.5;3,5;21\n00:00:01;4,25;21,5\n"
    "00:00:02;5;22\n";

INSTANTIATE_TEST_SUITE_P(
    Cuts, PiecesTest,
    testing::Values(
        // 2 lines, then "3.1" | "25 30\r" | "\n4 40\r\n-5e" | "-1 50\r\n6 60\r\n"
        PiecesCase{"MidNumberAndBetweenCrAndLf", "two.txt", kTwoColumns, {17, 20, 26, 36}},
        PiecesCase{"AfterAHeader", "header.txt", kHeaderFirst, {23, 24, 26, 29}},
        PiecesCase{"ALongLineTakenWhole", "long.txt", kLongLine, {8, 2000, 4500}},
        // pieces end inside a time cell and after a ";"
        PiecesCase{"MidCell", "times.csv", kMidnight, {54, 59, 65, 80}},
        // pieces end after a decimal comma; the time index falls at midnight
        PiecesCase{"DecimalCommasAndATimeIndexAcrossMidnight", "times.csv", kMidnight, {54, 67, 78, 94}}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

TEST_F(LiveUpdateTest, AppendedLinesFeedTheSeriesInOrder) {
  WriteFileBytes(Path("a.txt"), "0 0\n0 0\n");
  Follow("a.txt");
  // The third token is ignored; decimal commas are read as points.
  AppendBytes(Path("a.txt"), "1,5 2 99\n3 4,25\n");
  EXPECT_EQ(Step().kind, Kind::Data);
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(0, 0, 1.5, 3), ElementsAre(0, 0, 2, 4.25)));
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3, 4));
  // A line with one token grows only the first series; the common length cuts it off again.
  AppendBytes(Path("a.txt"), "7\n");
  Step();
  EXPECT_EQ(model.m_sampleCount, 4);
  EXPECT_THAT(model.m_rawSeries[0], ElementsAre(0, 0, 1.5, 3));
  EXPECT_EQ(model.m_indexX.size(), 4u);
}

TEST_F(LiveUpdateTest, DefaultIndexContinuesAfterTheLoadedSamples) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += std::to_string(i) + "\n";
  WriteFileBytes(Path("hundred.txt"), lines);
  Follow("hundred.txt");
  AppendBytes(Path("hundred.txt"), "1\n2\n3\n");
  Step();
  EXPECT_THAT(std::vector<double>(model.m_indexX.end() - 3, model.m_indexX.end()), ElementsAre(101, 102, 103));
  EXPECT_EQ(model.m_indexMap.Find(103), 102);
  EXPECT_EQ(model.m_viewXMax, 103);
}

TEST_F(LiveUpdateTest, IndexLinesWithoutAFiniteXAddNothing) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexSeries, 2);
  WriteFileBytes(Path("x.txt"), "5 1\n6 2\n");
  Follow("x.txt");
  ASSERT_EQ(model.m_indexColumn, 2);
  // no x token; x not finite; a fall of x continues the load's repair
  AppendBytes(Path("x.txt"), "7\n8 inf\n9 nan\n10 3\n11 1\n");
  Step();
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(5, 6, 10, 11)));
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3, std::nextafter(3.0, 4.0)));
  EXPECT_EQ(WarningsUnder("seriograph:index:nonincreasing").size(), 1u);
  AppendBytes(Path("x.txt"), "12 0\n");  // another fall: the warning is not repeated
  Step();
  EXPECT_EQ(model.m_sampleCount, 5);
  EXPECT_EQ(WarningsUnder("seriograph:index:nonincreasing").size(), 1u);
}

TEST_F(LiveUpdateTest, RawDoublesGrowByWholeValues) {
  WriteFileBytes(Path("raw.BIN"), DoubleBytes({1, 2}));
  Follow("raw.BIN");
  const std::string more = DoubleBytes({3, 4, 5});
  AppendBytes(Path("raw.BIN"), more.substr(0, 20));  // two values and half of the third
  Step();
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3, 4)));
  EXPECT_THAT(model.m_indexX, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(model.m_fileEndPosition, 32);
  AppendBytes(Path("raw.BIN"), more.substr(20));
  Step();
  EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 2, 3, 4, 5)));
  EXPECT_EQ(model.m_fileEndPosition, 40);
}

TEST_F(LiveUpdateTest, RawDoublesWithoutADataSeriesReadNothing) {
  core::GetDisplayDataset().SetOption(core::SGOptions::eIndexSeries, 1);  // the one column is the index
  WriteFileBytes(Path("raw.bin"), DoubleBytes({1, 2}));
  Follow("raw.bin");
  ASSERT_TRUE(model.m_rawSeries.empty());
  AppendBytes(Path("raw.bin"), DoubleBytes({3}));
  EXPECT_EQ(Step().kind, Kind::Nothing);
  EXPECT_EQ(model.m_fileEndPosition, 16);
}

TEST_F(LiveUpdateTest, ShortRawReadWarnsOnceAndKeepsThePosition) {
  WriteFileBytes(Path("raw.bin"), DoubleBytes({1}));
  ASSERT_TRUE(model.LoadFile(Wide(Path("raw.bin")), true));
  bool fail = true;
  // The first 8 of 16 bytes arrive, then the read fails.
  tab::LiveUpdateReader shortReader(model.FollowedFileNow(), [&](int fd, void* buffer, size_t count, off_t offset) -> ssize_t {
    if (!fail || offset < 8) return ::pread(fd, buffer, count, offset);
    if (offset == 8) return ::pread(fd, buffer, std::min<size_t>(count, 8), offset);
    errno = EIO;
    return -1;
  });
  AppendBytes(Path("raw.bin"), DoubleBytes({2, 3}));
  const tab::UpdateChunk first = shortReader.ReadStep();
  EXPECT_EQ(first.kind, Kind::Nothing);
  EXPECT_EQ(first.endPosition, 8);
  EXPECT_EQ(first.warning, "Failed to read 16 B from file \"" + Path("raw.bin") + "\" starting at 8: read 8 B: " +
                               core::ErrorText(EIO) + "\n");
  EXPECT_TRUE(shortReader.ReadStep().warning.empty());  // once until a read succeeds
  fail = false;
  const tab::UpdateChunk good = shortReader.ReadStep();
  EXPECT_EQ(good.kind, Kind::Data);
  EXPECT_THAT(good.series, ElementsAre(ElementsAre(2, 3)));
  EXPECT_EQ(good.endPosition, 24);
}

TEST_F(LiveUpdateTest, EveryStepDropsTheCalculationSteps) {
  WriteFileBytes(Path("a.txt"), "1\n2\n");
  Follow("a.txt");
  model.m_steps[0].push_back(core::CalcStep{});
  model.m_seriesList[0].texts[tab::eColumnCalculation] = L"*";
  model.m_displayedSeries[0] = core::SampleBuffer(std::vector<double>{7, 7});
  EXPECT_EQ(Step().kind, Kind::Nothing);  // the file did not grow
  EXPECT_TRUE(model.m_steps[0].empty());
  EXPECT_EQ(model.m_seriesList[0].texts[tab::eColumnCalculation], L"");
  EXPECT_TRUE(model.m_displayedSeries[0].SharesStorageWith(model.m_rawSeries[0]));
  EXPECT_EQ(host.undoSnapshots, 0);
}

struct LostCase {
  const char* name;
  void (*change)(const std::string& path);
  tab::FollowLost expected;
};

class LostTest : public LiveUpdateTest, public testing::WithParamInterface<LostCase> {};

TEST_P(LostTest, StopsAndKeepsWhatIsShown) {
  const std::string path = Path("a.txt");
  WriteFileBytes(path, "1 2\n3 4\n");
  Follow("a.txt");
  AppendBytes(path, "5 6\n");
  Step();
  const std::vector<double> shown = model.m_rawSeries[0].ToVector();
  GetParam().change(path);
  const tab::UpdateChunk chunk = Step();
  EXPECT_EQ(chunk.kind, Kind::Lost);
  EXPECT_EQ(chunk.lost, GetParam().expected);
  EXPECT_EQ(model.m_rawSeries[0].ToVector(), shown);
  EXPECT_EQ(model.m_fileEndPosition, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LostTest,
    testing::Values(
        LostCase{"Shortened", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 6), 0); },
                 tab::FollowLost::Shortened},
        LostCase{"RenamedOver",
                 [](const std::string& p) {
                   WriteFileBytes(p + ".new", "1 2\n3 4\n5 6\n7 8\n");
                   ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
                 },
                 tab::FollowLost::Replaced},
        LostCase{"RewrittenAtTheSameSize",
                 [](const std::string& p) {
                   std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                   f.seekp(8);
                   f << "9 9\n7 8\n";  // same inode, the bytes before the position changed, and grown
                 },
                 tab::FollowLost::Replaced},
        LostCase{"Deleted", [](const std::string& p) { ASSERT_EQ(std::remove(p.c_str()), 0); }, tab::FollowLost::Gone},
        LostCase{"FifoInPlace",
                 [](const std::string& p) {
                   ASSERT_EQ(std::remove(p.c_str()), 0);
                   ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
                 },
                 tab::FollowLost::Replaced}),
    [](const testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

TEST_F(LiveUpdateTest, AFileThatDoesNotLoadYetIsWatchedUntilItLoads) {
  const std::string path = Path("started.csv");
  WriteFileBytes(path, "Zeit;Wert\n12:00:00;1\n12:00:01;2");  // the second data line is not complete
  EXPECT_FALSE(model.LoadFile(Wide(path), true));
  EXPECT_EQ(model.m_fileName, Wide(path));
  EXPECT_EQ(model.m_fileLabel, Wide(path));
  EXPECT_TRUE(model.m_rawSeries.empty());
  EXPECT_TRUE(model.m_live.awaitingLoad);
  EXPECT_EQ(host.updateStarts, 1);
  EXPECT_TRUE(WarningsUnder("seriograph:load:failed").empty());  // a measurement just begun is no failure
  tab::LiveUpdateReader watcher(model.FollowedFileNow());
  EXPECT_EQ(watcher.ReadStep().kind, Kind::Nothing);
  AppendBytes(path, "\n");
  EXPECT_EQ(watcher.ReadStep().kind, Kind::LoadReady);
  ASSERT_TRUE(model.LoadFile(Wide(path), true));
  EXPECT_FALSE(model.m_live.awaitingLoad);
  EXPECT_EQ(model.m_sampleCount, 2);
  EXPECT_EQ(host.updateStarts, 2);
}

// UTF-16 with its byte-order mark, as batch mode writes its text tables.
std::string Utf16(const std::wstring& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const wchar_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

struct Utf16Case {
  const char* name;
  const char* file;  // extension chooses the reader
  bool bigEndian;
};
void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.name; }

class Utf16Test : public LiveUpdateTest, public testing::WithParamInterface<Utf16Case> {};

// The appended bytes are read in the file's byte order, whole lines only, however the pieces are
// cut: the rows read are the numbers written, and the position stays in bytes of the file.
TEST_P(Utf16Test, AppendedLinesReadAsWritten) {
  const Utf16Case& c = GetParam();
  const bool csv = std::string(c.file).ends_with(".csv");
  const std::vector<std::pair<double, double>> rows = {{1.5, -2}, {3.25, 4}, {5, 6.125}, {-7e-3, 8}, {9, 10.5}, {11, 12}};
  const std::vector<std::wstring> cells = {L"1.5", L"-2", L"3.25", L"4", L"5", L"6.125", L"-7e-3", L"8", L"9", L"10.5", L"11", L"12"};
  // A label beyond ASCII and, in the data, the code unit U+010A whose one byte is that of "\n".
  std::wstring text = csv ? L"H\u00F6he;x\r\n" : L"H\u00F6he\tx\r\n";
  std::vector<size_t> lineEnds = {Utf16(text, c.bigEndian).size()};  // bytes up to the end of line k
  for (size_t r = 0; r < rows.size(); ++r) {
    std::wstring first = cells[2 * r], second = cells[2 * r + 1];
    if (csv) std::replace(first.begin(), first.end(), L'.', L',');
    text += first + (csv ? L";" : L"\t") + second + (r == 2 ? L" \u010A" : L"") + L"\r\n";
    lineEnds.push_back(Utf16(text, c.bigEndian).size());
  }
  const std::string content = Utf16(text, c.bigEndian);
  const std::string path = Path(c.file);
  struct Piece {
    const char* what;
    size_t end;  // the file holds content up to here
  };
  const Piece pieces[] = {
      {"whole lines", lineEnds[4]},
      {"ends mid-line", lineEnds[4] + 4},
      {"completes it, ends in the middle of a code unit", lineEnds[5] + 3},
      {"half of the line feed", lineEnds[6] - 1},
      {"the rest", lineEnds[6]},
  };
  WriteFileBytes(path, content.substr(0, lineEnds[2]));
  Follow(c.file);
  size_t written = lineEnds[2];
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.what);
    AppendBytes(path, content.substr(written, piece.end - written));
    written = piece.end;
    Step();
    size_t whole = 0;
    while (whole + 1 < lineEnds.size() && lineEnds[whole + 1] <= written) ++whole;
    std::vector<double> first, second;
    for (size_t r = 0; r < whole; ++r) {
      first.push_back(rows[r].first);
      second.push_back(rows[r].second);
    }
    ASSERT_EQ(model.m_rawSeries.size(), 2u);
    EXPECT_EQ(model.m_rawSeries[0].ToVector(), first);
    EXPECT_EQ(model.m_rawSeries[1].ToVector(), second);
    EXPECT_EQ(model.m_indexX.size(), whole);
    EXPECT_EQ(model.m_fileEndPosition, static_cast<int64_t>(lineEnds[whole]));
  }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Utf16Test,
                         testing::Values(Utf16Case{"LittleEndianText", "le.txt", false},
                                         Utf16Case{"BigEndianText", "be.txt", true},
                                         Utf16Case{"LittleEndianCsv", "le.csv", false},
                                         Utf16Case{"BigEndianCsv", "be.csv", true}),
                         [](const testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

// A byte-order mark that comes or goes rewrote the file from its start, also where the start lies
// far before the last bytes taken in.
TEST_F(LiveUpdateTest, AByteOrderMarkThatComesOrGoesIsARewrittenFile) {
  std::wstring lines;
  for (int i = 0; i < 20; ++i) lines += std::to_wstring(i) + L" " + std::to_wstring(2 * i) + L"\n";
  const std::string plain(lines.begin(), lines.end());
  struct Case {
    const char* what;
    std::string before, start, appended;  // start overwrites the first two bytes
  };
  const Case cases[] = {
      {"mark comes", plain, "\xFF\xFE", "5 6\n"},
      {"mark goes", Utf16(lines, false), "0 ", Utf16(L"5 6\n", false).substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("mark.txt");
    WriteFileBytes(path, c.before);
    Follow("mark.txt");
    ASSERT_EQ(model.m_sampleCount, 20);
    {
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f << c.start;
    }
    AppendBytes(path, c.appended);
    const tab::UpdateChunk chunk = Step();
    EXPECT_EQ(chunk.kind, Kind::Lost);
    EXPECT_EQ(chunk.lost, tab::FollowLost::Replaced);
    EXPECT_EQ(model.m_sampleCount, 20);
  }
}

// A UTF-16 file that does not load yet is watched as its text: it is ready once its decoded whole
// lines are enough.
TEST_F(LiveUpdateTest, AUtf16FileIsWatchedUntilItLoads) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    const std::string path = Path(bigEndian ? "started_be.txt" : "started_le.txt");
    const std::string content = Utf16(L"a b\n1 2\n3 4\n", bigEndian);
    WriteFileBytes(path, content.substr(0, content.size() - 1));  // half of the last line feed
    EXPECT_FALSE(model.LoadFile(Wide(path), true));
    ASSERT_TRUE(model.m_live.awaitingLoad);
    tab::LiveUpdateReader watcher(model.FollowedFileNow());
    EXPECT_EQ(watcher.ReadStep().kind, Kind::Nothing);
    AppendBytes(path, content.substr(content.size() - 1));
    EXPECT_EQ(watcher.ReadStep().kind, Kind::LoadReady);
    ASSERT_TRUE(model.LoadFile(Wide(path), true));
    EXPECT_THAT(model.m_rawSeries, ElementsAre(ElementsAre(1, 3), ElementsAre(2, 4)));
  }
}

TEST_F(LiveUpdateTest, NoFileAndMatFilesAreNotFollowed) {
  EXPECT_FALSE(model.CanFollowFile());
  EXPECT_FALSE(model.LoadFile(Wide(Path("missing.txt")), true));
  EXPECT_FALSE(model.CanFollowFile());
  EXPECT_EQ(WarningsUnder("seriograph:load:failed").size(), 1u);
  core::MatFileData data;
  data.AddOwnedSeries("a", {1, 2, 3});
  ASSERT_TRUE(core::WriteMatV4File(Path("a.MAT"), data));
  ASSERT_TRUE(model.LoadFile(Wide(Path("a.MAT")), true));
  EXPECT_FALSE(model.CanFollowFile());
  EXPECT_EQ(host.updateStarts, 0);
}

}  // namespace

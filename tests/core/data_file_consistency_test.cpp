// The same data, read on different roads, must give the same columns bit for bit: with 1 and 8
// threads, from a file in chunks and from a list of lines, in chunks of any size.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <algorithm>
#include <charconv>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "core/data_file.h"
#include "core/data_file_lines.h"
#include "platform/text_codec.h"
#include "tests/support/temp_folder.h"

namespace {

// A file with a header, time cells, decimal commas, empty cells, short and long rows.
std::string MixedCsv(size_t rows) {
  // The fixed seed gives the same text at each call with the same row count, so a failure can be
  // repeated.
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  std::string text = "time;a;b;c\n";
  char cell[64];
  for (size_t j = 0; j < rows; ++j) {
    text += std::to_string(j % 24) + ":" + std::to_string(j % 60) + ":" + std::to_string(j % 60) + ".5";
    // One of ten shapes per row. Shape 0 has one value cell and shape 1 has five, against the
    // three that the header names; 2 leaves the second value empty, 3 writes decimal commas, 4
    // ends in CR LF, and 5 to 9 are plain.
    const int shape = static_cast<int>(random() % 10);
    for (int k = 0; k < (shape == 0 ? 1 : shape == 1 ? 5 : 3); ++k) {
      text += ';';
      // The separator is already written, so the row gets ";;" and the cell after it stays in its
      // own column.
      if (shape == 2 && k == 1) continue;  // an empty cell
      // Without a format or precision, to_chars writes the shortest text that reads back as the
      // same double, whatever the locale.
      std::string c(cell, std::to_chars(cell, cell + sizeof cell, value(random)).ptr);
      if (shape == 3) std::replace(c.begin(), c.end(), '.', ',');
      text += c;
    }
    text += shape == 4 ? "\r\n" : "\n";
  }
  return text;
}

// The thread count stays set after the return, so the caller has to put it back.
std::vector<std::vector<double>> ParseWith(int threads, const std::vector<std::string_view>& lines,
                                           std::vector<int>& kinds) {
  omp_set_num_threads(threads);
  std::vector<std::wstring> labels;
  bool ok = true;
  auto columns = core::ParseCsvColumns(lines, labels, kinds, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(labels, (std::vector<std::wstring>{L"time", L"a", L"b", L"c"}));
  return columns;
}

TEST(DataFileCsvThreads, OneAndEightThreadsGiveTheSameColumns) {
  const std::string text = MixedCsv(20000);
  std::vector<std::string_view> lines;
  // The lines are views into the text, which must stay alive and unchanged while they are parsed.
  core::SplitDataLines(text, lines);
  std::vector<int> kinds1, kinds8;
  const auto one = ParseWith(1, lines, kinds1);
  const auto eight = ParseWith(8, lines, kinds8);
  // Keeps the 8 threads from carrying over into later tests of the same process.
  omp_set_num_threads(omp_get_num_procs());
  EXPECT_EQ(kinds1, (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(kinds8, kinds1);
  // Rows of shape 1 have six cells, but the cells beyond the header's four must not add columns.
  ASSERT_EQ(one.size(), 4u);
  ASSERT_EQ(eight.size(), one.size());
  for (size_t k = 0; k < one.size(); ++k) {
    ASSERT_EQ(one[k].size(), 20000u);
    ASSERT_EQ(eight[k].size(), one[k].size());
    // Bytes are compared because == would take 0.0 and -0.0 as equal and a NaN as different from
    // itself.
    EXPECT_EQ(std::memcmp(one[k].data(), eight[k].data(), one[k].size() * sizeof(double)), 0) << "column " << k;
  }
  // Spot checks: the time column, and the parsed numbers are not all zero.
  EXPECT_DOUBLE_EQ(one[0][0], 0.5);
  // Row 61 gives 61 % 24 = 13 hours and 61 % 60 = 1 for both minutes and seconds, so 46861.5
  // seconds in all.
  EXPECT_DOUBLE_EQ(one[0][61], 13 * 3600 + 1 * 60 + 1 + 0.5);  // "13:1:1.5"
  size_t nonZero = 0;
  for (double v : one[1]) nonZero += v != 0.0;
  // The first value cell is filled in each shape, so the limit of 18000 out of 20000 rows is a
  // loose one.
  EXPECT_GT(nonZero, 18000u);
}

// The sizes are compared first, since memcmp reads as many doubles from b as a has.
bool SameBits(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].size() != b[k].size() || std::memcmp(a[k].data(), b[k].data(), a[k].size() * sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

// Text with a byte-order mark, CR LF and LF ends, blank lines and lines longer than 1999 bytes.
std::string AwkwardText() {
  std::mt19937 random(3);
  std::string text = "\xEF\xBB\xBFx y\r\n";
  for (int i = 0; i < 300; ++i) {
    // Kind 0 is a run of one letter, 1500 to 4499 bytes long, so such lines fall on both sides of
    // 1999; kind 1 holds only blanks, and the others are short number lines, of which kind 3 ends
    // in CR LF.
    const int kind = static_cast<int>(random() % 6);
    if (kind == 0) text += std::string(1500 + random() % 3000, 'a' + static_cast<char>(random() % 26));
    if (kind == 1) text += "   \t ";
    if (kind >= 2) text += std::to_string(random() % 1000) + " " + std::to_string(i) + ",5";
    text += kind == 3 ? "\r\n" : "\n";
  }
  return text + "7 8";  // no final line end
}

TEST(DataFileLines, ChunkedReadingMatchesTheWholeText) {
  const std::string text = AwkwardText();
  testing_support::TempFolder folder;
  testing_support::WriteFileBytes(folder / "t.txt", text);
  // The limits are the whole text, a cut that drops the last line, the line feed before it and one
  // more byte, and a cut inside the three-byte mark.
  for (const uint64_t limit : {uint64_t(text.size()), uint64_t(text.size() - 5), uint64_t(2)}) {
    std::vector<std::string_view> whole;
    core::SplitDataLines(std::string_view(text).substr(0, limit), whole);
    // Chunks of 1 and 3 bytes split nearly everything, 1 even the mark and each CR LF pair; 1999
    // and 2000 lie at the line length that matters here, and 5000 is longer than any line.
    for (const size_t chunk : {size_t{1}, size_t{3}, size_t{64}, size_t{1999}, size_t{2000}, size_t{5000}}) {
      const int fd = ::open((folder / "t.txt").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      core::DataLineReader reader(fd, limit, chunk);
      std::vector<std::string> lines;
      // The loop copies each part into strings, so the comparison does not rest on views from
      // earlier calls.
      std::vector<std::string_view> part;
      while (reader.Next(part)) lines.insert(lines.end(), part.begin(), part.end());
      ::close(fd);
      EXPECT_FALSE(reader.failed());
      // Reading has to stop at the limit, even where the file goes on.
      EXPECT_EQ(reader.consumed(), limit);
      EXPECT_EQ(lines, std::vector<std::string>(whole.begin(), whole.end())) << chunk << " " << limit;

      // Counting gives the same number of lines and the same first lines.
      const int fd2 = ::open((folder / "t.txt").c_str(), O_RDONLY);
      // The new descriptor starts at the first byte again; the earlier one had already been read
      // from.
      core::DataLineReader counter(fd2, limit, chunk);
      size_t count = 0;
      std::vector<std::string> first;
      EXPECT_TRUE(counter.CountRest(count, first, 2));
      ::close(fd2);
      EXPECT_EQ(count, whole.size());
      // A short limit may leave fewer than two lines, and begin() + 2 would then run past the end.
      EXPECT_EQ(first, std::vector<std::string>(whole.begin(), whole.begin() + std::min<size_t>(2, whole.size())));
    }
  }
}

TEST(DataFileConsistency, FileImportMatchesTheLineReaders) {
  // Larger than one read chunk, so that rows continue across chunks.
  const std::string csv = MixedCsv(250000);
  // Guards the size that this test depends on: more than 9 MiB, or 9437184 bytes.
  ASSERT_GT(csv.size(), size_t{9} << 20);
  std::string text = csv;
  std::replace(text.begin(), text.end(), ';', ' ');
  testing_support::TempFolder folder;
  testing_support::WriteFileBytes(folder / "m.csv", csv);
  testing_support::WriteFileBytes(folder / "m.txt", text);
  for (const bool isCsv : {true, false}) {
    const std::string& bytes = isCsv ? csv : text;
    std::vector<std::string_view> lines;
    core::SplitDataLines(bytes, lines);
    std::vector<std::wstring> labels;
    std::vector<int> kinds;
    bool ok = true;
    const auto expected = isCsv ? core::ParseCsvColumns(lines, labels, kinds, ok) : core::ParseTextColumns(lines, labels, ok);
    // The text parser reports no kinds, so the loader is expected to give 0 for each column, the
    // time column included.
    if (!isCsv) kinds.assign(expected.size(), 0);
    ASSERT_TRUE(ok);

    std::vector<std::vector<double>> series;
    std::vector<std::wstring> fileLabels;
    std::vector<int> fileKinds;
    int64_t end = 0;
    std::map<std::string, double> parameters;
    ASSERT_TRUE(core::LoadDataFile(platform::DecodeNarrowText(folder / (isCsv ? "m.csv" : "m.txt")), series,
                                   fileLabels, fileKinds, end, parameters));
    // Both sides come from the same bytes, once through the file and once from lines in memory, so
    // even the last bit has to agree.
    EXPECT_TRUE(SameBits(series, expected)) << isCsv;
    EXPECT_EQ(fileLabels, labels);
    EXPECT_EQ(fileKinds, kinds);
    // The end is a byte position, and a file read whole puts it at the file's size.
    EXPECT_EQ(end, static_cast<int64_t>(bytes.size()));
  }
}

}  // namespace

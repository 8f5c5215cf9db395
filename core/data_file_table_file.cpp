// Text and CSV files are read in two passes over a reused chunk buffer: the first counts the lines
// (and fixes how many bytes are taken in), the second parses them into columns allocated once at
// their final length. The file is never held in memory whole, which keeps the import of files of
// hundreds of megabytes fast and small.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/data_file.h"
#include "core/data_file_cells.h"
#include "core/data_file_memory.h"
#include "core/data_file_lines.h"
#include "core/data_file_rows.h"
#include "core/data_file_separator.h"
#include "core/data_file_utf16.h"
#include "core/regular_file.h"
#include "core/utilities.h"

namespace core {
namespace {

// The bytes up to and including the file's last "\n" (0 without one), searched backwards from its
// current end.
bool WholeLinesLimit(int fd, uint64_t& limit) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  constexpr size_t kBlock = 64 * 1024;
  std::vector<char> block(kBlock);
  uint64_t end = static_cast<uint64_t>(info.st_size);
  while (end > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlock, end));
    const uint64_t start = end - want;
    size_t got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd, block.data() + got, want - got, static_cast<off_t>(start + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    const size_t whole = WholeLinesLength(std::string_view(block.data(), got));
    if (whole > 0) {
      limit = start + whole;
      return true;
    }
    end = start;
  }
  limit = 0;
  return true;
}

// Reads the whole file (up to its last line feed with wholeLinesOnly), decodes it to UTF-8 once and
// parses that as any file. UTF-16 tables are written by programs, batch mode among them, and are
// small enough to be held whole.
bool ReadUtf16Table(int fd, Utf16Order order, bool csv, std::vector<std::vector<double>>& series,
                    std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition,
                    bool wholeLinesOnly, SeparatorTally& tally) {
  struct stat info {};
  // The raw bytes and their UTF-8 form (up to 1.5 times as long) are held at once; a size taken
  // from the file is checked before anything is allocated.
  if (::fstat(fd, &info) != 0 || info.st_size < 0 || !FitsInMemory(static_cast<uint64_t>(info.st_size) / 2 * 5))
    return false;
  std::string raw(static_cast<size_t>(info.st_size), '\0');
  size_t got = 0;
  while (got < raw.size()) {
    const ssize_t n = ::pread(fd, raw.data() + got, raw.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  raw.resize(got);
  const size_t taken = wholeLinesOnly ? Utf16WholeLinesLength(raw, order) : raw.size();
  endPosition = static_cast<int64_t>(taken);
  std::string text;
  if (taken > 2) AppendUtf16AsUtf8(std::string_view(raw).substr(2, taken - 2), order, text);
  raw = std::string();
  std::vector<std::string_view> lines;
  SplitDataLines(text, lines);
  bool ok = true;
  std::vector<int> columnKinds;
  std::vector<std::vector<double>> columns =
      csv ? ParseCsvColumns(lines, labels, columnKinds, ok) : ParseTextColumns(lines, labels, ok);
  if (!ok) return false;
  if (!csv) columnKinds.assign(columns.size(), kColumnNumber);
  if (csv && columns.size() == 1) {
    using namespace data_file_detail;
    if (!lines.empty() && IsHeaderLine(DecodeLine(lines.front()))) tally.AddHeader(lines.front());
    for (const std::string_view line : lines) tally.Add(line);
  }
  series = std::move(columns);
  kinds = std::move(columnKinds);
  return true;
}

void TellSeparator(const SeparatorTally& tally, DataFileNotices* notices) {
  char separator = 0;
  size_t cells = 0;
  if (notices && tally.Found(separator, cells)) {
    notices->csvSeparator = separator;
    notices->csvSeparatorCells = cells;
  }
}

}  // namespace

bool ReadDataTableFile(const std::wstring& path, bool csv, std::vector<std::vector<double>>& series,
                       std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition,
                       bool wholeLinesOnly, DataFileNotices* notices) {
  using namespace data_file_detail;
  const FileDescriptor file(OpenRegularFile(NativePath(path)));
  if (file.get() < 0) return false;
  SeparatorTally tally;
  if (const Utf16Order order = Utf16ByteOrderMark(file.get()); order != Utf16Order::kNone) {
    if (!ReadUtf16Table(file.get(), order, csv, series, labels, kinds, endPosition, wholeLinesOnly, tally))
      return false;
    TellSeparator(tally, notices);
    return true;
  }

  // Pass 1: the number of lines, the first two lines, and the bytes there are now. Bytes appended
  // later lie beyond the end position and are read by the next update.
  std::vector<std::string_view> chunk;
  std::vector<std::string> firstLines;
  size_t lineCount = 0;
  uint64_t consumed = 0;
  {
    uint64_t limit = UINT64_MAX;
    if (wholeLinesOnly && !WholeLinesLimit(file.get(), limit)) return false;
    DataLineReader counter(file.get(), limit);
    if (!counter.CountRest(lineCount, firstLines, 2)) return false;
    consumed = counter.consumed();
  }
  endPosition = static_cast<int64_t>(consumed);
  const std::vector<std::string_view> firstViews(firstLines.begin(), firstLines.end());
  TableLayout layout = MakeTableLayout(firstViews, lineCount, csv);
  if (!layout.enoughData) return false;

  const size_t rowCount = lineCount - layout.firstData;
  std::vector<std::vector<double>> columns(layout.columnCount);
  for (auto& column : columns) {
    ReserveLargeColumn(column, rowCount);
    if (csv) column.assign(rowCount, 0.0);
  }
  std::vector<int> columnKinds(layout.columnCount, kColumnNumber);

  // Pass 2: the same bytes again, parsed chunk by chunk.
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return false;
  DataLineReader reader(file.get(), consumed);
  size_t line = 0;
  // Only a CSV file that ";" made one column of is looked at for another separator.
  const bool tallySeparators = csv && layout.columnCount == 1;
  if (tallySeparators && layout.firstData > 0) tally.AddHeader(firstViews.front());
  while (reader.Next(chunk)) {
    const size_t skip = line < layout.firstData ? std::min(layout.firstData - line, chunk.size()) : 0;
    const size_t row = line + skip - layout.firstData;
    if (csv) {
      if (tallySeparators && !tally.Settled(lineCount))
        for (const std::string_view l : chunk) tally.Add(l);
      ParseCsvRows(chunk.data() + skip, chunk.size() - skip, row, columns, columnKinds);
    } else {
      AppendTextRows(chunk.data() + skip, chunk.size() - skip, columns);
    }
    line += chunk.size();
  }
  if (reader.failed()) return false;

  series = std::move(columns);
  labels = std::move(layout.labels);
  kinds = std::move(columnKinds);
  TellSeparator(tally, notices);
  return true;
}

}  // namespace core

#pragma once
// The lines of a text or CSV data file as the readers see them: a line ends after "\n" or at the
// end of the bytes read, and is taken whole however long it is (bounded only by the file); white
// space is trimmed at both ends, empty lines are dropped, and a UTF-8 byte-order mark at the very
// start is not part of the text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file_notices.h"

namespace core {

// Reads a text table (csv false) or a CSV file into columns, labels and kinds as LoadDataFile does.
// False when the file does not open, a read fails or there are fewer than 2 data lines (then no
// column is added); endPosition is the number of bytes taken in whenever the file was read.
// wholeLinesOnly (a load that goes on to follow the file) stops after the last "\n": a last line
// still being written is left to the next update. notices (optional, CSV) receives the separator
// that most lines point to when the ";" split gave one column.
// A file that begins with a UTF-16 byte-order mark is decoded to UTF-8 as a whole, then parsed.
bool ReadDataTableFile(const std::wstring& path, bool csv, std::vector<std::vector<double>>& series,
                       std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition,
                       bool wholeLinesOnly = false, DataFileNotices* notices = nullptr);

// Cuts a whole text into lines (views into bytes). Bytes that do not start the file (appended
// ones) carry no byte-order mark.
void SplitDataLines(std::string_view bytes, std::vector<std::string_view>& lines, bool atFileStart = true);

// Reads a file front to back in chunks and hands out its lines chunk by chunk, so that a large file
// never has to be held in memory at once.
class DataLineReader {
 public:
  // Reads at most limit bytes of the open file descriptor fd (from its current position) in reads
  // of about chunkBytes; the buffer grows beyond chunkBytes only while one line does not fit.
  DataLineReader(int fd, uint64_t limit, size_t chunkBytes = size_t{8} << 20);
  DataLineReader(const DataLineReader&) = delete;
  DataLineReader& operator=(const DataLineReader&) = delete;

  // Replaces lines with the next lines (views valid until the next call); false when no line is
  // left or a read failed.
  bool Next(std::vector<std::string_view>& lines);
  // Counts the lines that are left (adding to lineCount) and keeps copies of them until firstLines
  // holds keep lines; false when a read failed.
  bool CountRest(size_t& lineCount, std::vector<std::string>& firstLines, size_t keep);
  bool failed() const { return failed_; }
  uint64_t consumed() const { return consumed_; }  // bytes read so far

 private:
  bool Fill();

  int fd_;
  uint64_t limit_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t begin_ = 0;  // the first byte not yet cut into lines
  size_t end_ = 0;    // the end of the bytes in the buffer
  uint64_t consumed_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

}  // namespace core

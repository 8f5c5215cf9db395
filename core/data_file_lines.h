#pragma once
// The lines of a text or CSV data file, read in one go. The file is read once, read-only, and
// the lines are views into its bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct DataFileText {
  std::string bytes;                    // everything read; its size is the bytes consumed
  std::vector<std::string_view> lines;  // trimmed, non-empty, into bytes
};

// Cuts bytes into lines as the text readers see them: a line ends after "\n" or after 1999
// bytes (a longer physical line gives several lines), white space is trimmed at both ends and
// empty lines are dropped. A UTF-8 byte-order mark at the very start is not part of the text.
void SplitDataLines(std::string_view bytes, std::vector<std::string_view>& lines);

// Reads the whole file and splits it; false when it does not open or a read fails.
bool ReadDataFileText(const std::wstring& path, DataFileText& text);

}  // namespace core

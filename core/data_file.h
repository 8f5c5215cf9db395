#pragma once
// Import of data files: whitespace text columns, CSV (";" cells), raw little-endian doubles and
// MAT files of level 4 and 5. The reader is chosen by the file's extension.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file_failure.h"
#include "core/data_file_notices.h"

namespace core {

// Column kinds.
inline constexpr int kColumnNumber = 0;
inline constexpr int kColumnTimeOfDay = 1;  // values in seconds since midnight

// Reads one data file into columns (the outputs are passed in empty).
// - ".mat": the arrays of the file, its variable names as labels, the scalar fields of its
//   level-5 structures as MAT parameters; false when the file cannot be read or is no MAT file.
// - ".bin": one series of the file's doubles; endPosition is 8 x the values read.
// - ".csv" and every other extension: CSV or whitespace text columns; false when the file does
//   not open or holds fewer than 2 data lines. endPosition is the number of bytes read; with
//   wholeLinesOnly (a load that goes on to follow the file) they end at the last "\n".
// Only a regular file is read: a path that is missing or names a folder, a FIFO or a device gives
// false. An import whose columns cannot be allocated gives false too, never an exception.
// failure (optional) tells why nothing can be shown: the cause of a false result, and kNoData
// (kCompressedMat for a MAT file whose data are all compressed) for a true result without a
// single sample. notices (optional) receives what the user must still be told about a load that
// gave data (see DataFileNotices); the caller warns.
// Text and CSV files that begin with a UTF-16 byte-order mark (either byte order) are read as
// UTF-16; all others as UTF-8 (or Windows-1252 where that is no UTF-8).
bool LoadDataFile(const std::wstring& path, std::vector<std::vector<double>>& series,
                  std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition,
                  std::map<std::string, double>& matParameters, DataFileFailure* failure = nullptr,
                  bool wholeLinesOnly = false, DataFileNotices* notices = nullptr);

// The whitespace text reader. Lines are trimmed and non-empty. Sets result to false (and returns
// no columns) when there are fewer than 2 data lines; leaves it alone otherwise.
std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::wstring>& lines,
                                                  std::vector<std::wstring>& labels, bool& result);
// The same over undecoded lines (bytes of UTF-8 or Windows-1252 text).
std::vector<std::vector<double>> ParseTextColumns(const std::vector<std::string_view>& lines,
                                                  std::vector<std::wstring>& labels, bool& result);

// The CSV reader: every column has one row per data line; missing and empty cells read 0.0.
// Rows are parsed in parallel.
std::vector<std::vector<double>> ParseCsvColumns(const std::vector<std::wstring>& lines,
                                                 std::vector<std::wstring>& labels,
                                                 std::vector<int>& kinds, bool& result);
std::vector<std::vector<double>> ParseCsvColumns(const std::vector<std::string_view>& lines,
                                                 std::vector<std::wstring>& labels,
                                                 std::vector<int>& kinds, bool& result);

// "7:05:30.25" -> 7 x 3600 + 5 x 60 + 30 + 0.25 seconds since midnight.
double ParseTimeOfDay(std::wstring_view cell);
double ParseTimeOfDay(std::string_view cell);

// A cell's number: the longest numeric prefix after leading white space, "," read as ".";
// 0.0 when the cell does not begin with a number.
double ParseCellNumber(std::wstring_view cell);
double ParseCellNumber(std::string_view cell);

}  // namespace core

#pragma once
// What a load that succeeded must still tell the user: a file that was read differently from how it
// was most likely written, or read only in part. LoadDataFile gathers the facts; the caller turns
// them into warnings in its language (the window in the program's, batch mode in English).
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// A MAT variable that is no vector: its values were taken column after column as one series.
struct MatMatrixVariable {
  std::string name;            // as stored (UTF-8)
  std::vector<int64_t> dims;   // as stored
  uint64_t values = 0;         // the values of the one series it became
};

struct DataFileNotices {
  // A ".csv" that the ";" split made one column of, while this separator ("\t" or ",") splits most
  // of its lines into csvSeparatorCells cells alike; 0 when nothing points to another separator.
  char csvSeparator = 0;
  size_t csvSeparatorCells = 0;
  // MAT variables stored compressed and skipped unread, by name (empty when the name itself could
  // not be read), when the file gave other data; a file that is compressed through and through is
  // a load failure of its own (DataFileFailure::kCompressedMat).
  std::vector<std::string> skippedCompressedVariables;
  std::vector<MatMatrixVariable> matrixVariables;
};

// The warnings' log keys. The separator keeps the key that the first of its cases (",") had.
inline constexpr const char* kCsvSeparatorLogKey = "load:csv:commaSeparated";
inline constexpr const char* kMatCompressedSkippedLogKey = "load:mat:compressed:skipped";
inline constexpr const char* kMatMatrixLogKey = "load:mat:matrix";

struct DataFileNotice {
  const char* key;
  std::wstring message;
};

// One message per fact, in a language, each naming the file.
std::vector<DataFileNotice> DataFileNoticeMessages(const std::wstring& path, const DataFileNotices& notices,
                                                   int language);

// Logs every message as a warning (in the window a warning is also a message box).
void LogDataFileNotices(const std::wstring& path, const DataFileNotices& notices, int language);

}  // namespace core

// LoadDataFile: picks the reader by the file's extension and fills the columns.
#include "core/data_file.h"

#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <new>

#include "core/data_file_lines.h"
#include "core/mat_file.h"
#include "core/regular_file.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace core {
namespace {

std::wstring LowerCaseExtension(const std::wstring& path) {
  std::string folder, stem, extension;
  SplitPath(NativePath(path), folder, stem, extension);
  std::wstring wide = platform::DecodeNarrowText(extension);
  for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return wide;
}

bool LoadMatColumns(const std::wstring& path, std::vector<std::vector<double>>& series,
                    std::vector<std::wstring>& labels, std::vector<int>& kinds,
                    std::map<std::string, double>& matParameters, MatLoadNotes& notes) {
  std::vector<std::string> names;
  const bool ok = LoadMatFile(path, series, names, matParameters, &notes);
  for (const std::string& name : names) labels.push_back(platform::DecodeNarrowText(name));
  kinds.assign(series.size(), kColumnNumber);
  return ok;
}

// The raw-doubles reader's shape of a failed read: one empty column, end position 0.
void AddEmptyColumn(std::vector<std::vector<double>>& series, std::vector<std::wstring>& labels,
                    std::vector<int>& kinds, int64_t& endPosition) {
  series.emplace_back();
  labels.emplace_back();
  kinds.push_back(kColumnNumber);
  endPosition = 0;
}

bool LoadRawDoubles(const std::wstring& path, std::vector<std::vector<double>>& series,
                    std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition) {
  std::vector<std::vector<double>> read;
  const bool ok = ReadBinaryDoubles(path, read);
  // Even a failed read leaves one (empty) series, so that the caller always gets a column.
  series.push_back(ok && !read.empty() ? std::move(read.front()) : std::vector<double>());
  labels.emplace_back();
  kinds.push_back(kColumnNumber);
  endPosition = ok ? static_cast<int64_t>(series.back().size()) * 8 : 0;
  return ok;
}

}  // namespace

bool LoadDataFile(const std::wstring& path, std::vector<std::vector<double>>& series,
                  std::vector<std::wstring>& labels, std::vector<int>& kinds, int64_t& endPosition,
                  std::map<std::string, double>& matParameters, DataFileFailure* failure,
                  bool wholeLinesOnly, DataFileNotices* notices) {
  DataFileFailure ignored;
  DataFileFailure& why = failure ? *failure : ignored;
  why = DataFileFailure::kNone;
  DataFileNotices unused;
  DataFileNotices& tell = notices ? *notices : unused;
  tell = DataFileNotices();
  // The readers open the file the same way; this first look only tells the cause apart.
  OpenFailure openFailure = OpenFailure::kNone;
  uint64_t size = 0;
  const int probe = OpenRegularFile(NativePath(path), &openFailure, &size);
  const std::wstring extension = LowerCaseExtension(path);
  if (probe < 0) {
    why = openFailure == OpenFailure::kNotFound         ? DataFileFailure::kNotFound
          : openFailure == OpenFailure::kNotRegularFile ? DataFileFailure::kNotRegularFile
                                                        : DataFileFailure::kReadError;
    if (extension == L".bin") AddEmptyColumn(series, labels, kinds, endPosition);
    return false;
  }
  ::close(probe);
  // A sparse file may claim far more than the machine holds; not worth an attempt.
  if (extension == L".bin" && !FitsInMemory(size / 8 * 8)) {
    why = DataFileFailure::kTooLarge;
    AddEmptyColumn(series, labels, kinds, endPosition);
    return false;
  }

  bool ok = false;
  MatLoadNotes matNotes;
  try {
    if (extension == L".mat") {
      ok = LoadMatColumns(path, series, labels, kinds, matParameters, matNotes);
      if (!ok) why = DataFileFailure::kNoData;  // no MAT file: the reader has logged why
    } else if (extension == L".bin") {
      ok = LoadRawDoubles(path, series, labels, kinds, endPosition);
      if (!ok) why = DataFileFailure::kReadError;
    } else {
      ok = ReadDataTableFile(path, extension == L".csv", series, labels, kinds, endPosition, wholeLinesOnly,
                             &tell);
      if (!ok) why = DataFileFailure::kNoData;
    }
  } catch (const std::bad_alloc&) {
    // Sizes from outside may be legal and still far beyond the memory: a load failure, not an end.
    series.clear();
    labels.clear();
    kinds.clear();
    why = DataFileFailure::kTooLarge;
    return false;
  }
  // Skipped compressed elements are the likely reason why a MAT file gave nothing.
  if (ok && std::all_of(series.begin(), series.end(), [](const auto& s) { return s.empty(); })) {
    why = matNotes.compressedElements > 0 ? DataFileFailure::kCompressedMat : DataFileFailure::kNoData;
    return ok;  // the failure says it all; one message is enough
  }
  tell.skippedCompressedVariables = std::move(matNotes.compressedNames);
  tell.matrixVariables = std::move(matNotes.matrices);
  return ok;
}

}  // namespace core

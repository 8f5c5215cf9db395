// LoadDataFile: picks the reader by the file's extension and fills the columns.
#include "core/data_file.h"

#include <cwctype>

#include "core/data_file_lines.h"
#include "core/mat_file.h"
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
                    std::map<std::string, double>& matParameters) {
  std::vector<std::string> names;
  const bool ok = LoadMatFile(path, series, names, matParameters);
  for (const std::string& name : names) labels.push_back(platform::DecodeNarrowText(name));
  kinds.assign(series.size(), kColumnNumber);
  return ok;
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
                  std::map<std::string, double>& matParameters, bool wholeLinesOnly) {
  const std::wstring extension = LowerCaseExtension(path);
  if (extension == L".mat") return LoadMatColumns(path, series, labels, kinds, matParameters);
  if (extension == L".bin") return LoadRawDoubles(path, series, labels, kinds, endPosition);
  return ReadDataTableFile(path, extension == L".csv", series, labels, kinds, endPosition, wholeLinesOnly);
}

}  // namespace core

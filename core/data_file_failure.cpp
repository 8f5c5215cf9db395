#include "core/data_file_failure.h"

#include "core/localized_string.h"

namespace core {

std::wstring DataFileFailureText(DataFileFailure failure) {
  switch (failure) {
    case DataFileFailure::kNotFound:
      return LoadLocalizedString(1421);
    case DataFileFailure::kNotRegularFile:
      return LoadLocalizedString(1422);
    case DataFileFailure::kNoData:
      return LoadLocalizedString(1423);
    case DataFileFailure::kTooLarge:
      return LoadLocalizedString(1424);
    case DataFileFailure::kNone:
    case DataFileFailure::kReadError:
      break;
  }
  return LoadLocalizedString(1425);
}

std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure) {
  // Replaced in one pass, so that a "%s" inside the path stays as it is.
  const std::wstring format = LoadLocalizedString(kStringCannotLoadFile);
  const std::wstring values[] = {path, DataFileFailureText(failure)};
  std::wstring out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, L"%s") == 0 && next < 2) {
      out += values[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace core

#include "core/data_file_failure.h"

#include "core/localized_string.h"

namespace core {

std::wstring DataFileFailureText(DataFileFailure failure, int language) {
  switch (failure) {
    case DataFileFailure::kNotFound:
      return LoadLocalizedString(1421, language);
    case DataFileFailure::kNotRegularFile:
      return LoadLocalizedString(1422, language);
    case DataFileFailure::kNoData:
      return LoadLocalizedString(1423, language);
    case DataFileFailure::kTooLarge:
      return LoadLocalizedString(1424, language);
    case DataFileFailure::kNone:
    case DataFileFailure::kReadError:
      break;
  }
  return LoadLocalizedString(1425, language);
}

std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure, int language) {
  // Replaced in one pass, so that a "%s" inside the path stays as it is.
  const std::wstring format = LoadLocalizedString(kStringCannotLoadFile, language);
  const std::wstring values[] = {path, DataFileFailureText(failure, language)};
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

std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure) {
  return DataFileFailureMessage(path, failure, CurrentLanguage());
}

}  // namespace core

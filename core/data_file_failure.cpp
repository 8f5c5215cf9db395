/*
 * Builds the sentence that tells why a data file did not load: the failure picks a localized
 * cause, and FillPlaceholders sets the path and that cause into string 1420.
 */
#include "core/data_file_failure.h"

#include <initializer_list>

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
    case DataFileFailure::kCompressedMat:
      return LoadLocalizedString(1426, language);
    // Both share the general text 1425 below, as does a value outside the enumerators.
    case DataFileFailure::kNone:
    case DataFileFailure::kReadError:
      break;
  }
  return LoadLocalizedString(1425, language);
}

std::wstring FillPlaceholders(const std::wstring& format, std::initializer_list<std::wstring> values) {
  std::wstring out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // At the last character compare sees only one character, so a trailing "%" is copied. Once the
    // values run out, a further "%s" stays in the text.
    if (format.compare(i, 2, L"%s") == 0 && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure, int language) {
  // Values go in by position, so each translation must name the path before the cause.
  return FillPlaceholders(LoadLocalizedString(kStringCannotLoadFile, language),
                          {path, DataFileFailureText(failure, language)});
}

std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure) {
  return DataFileFailureMessage(path, failure, CurrentLanguage());
}

}  // namespace core

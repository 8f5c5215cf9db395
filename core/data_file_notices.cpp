/*
 * Turns the facts gathered during a load into localized warnings. DataFileNoticeMessages pairs a
 * log key with a filled-in text for each: the separator first, then one message for all skipped
 * variables together, then one per matrix variable. LogDataFileNotices writes them in that order,
 * and logs nothing when there are no facts.
 */
#include "core/data_file_notices.h"

#include <initializer_list>

#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "platform/text_codec.h"

namespace core {
namespace {

constexpr int kStringCsvSeparator = 9190;        // the file, the separator, the cells per line
constexpr int kStringTabCharacters = 9191;       // the separator TAB, as named in 9190
constexpr int kStringSkippedCompressed = 9192;   // the file, the variables, the cause (1426)
constexpr int kStringUnreadableName = 9193;      // a compressed variable whose name is not readable
constexpr int kStringMatrixVariable = 9194;      // the variable, the file, its dimensions, its values

std::wstring Quoted(const std::string& name) { return L"\"" + platform::DecodeNarrowText(name) + L"\""; }

// Dimensions 3 and 4 give "3 x 4"; the first entry gets no separator, and an empty list gives
// empty text.
std::wstring Dimensions(const std::vector<int64_t>& dims) {
  std::wstring text;
  for (size_t i = 0; i < dims.size(); ++i) text += (i ? L" x " : L"") + std::to_wstring(dims[i]);
  return text;
}

}  // namespace

std::vector<DataFileNotice> DataFileNoticeMessages(const std::wstring& path, const DataFileNotices& notices,
                                                   int language) {
  std::vector<DataFileNotice> messages;
  if (notices.csvSeparator != 0) {
    // A tab would not be visible between quotes, so it is named in words; another separator is
    // shown itself, as in "," with its quotes.
    const std::wstring separator =
        notices.csvSeparator == '\t' ? LoadLocalizedString(kStringTabCharacters, language)
                                     : L"\"" + std::wstring(1, static_cast<wchar_t>(notices.csvSeparator)) + L"\"";
    messages.push_back({kCsvSeparatorLogKey,
                        FillPlaceholders(LoadLocalizedString(kStringCsvSeparator, language),
                                         {path, separator, std::to_wstring(notices.csvSeparatorCells)})});
  }
  if (!notices.skippedCompressedVariables.empty()) {
    std::wstring names;
    for (const std::string& name : notices.skippedCompressedVariables) {
      if (!names.empty()) names += L", ";
      // An unreadable name still takes its place in the list, so two such variables show up as two
      // entries.
      names += name.empty() ? LoadLocalizedString(kStringUnreadableName, language) : Quoted(name);
    }
    messages.push_back({kMatCompressedSkippedLogKey,
                        FillPlaceholders(LoadLocalizedString(kStringSkippedCompressed, language),
                                         {path, names, DataFileFailureText(DataFileFailure::kCompressedMat, language)})});
  }
  for (const MatMatrixVariable& matrix : notices.matrixVariables) {
    // The order of the values follows string 9194: here the variable comes before the path, while
    // the two messages above begin with the path.
    messages.push_back({kMatMatrixLogKey,
                        FillPlaceholders(LoadLocalizedString(kStringMatrixVariable, language),
                                         {Quoted(matrix.name), path, Dimensions(matrix.dims),
                                          std::to_wstring(matrix.values)})});
  }
  return messages;
}

void LogDataFileNotices(const std::wstring& path, const DataFileNotices& notices, int language) {
  for (const DataFileNotice& notice : DataFileNoticeMessages(path, notices, language))
    Log(notice.key, LOG_WARNING) << notice.message << std::endl;
}

}  // namespace core

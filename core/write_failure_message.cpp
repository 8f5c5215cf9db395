/*
 * Turns an error number into the sentence a user reads about a failed write. A table pairs error
 * numbers with string ids; the cause found there, or the C library's text, fills the message next
 * to the path.
 */
#include "core/write_failure_message.h"

#include <cerrno>

#include "core/atomic_file.h"
#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace core {

namespace {

struct CauseText {
  int error;
  int stringId;
};

// English texts as the system words them, German at id + 10000.
constexpr CauseText kCauseTexts[] = {
    {kErrorNotRegularFile, 9251}, {ENOSPC, 9252}, {EROFS, 9253},  {EACCES, 9254},       {EPERM, 9255},
    {EISDIR, 9256},               {ENOENT, 9257}, {ENOTDIR, 9258}, {EDQUOT, 9259},      {EFBIG, 9260},
    {ENAMETOOLONG, 9261},         {EIO, 9262},    {ELOOP, 9263},
};

}  // namespace

std::wstring LocalizedErrorText(int error) {
  // ENOSPC gives string 9252; a number that is not listed, such as EINVAL, falls through to the
  // decoded ErrorText.
  for (const CauseText& cause : kCauseTexts)
    if (cause.error == error) return LoadLocalizedString(cause.stringId);
  return platform::DecodeNarrowText(ErrorText(error));
}

std::wstring WriteFailureMessage(const std::wstring& path, int error) {
  // 0 names no cause, so it is worded as EIO.
  return FillPlaceholders(LoadLocalizedString(kStringCannotWriteFile), {path, LocalizedErrorText(error != 0 ? error : EIO)});
}

}  // namespace core

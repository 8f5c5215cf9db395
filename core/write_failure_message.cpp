#include "core/write_failure_message.h"

#include <cerrno>

#include "core/atomic_file.h"
#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace core {

std::wstring WriteFailureMessage(const std::wstring& path, int error) {
  return FillPlaceholders(LoadLocalizedString(kStringCannotWriteFile),
                          {path, platform::DecodeNarrowText(ErrorText(error != 0 ? error : EIO))});
}

}  // namespace core

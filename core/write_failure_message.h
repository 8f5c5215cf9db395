#pragma once
// The message for a file that the program could not write: the file and the system's own cause
// ("No space left on device", "Read-only file system", "not a regular file", ...), so that the user
// learns whether to free space, choose another folder or ask for rights.
#include <string>

namespace core {

inline constexpr int kStringCannotWriteFile = 9250;  // "The file "%s" could not be written: %s"

// String 9250 in the program's language with path and the text of error (an errno value or
// kErrorNotRegularFile).
std::wstring WriteFailureMessage(const std::wstring& path, int error);

// The cause of a failed file operation in the program's language, for what the user reads: the
// causes a user can act on have their own texts; any other is the system's (English) text. Log
// lines keep ErrorText.
std::wstring LocalizedErrorText(int error);

}  // namespace core

#pragma once
// Why a data file gave nothing to load, and what else the user must know about a load, for the
// messages that tell the user.
#include <initializer_list>
#include <string>

namespace core {

enum class DataFileFailure {
  kNone,
  kNotFound,        // no file of that name
  kNotRegularFile,  // a folder, a FIFO, a device, a link to one
  kNoData,          // too few data lines, no whole sample, no readable series
  kTooLarge,        // its series cannot be allocated
  kReadError,       // it opened, but reading it failed
  kCompressedMat,   // a MAT file whose data are all compressed (not read)
};

// The format with each "%s" replaced by the next value, in one pass, so that a "%s" inside a value
// stays as it is.
std::wstring FillPlaceholders(const std::wstring& format, std::initializer_list<std::wstring> values);

inline constexpr int kStringCannotLoadFile = 1420;  // "Cannot load the file "%s": %s"

// The cause in a language ("it is not a regular file").
std::wstring DataFileFailureText(DataFileFailure failure, int language);

// The whole sentence: string 1420 with the path and the cause, in the program's language unless
// another one is given (batch mode logs in English, as all its lines).
std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure, int language);
std::wstring DataFileFailureMessage(const std::wstring& path, DataFileFailure failure);

}  // namespace core

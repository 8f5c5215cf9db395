#pragma once
// Text, number, path, file and environment helpers. None throws; failures come back as results
// and, where noted, as a warning line under a diagnostic key.
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Wide paths are converted to native bytes (UTF-8) for the system calls.
std::string NativePath(const std::wstring& path);

// Whole physical lines, decoded and trimmed; false when the file does not open.
bool ReadTextFileLines(const std::wstring& path, std::vector<std::wstring>& lines, bool skipEmpty);

// The file's little-endian doubles as one series (trailing 1..7 bytes ignored). False, with a
// warning under "filehandling:read:bin:failed", when the file does not open or reads short.
bool ReadBinaryDoubles(const std::wstring& path, std::vector<std::vector<double>>& series);

// folder/name<yy-mm-dd_hh-mm-ss>.extension, local time; the year has no minimum width.
std::wstring MakeTimestampedPath(const std::wstring& folder, const std::wstring& name,
                                 const std::wstring& extension);

std::wstring GetAppDataFolder();   // APPDATA, else <app data>/trelvo, else "."
std::wstring GetPersonalFolder();  // TR_PERSONAL_FOLDER, else <documents>/trelvo, else "."
std::wstring GetExeFolder();
std::wstring GetExeFileName();     // without extension
std::wstring GetExeVersion();      // "1.0.0.0"

// The display text of a number in lists and read-outs; the placeholder for invalid values.
std::wstring FormatNumber(double x, const std::wstring& placeholder);

// All bits set when the file does not open.
uint64_t GetFileByteSize(const std::string& path);
// 0 on success; else the system's result and a warning under "file:remove:failed".
int RemoveFile(const std::string& path);

// Folder (without separator), stem, extension (with its point); "/" or "\" separate.
void SplitPath(const std::string& path, std::string& folder, std::string& stem, std::string& extension);

struct ConvertedInt {
  int value = 0;
  bool ok = false;
};
struct ConvertedDouble {
  double value = 0.0;
  bool ok = false;
};
struct EnvironmentInt {
  int value = 5;
  bool present = false;
};

// Base 10; the text must end after the number or continue with a tab or blank; clamps to int.
ConvertedInt StringToInt(const std::string& text);
// "." decimal point in any locale; on failure the value is the NaN 0x7FF0000000000001.
ConvertedDouble StringToDouble(const std::string& text);
ConvertedDouble CStringToDouble(const std::wstring& text);

// Empty for a missing, empty or too long (2048 characters or more) variable.
std::string GetEnvironmentString(const char* name);
EnvironmentInt GetEnvironmentInt(const char* name);

// The C library's text for an errno value.
std::string ErrorText(int errorNumber);

// Tokens between runs of separator characters; never an empty token.
std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separators);

// Through the installed clipboard sink; nothing happens without one.
void CopyTextToClipboard(const std::wstring& text);
std::wstring GetClipboardText();

// The largest finite double marks a missing or removed sample.
inline constexpr double InvalidValue = 1.7976931348623157e308;
// Finite, not +-InvalidValue, and zero or normal.
bool IsValidValue(double x);

}  // namespace core

#include "core/utilities.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include "core/atomic_file.h"
#include "core/data_file_memory.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "platform/message_sink.h"
#include "platform/number_text.h"
#include "platform/program_file.h"
#include "platform/text_codec.h"

namespace core {
namespace {

bool IsWhite(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring Trim(const std::wstring& text) {
  size_t b = 0, e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// A number must end the text or be followed by a tab or a blank.
bool EndsCleanly(const char* end) { return *end == '\0' || *end == '\t' || *end == ' '; }

std::wstring FromNative(const std::string& path) { return platform::DecodePath(path); }

// Folder from an environment variable holding a path: its bytes are taken as they stand.
std::optional<std::wstring> FolderFromEnvironment(const char* name) {
  const std::string value = platform::EnvironmentBytes(name);
  if (value.empty() || value.size() >= 2048) return std::nullopt;
  return FromNative(value);
}

// Rounds |x| to `digits` significant digits: returns the digit string and the decimal exponent.
void RoundToSignificant(double x, int digits, std::string& mantissa, int& exponent) {
  // %.*e rounds correctly and gives exactly `digits` digits with the exponent.
  const std::string e = platform::FormatC("%.*e", digits - 1, std::fabs(x));
  const size_t ePos = e.find('e');
  mantissa.clear();
  for (size_t i = 0; i < ePos; ++i)
    if (e[i] != '.') mantissa += e[i];
  exponent = std::atoi(e.c_str() + ePos + 1);
}

std::string StripZeros(std::string digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// printf's %G without its exponent width: fixed or scientific with three exponent digits, trailing
// zeros removed, the point always kept.
std::string GeneralForm(double x, int digits) {
  std::string mantissa;
  int exponent = 0;
  RoundToSignificant(x, digits, mantissa, exponent);
  std::string out = x < 0 ? "-" : "";
  if (x == 0) return "0.";
  if (exponent < -1 || exponent > digits - 1) {
    out += mantissa[0];
    out += '.';
    out += StripZeros(mantissa.substr(1));
    out += exponent < 0 ? "e-" : "e+";
    out += platform::FormatC("%03d", std::abs(exponent));
    return out;
  }
  if (exponent >= 0) {
    out += mantissa.substr(0, static_cast<size_t>(exponent) + 1);
    out += '.';
    out += StripZeros(mantissa.substr(static_cast<size_t>(exponent) + 1));
  } else {  // exponent -1: 0.ddd
    out += "0.";
    out += StripZeros(mantissa);
  }
  return out;
}

}  // namespace

std::string NativePath(const std::wstring& path) { return platform::EncodePath(path); }

bool IsValidValue(double x) {
  if (!std::isfinite(x)) return false;
  if (x == InvalidValue || x == -InvalidValue) return false;
  return x == 0.0 || std::fabs(x) >= std::numeric_limits<double>::min();
}

bool ReadTextFileLines(const std::wstring& path, std::vector<std::wstring>& lines, bool skipEmpty) {
  const int fd = OpenRegularFile(NativePath(path));
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!f) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  // Whole physical lines, however long: splitting a long line would cut a row of a wide file.
  std::string line;
  char buffer[65536];
  auto flush = [&]() {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::wstring text = Trim(platform::DecodeNarrowText(line));
    if (!(skipEmpty && text.empty())) lines.push_back(std::move(text));
    line.clear();
  };
  size_t n;
  bool pending = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n') {
        line.append(buffer + start, i - start + 1);
        flush();
        start = i + 1;
      }
    }
    line.append(buffer + start, n - start);
    pending = !line.empty();
  }
  if (pending) flush();
  std::fclose(f);
  return true;
}

namespace {

// Reads [offset, offset + length) of fd into destination; returns the bytes read (fewer at the end
// of the file or on an error, which errno then tells).
uint64_t ReadFileRange(int fd, unsigned char* destination, uint64_t offset, uint64_t length) {
  uint64_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd, destination + done, static_cast<size_t>(length - done),
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  return done;
}

// Reads the first `length` bytes of fd, in pieces on several threads: copying a large file out of
// the page cache is otherwise one core's work. Returns the bytes read up to the first short piece
// and, in error, that piece's errno (0 at a premature end of the file).
uint64_t ReadFileStart(int fd, unsigned char* destination, uint64_t length, int& error) {
  constexpr uint64_t kPiece = uint64_t{8} << 20;
  const auto pieces = static_cast<int64_t>((length + kPiece - 1) / kPiece);
  std::vector<uint64_t> got(static_cast<size_t>(pieces));
  std::vector<int> errors(static_cast<size_t>(pieces));
#pragma omp parallel for schedule(dynamic) if (pieces > 1)
  for (int64_t i = 0; i < pieces; ++i) {
    const uint64_t offset = static_cast<uint64_t>(i) * kPiece;
    const uint64_t want = length - offset < kPiece ? length - offset : kPiece;
    errno = 0;
    got[static_cast<size_t>(i)] = ReadFileRange(fd, destination + offset, offset, want);
    errors[static_cast<size_t>(i)] = got[static_cast<size_t>(i)] < want ? errno : 0;
  }
  uint64_t read = 0;
  error = 0;
  for (int64_t i = 0; i < pieces; ++i) {
    read += got[static_cast<size_t>(i)];
    if (read < std::min(length, static_cast<uint64_t>(i + 1) * kPiece)) {
      error = errors[static_cast<size_t>(i)];
      break;
    }
  }
  return read;
}

}  // namespace

bool ReadBinaryDoubles(const std::wstring& path, std::vector<std::vector<double>>& series) {
  series.resize(1);
  std::vector<double>& values = series.front();
  const std::string native = NativePath(path);
  uint64_t size = 0;
  const FileDescriptor file(OpenRegularFile(native, nullptr, &size));
  if (file.get() < 0) {
    // A file that does not open, or is no regular file, is a failure, not an empty series.
    const int err = errno;
    Log("filehandling:read:bin:failed", LOG_WARNING)
        << "Failed to read file \"" << native << "\": " << ErrorText(err) << std::endl;
    series.clear();
    return false;
  }
  const uint64_t expected = size / 8 * 8;
  // The size comes from the file: a sparse file may claim far more than the machine holds.
  if (!FitsInMemory(expected)) {
    Log("filehandling:read:bin:failed", LOG_WARNING)
        << "Failed to read file \"" << native << "\": " << expected << " B do not fit in memory" << std::endl;
    series.clear();
    return false;
  }
  data_file_detail::PopulateLargeColumn(values, expected / 8);
  values.assign(expected / 8, 0.0);
  int err = 0;
  const uint64_t read = ReadFileStart(file.get(), reinterpret_cast<unsigned char*>(values.data()), expected, err);
  if (read < expected) {
    Log("filehandling:read:bin:failed", LOG_WARNING)
        << "Failed to read " << expected << " B from file \"" << native << "\": read " << read
        << " B: " << ErrorText(err) << std::endl;
    series.clear();
    return false;
  }
  return true;
}

std::wstring MakeTimestampedPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension) {
  const std::time_t now = std::time(nullptr);
  std::tm t {};
  localtime_r(&now, &t);
  const std::string stamp = platform::FormatC("%.d-%.2d-%.2d_%.2d-%.2d-%.2d", (t.tm_year + 1900) % 100, t.tm_mon + 1,
                                              t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return folder + L"/" + name + platform::DecodeNarrowText(stamp) + L"." + extension;
}

std::wstring GetAppDataFolder() {
  if (auto folder = FolderFromEnvironment("APPDATA")) return *folder;
  const std::string shell = platform::ShellAppDataFolder();
  return shell.empty() ? L"." : FromNative(shell + "/trelvo");
}

std::wstring GetPersonalFolder() {
  if (auto folder = FolderFromEnvironment("TR_PERSONAL_FOLDER")) return *folder;
  const std::string shell = platform::ShellDocumentsFolder();
  return shell.empty() ? L"." : FromNative(shell + "/trelvo");
}

std::wstring GetExeFolder() {
  const std::string path = platform::ProgramFilePath();
  const size_t slash = path.rfind('/');
  return FromNative(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

std::wstring GetExeFileName() {
  const std::string path = platform::ProgramFilePath();
  const std::string name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  return FromNative(dot == std::string::npos ? name : name.substr(0, dot));
}

std::wstring GetExeVersion() { return platform::DecodeNarrowText(platform::ProgramVersion()); }

std::wstring FormatNumber(double x, const std::wstring& placeholder) {
  std::string text;
  bool usePlaceholder = !IsValidValue(x);
  if (!usePlaceholder) {
    const double m = std::fabs(x);
    if (m > 1e8) {
      text = GeneralForm(x, 3);
    } else if (m > 1) {
      text = GeneralForm(x, 8);
    } else if (m >= 1e-6) {
      text = platform::FormatC("%.7f", x);
    } else {
      text = GeneralForm(x, 3);
    }
  }
  std::wstring out = usePlaceholder ? placeholder : platform::DecodeNarrowText(text);
  if (out.find(L'.') != std::wstring::npos && out.find(L'e') == std::wstring::npos) {
    const size_t width = !usePlaceholder && x < 0 ? 10 : 9;
    if (out.size() < width) out.append(width - out.size(), L'0');
  }
  return out;
}

uint64_t GetFileByteSize(const std::string& path) {
  // A folder, a FIFO or a device has no byte size to give (and a FIFO would block the open).
  uint64_t size = 0;
  const int fd = OpenRegularFile(path, nullptr, &size);
  if (fd < 0) return UINT64_MAX;
  ::close(fd);
  return size;
}

int RemoveFile(const std::string& path) {
  Log("file", LOG_DEBUG) << "Remove file \"" << path << "\"" << std::endl;
  errno = 0;
  const int result = std::remove(path.c_str());
  if (result != 0) {
    const int err = errno;
    Log("file:remove:failed", LOG_WARNING) << "Failed to remove file \"" << path << "\": " << ErrorText(err) << std::endl;
  }
  return result;
}

void SplitPath(const std::string& path, std::string& folder, std::string& stem, std::string& extension) {
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const size_t dot = name.rfind('.');
  stem = dot == std::string::npos ? name : name.substr(0, dot);
  extension = dot == std::string::npos ? std::string() : name.substr(dot);
}

ConvertedInt StringToInt(const std::string& text) {
  ConvertedInt result;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (EndsCleanly(end)) {
    // long is 64 bits here: clamp to int as an out-of-range int conversion would.
    result.value = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    result.ok = true;
    return result;
  }
  const int err = errno;
  Log("number:conversion:failed", LOG_WARNING)
      << "Failed to convert string \"" << text << "\" to integer: " << ErrorText(err) << std::endl;
  return result;
}

ConvertedDouble StringToDouble(const std::string& text) {
  ConvertedDouble result;
  errno = 0;
  char* end = nullptr;
  const double value = platform::ParseDoubleC(text.c_str(), &end);
  if (end != text.c_str() && EndsCleanly(end)) {
    result.value = value;
    result.ok = true;
    return result;
  }
  const int err = errno;
  Log("number:conversion:failed", LOG_WARNING)
      << "Failed to convert string \"" << text << "\" to floating point number: " << ErrorText(err) << std::endl;
  const uint64_t nanBits = 0x7FF0000000000001ULL;
  std::memcpy(&result.value, &nanBits, sizeof result.value);
  return result;
}

ConvertedDouble CStringToDouble(const std::wstring& text) { return StringToDouble(platform::EncodeNarrowText(text)); }

std::string GetEnvironmentString(const char* name) {
  const std::string value = platform::EnvironmentBytes(name);
  if (value.empty()) return {};
  // The limit counts characters of the decoded text, as the variable would hold them.
  if (platform::DecodeNarrowText(value).size() >= 2048) {
    Log("envvar:get", LOG_WARNING) << "Failed to get environment variable " << name << ": value too long" << std::endl;
    return {};
  }
  return value;
}

EnvironmentInt GetEnvironmentInt(const char* name) {
  EnvironmentInt result;
  const std::string text = GetEnvironmentString(name);
  if (text.empty()) return result;
  const ConvertedInt converted = StringToInt(text);
  if (converted.ok) return {converted.value, true};
  Log("envvar:get", LOG_WARNING) << "Failed to convert value of environment variable '" << name << "' to integer"
                                 << std::endl;
  return result;
}

std::string ErrorText(int errorNumber) {
  if (errorNumber == kErrorNotRegularFile) return "not a regular file";
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which need not be the buffer.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  if (!text || !*text) {
    Log("strerror:failed", LOG_WARNING) << "Failed to obtain error message for status code " << errorNumber << std::endl;
    return {};
  }
  return text;
}

std::vector<std::wstring> SplitString(const std::wstring& text, const std::wstring& separators) {
  std::vector<std::wstring> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = text.find_first_not_of(separators, i);
    if (start == std::wstring::npos) break;
    size_t end = text.find_first_of(separators, start);
    if (end == std::wstring::npos) end = text.size();
    tokens.push_back(text.substr(start, end - start));
    i = end;
  }
  return tokens;
}

void CopyTextToClipboard(const std::wstring& text) {
  if (auto* clipboard = platform::CurrentClipboardSink()) clipboard->SetText(text);
}

std::wstring GetClipboardText() {
  auto* clipboard = platform::CurrentClipboardSink();
  if (!clipboard) return {};
  return clipboard->GetText().value_or(std::wstring());
}

}  // namespace core

/*
 * Turns the program arguments into files, flags and option values. ParseCommandLine classifies
 * each argument and hands it to ParseParam, which keeps its state between calls in m_pendingKey:
 * while that is non-zero, the next argument is a value, not a flag or file. Arguments must
 * therefore arrive in order. Relative file names are resolved in a separate pass after parsing.
 */
#include "app/command_line.h"

namespace {

bool IsOptionName(const std::wstring& name) {
  return name == L"u" || name == L"i" || name == L"xscale" || name == L"xoffset" || name == L"p";
}

}  // namespace

void CSGCommandLineInfo::ParseParam(const std::wstring& param, bool isFlag, bool /*isLast*/) {
  if (m_pendingKey != 0) {
    // The value is the argument as it was given, prefix included.
    m_values[m_pendingKey] = m_pendingRaw ? m_pendingRawText : param;
    // The option p takes four values in a row: the key steps 4, 5, 6, 7, then 0. Other options
    // return to 0 after one value.
    m_pendingKey = m_pendingKey >= kKeyBatchDataFile && m_pendingKey < kKeyBatchOutputFile ? m_pendingKey + 1 : 0;
    return;
  }
  if (isFlag) {
    if (param == L"u") {
      m_update = true;
    } else if (param == L"i") {
      m_pendingKey = kKeyIpcId;
    } else if (param == L"xscale") {
      m_pendingKey = kKeyXScale;
    } else if (param == L"xoffset") {
      m_pendingKey = kKeyXOffset;
    } else if (param == L"p") {
      m_batch = true;
      m_pendingKey = kKeyBatchDataFile;
    }
    return;  // other flags are ignored
  }
  std::wstring file = param;
  // A quoted folder argument ending in a backslash arrives with the closing quote.
  if (!file.empty() && file.back() == L'"') file.pop_back();
  m_files.push_back(file);
}

std::wstring CSGCommandLineInfo::Value(int key) const {
  const auto it = m_values.find(key);
  return it == m_values.end() ? std::wstring() : it->second;
}

void ParseCommandLine(const std::vector<std::wstring>& arguments, CSGCommandLineInfo& info) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& arg = arguments[i];
    const bool isLast = i + 1 == arguments.size();
    bool isFlag = false;
    std::wstring param = arg;
    // "/u" is a flag, but "/usr/a" and a lone "/" stay file names.
    if (!arg.empty() && (arg[0] == L'-' || (arg[0] == L'/' && IsOptionName(arg.substr(1))))) {
      isFlag = true;
      param = arg.substr(1);
    }
    // Recorded before the call, because ParseParam changes m_pendingKey.
    info.m_pendingRaw = info.m_pendingKey != 0;
    info.m_pendingRawText = arg;
    info.ParseParam(param, isFlag, isLast);
    info.m_pendingRaw = false;
  }
}

std::wstring AbsoluteFileArgument(const std::wstring& argument, const std::wstring& folder) {
  if (argument.empty() || argument.front() == L'/' || folder.empty()) return argument;
  std::wstring path = folder;
  while (path.size() > 1 && path.back() == L'/') path.pop_back();
  // With folder "/home/u/" and argument "./a//b/", the steps ".", "a", "", "b", "" give
  // "/home/u/a/b/".
  size_t start = 0;
  while (start <= argument.size()) {
    size_t end = argument.find(L'/', start);
    if (end == std::wstring::npos) end = argument.size();
    const std::wstring step = argument.substr(start, end - start);
    if (!step.empty() && step != L".") {
      // Only the root folder "/" still ends in a slash here.
      if (path.back() != L'/') path += L'/';
      path += step;
    }
    start = end + 1;
  }
  // A trailing "/" says that the argument names a folder; it stays.
  if (argument.back() == L'/' && path.back() != L'/') path += L'/';
  return path;
}

void MakeFileArgumentsAbsolute(CSGCommandLineInfo& info, const std::wstring& folder) {
  // Paths given as option values in m_values stay unchanged.
  for (std::wstring& file : info.m_files) file = AbsoluteFileArgument(file, folder);
}

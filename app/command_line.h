#pragma once
// The parsed command line: files to open, the update flag, the batch flag and the option values.
#include <map>
#include <string>
#include <vector>

// Keys of the option values.
enum eCommandLineKey : int {
  kKeyIpcId = 1,
  kKeyXScale = 2,
  kKeyXOffset = 3,
  kKeyBatchDataFile = 4,
  kKeyBatchFavoritesFile = 5,
  kKeyBatchFavoriteNames = 6,
  kKeyBatchOutputFile = 7,
};

class CSGCommandLineInfo {
 public:
  virtual ~CSGCommandLineInfo() = default;

  // One argument after the program name. isFlag says that a leading "-" or "/" was removed.
  virtual void ParseParam(const std::wstring& param, bool isFlag, bool isLast);

  // A key that was never given reads as an empty text.
  std::wstring Value(int key) const;

  std::vector<std::wstring> m_files;
  bool m_update = false;
  bool m_batch = false;
  std::map<int, std::wstring> m_values;
  int m_pendingKey = 0;

 private:
  bool m_pendingRaw = false;
  std::wstring m_pendingRawText;
  friend void ParseCommandLine(const std::vector<std::wstring>&, CSGCommandLineInfo&);
};

// Splits the arguments into flags and parameters: "-" always starts a flag; "/" only when the rest
// is exactly one of the option names (so "/home/user/file" stays a file name). A value that an
// option expects is taken as it stands, whatever it starts with.
void ParseCommandLine(const std::vector<std::wstring>& arguments, CSGCommandLineInfo& info);

// A file argument as an absolute path: a relative one is put under folder (the working folder at
// start-up, an absolute path), so that the file keeps its meaning in a running instance that it is
// handed to, in the recent lists and in sessions. Bytes are kept as they are; "." steps are left
// out, ".." steps stay (with links in the path they cannot be resolved by text). An empty argument,
// an absolute one, or an empty folder leaves the argument as it is.
std::wstring AbsoluteFileArgument(const std::wstring& argument, const std::wstring& folder);
// Every file argument of info made absolute against folder.
void MakeFileArgumentsAbsolute(CSGCommandLineInfo& info, const std::wstring& folder);

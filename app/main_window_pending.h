#pragma once
// How the main window opens a list of paths handed to it (command line, hand-off): the first
// session file alone; else the first path that names an existing folder alone; else every
// non-empty path as a file in a tab of its own, whatever its extension.
#include <functional>
#include <string>
#include <vector>

struct PendingDispatch {
  enum class Kind { Files, Session, Folder };
  Kind kind = Kind::Files;
  std::wstring path;                // the session or folder
  std::vector<std::wstring> files;  // Kind::Files: the paths to open, in list order
};

// True when the last four characters are exactly ".sgs" (case-sensitive).
bool IsSessionPath(const std::wstring& path);

// folderExists is asked only for non-empty entries.
PendingDispatch ClassifyPendingFiles(const std::vector<std::wstring>& pending,
                                     const std::function<bool(const std::wstring&)>& folderExists);

// True when path names an existing folder (following links).
bool IsExistingFolder(const std::wstring& path);

// The regular files of a folder, sorted by name as bytes; false when the folder cannot be read
// (wholly), with the cause's errno in errorNumber when one is given. Other entries (folders, pipes,
// devices) are left out: reading a pipe would block the window.
bool ListRegularFiles(const std::wstring& folder, std::vector<std::wstring>& paths, int* errorNumber = nullptr);

#pragma once
// The files of a folder: the neighbours of a file, for stepping to the previous or next one, and
// the warning when a folder cannot be read.
#include <string>
#include <vector>

namespace tab {

struct FolderListing {
  std::vector<std::wstring> paths;  // every entry that is not a directory, sorted by name
  long current = -1;                // position of the file itself; -1 when it is not listed
  std::wstring folder;              // the folder read, "." for a bare file name
  int error = 0;                    // errno when the folder could not be read; then nothing is listed
};

// Lists the folder of path (split at its last "/" or "\"). Names are compared as bytes, exactly,
// so the order is the same on every file system.
FolderListing ListFolderFiles(const std::wstring& path);

// A warning (also shown as a message box) under "seriograph:folder:read:failed" that names the
// folder and the C library's text for errorNumber.
void WarnFolderUnreadable(const std::wstring& folder, int errorNumber);
// Its text in the current language.
std::wstring FolderUnreadableMessage(const std::wstring& folder, int errorNumber);

}  // namespace tab

#pragma once
// The files beside a file, for stepping to the previous or next one.
#include <string>
#include <vector>

namespace tab {

struct FolderListing {
  std::vector<std::wstring> paths;  // every entry that is not a directory, sorted by name
  long current = -1;                // position of the file itself; -1 when it is not listed
};

// Lists the folder of path (split at its last "/" or "\"). Names are compared as bytes, exactly,
// so the order is the same on every file system.
FolderListing ListFolderFiles(const std::wstring& path);

}  // namespace tab

/*
 * Sorts a list of paths into one kind of opening and lists the files of a folder. Classification
 * opens nothing itself: it looks for a session first, then a folder, and only then collects files,
 * asking folderExists so that the disk check can be replaced.
 */
#include "app/main_window_pending.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/utilities.h"
#include "platform/text_codec.h"

// Case-sensitive: "a.sgs" matches, "a.SGS" does not.
bool IsSessionPath(const std::wstring& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, L".sgs") == 0;
}

PendingDispatch ClassifyPendingFiles(const std::vector<std::wstring>& pending,
                                     const std::function<bool(const std::wstring&)>& folderExists) {
  PendingDispatch dispatch;
  for (const std::wstring& path : pending) {
    if (IsSessionPath(path)) {
      dispatch.kind = PendingDispatch::Kind::Session;
      dispatch.path = path;
      return dispatch;
    }
  }
  // A separate pass, so a session anywhere wins: {"dir", "a.sgs"} gives the session, even if "dir"
  // exists.
  for (const std::wstring& path : pending) {
    if (!path.empty() && folderExists(path)) {
      dispatch.kind = PendingDispatch::Kind::Folder;
      dispatch.path = path;
      return dispatch;
    }
  }
  for (const std::wstring& path : pending)
    if (!path.empty()) dispatch.files.push_back(path);
  return dispatch;
}

bool IsExistingFolder(const std::wstring& path) {
  struct stat st {};
  return stat(core::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListRegularFiles(const std::wstring& folder, std::vector<std::wstring>& paths, int* errorNumber) {
  namespace fs = std::filesystem;
  paths.clear();
  if (errorNumber) *errorNumber = 0;
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator it(fs::path(core::NativePath(folder)), error), end; !error && it != end; it.increment(error)) {
    // Kept apart from error, so an entry whose status cannot be read is skipped without ending the
    // listing.
    std::error_code statusError;
    if (it->is_regular_file(statusError)) names.push_back(it->path().filename().string());
  }
  // A listing that stopped half-way would open part of the folder as if it were all of it.
  if (error) {
    if (errorNumber) *errorNumber = error.value();
    return false;
  }
  std::sort(names.begin(), names.end());
  // Names join folder without a separator, so folder must already end with one.
  for (const std::string& name : names) paths.push_back(folder + platform::DecodePath(name));
  return true;
}

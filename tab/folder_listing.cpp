/*
 * Splits a path into folder and file name, reads the folder's entries as narrow names, sorts them
 * and joins them to the folder prefix again as wide paths. The paths are filled only once the
 * whole read has succeeded, so a failed listing carries just the folder and the error number that
 * the warning functions turn into text.
 */
#include "tab/folder_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

namespace tab {
namespace {

constexpr int kStringFolderUnreadable = 9141;

}  // namespace

FolderListing ListFolderFiles(const std::wstring& path) {
  FolderListing listing;
  const size_t separator = path.find_last_of(L"/\\");
  // Keeps the trailing separator, so prefix plus name is a complete path; a bare file name leaves
  // it empty and the listed paths bare too.
  const std::wstring folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
  listing.folder = folder.empty() ? std::wstring(L".") : folder;
  const std::string currentName = core::NativePath(separator == std::wstring::npos ? path : path.substr(separator + 1));

  std::vector<std::string> names;
  std::error_code error;
  const std::filesystem::path folderPath = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(core::NativePath(folder));
  for (std::filesystem::directory_iterator it(folderPath, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    // A failed type query returns false, so that entry stays listed; its own error code keeps the
    // failure from ending the loop.
    if (it->is_directory(typeError)) continue;
    names.push_back(it->path().filename().string());
  }
  // A listing that stopped half-way would step past files that are there.
  if (error) {
    listing.error = error.value();
    return listing;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Taken before the push, so the size is this name's own position.
    if (name == currentName) listing.current = static_cast<long>(listing.paths.size());
    listing.paths.push_back(folder + platform::DecodePath(name));
  }
  return listing;
}

std::wstring FolderUnreadableMessage(const std::wstring& folder, int errorNumber) {
  return core::FillPlaceholders(core::LoadLocalizedString(kStringFolderUnreadable),
                                {folder, platform::DecodeNarrowText(core::ErrorText(errorNumber))});
}

void WarnFolderUnreadable(const std::wstring& folder, int errorNumber) {
  core::Log("seriograph:folder:read:failed", core::LOG_WARNING) << FolderUnreadableMessage(folder, errorNumber) << std::endl;
}

}  // namespace tab

#pragma once
// What the records' merging saves share: two instances on one settings folder take turns on a
// lock file beside the settings file for each read-merge-write, and a file found there that
// cannot be read whole is kept aside before anything replaces it.
#include <chrono>
#include <string>

#include "platform/exclusive_file.h"

namespace core {

// Holds an exclusive lock on path + ".lock" while it lives, waiting at most timeout for it. When it
// is not had in time the save goes on without it, and a line saying so is logged under logKey
// (to the log only: a box would hold up the exit, whose saving reports nothing either).
class SettingsFileLock {
 public:
  SettingsFileLock(const std::wstring& path, std::chrono::milliseconds timeout, const char* logKey);

 private:
  platform::ExclusiveFileStep step_;
};

// For a save whose re-read of path failed: true when path may be replaced, that is when there is
// no file to keep or its bytes are now kept as DamagedSettingsCopyPath(path). False (logged
// under "settings:damaged:not-kept") when it could not be kept: the save must then not write.
bool MayReplaceUnreadSettingsFile(const std::wstring& path);

}  // namespace core

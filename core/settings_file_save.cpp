/*
 * Supports a merging save with two steps that fail differently: a missing lock is merely logged
 * and the save goes on, while an unreadable file that could not be kept yields false, which the
 * caller must obey.
 */
#include "core/settings_file_save.h"

#include <ostream>

#include "core/damaged_settings_file.h"
#include "core/log.h"
#include "core/serialize_dataset.h"
#include "core/utilities.h"

namespace core {

SettingsFileLock::SettingsFileLock(const std::wstring& path, std::chrono::milliseconds timeout, const char* logKey)
    : step_(SettingsNativePath(path) + ".lock", timeout) {
  // The wait has already happened in step_'s constructor; the lock is released when step_ is
  // destroyed.
  if (step_.IsLocked()) return;
  Log(logKey, LOG_NORMAL) << L"Saving \"" << path << L"\" without the lock on \"" << path << L".lock\": "
                          << ErrorText(step_.Error()) << std::endl;
}

bool MayReplaceUnreadSettingsFile(const std::wstring& path) {
  int error = 0;
  if (KeepDamagedSettingsFile(path, &error) != DamagedFileKeeping::kNotKept) return true;
  Log("settings:damaged:not-kept", LOG_NORMAL)
      << L"The settings file \"" << path << L"\" cannot be read whole and could not be kept as \""
      << DamagedSettingsCopyPath(path) << L"\" (" << ErrorText(error) << L"); it is left as it is" << std::endl;
  return false;
}

}  // namespace core

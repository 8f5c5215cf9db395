/*
 * Turns the outcome of keeping a damaged settings file into a log warning and a bool, and merges
 * the favorites still readable in such a file into the process-wide calculation dataset. The core
 * functions do the file work; these two choose the message and what the caller learns.
 */
#include "app/damaged_settings_warning.h"

#include <ostream>

#include "core/calc_dataset.h"
#include "core/damaged_settings_file.h"
#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/write_failure_message.h"

bool KeepAndReportDamagedSettingsFile(const std::wstring& path) {
  int error = 0;
  const core::DamagedFileKeeping kept = core::KeepDamagedSettingsFile(path, &error);
  if (kept == core::DamagedFileKeeping::kNothingToKeep) return false;
  const std::wstring copy = core::DamagedSettingsCopyPath(path);
  // A warning: the box comes once the window can show it, the line goes to the log at once.
  if (kept == core::DamagedFileKeeping::kKept) {
    core::Log("settings:file:damaged", core::LOG_WARNING)
        << core::FillPlaceholders(core::LoadLocalizedString(kStringSettingsFileKept), {path, copy}) << std::endl;
    return true;
  }
  // The error code that KeepDamagedSettingsFile filled in becomes the third placeholder. The
  // caller gets the same false as for a missing file, so only the log tells the two cases apart.
  core::Log("settings:file:damaged", core::LOG_WARNING)
      << core::FillPlaceholders(core::LoadLocalizedString(kStringSettingsFileNotKept),
                                {path, copy, core::LocalizedErrorText(error)})
      << std::endl;
  return false;
}

void TakeOverReadableFavorites(const std::wstring& calcFile) {
  const size_t taken =
      core::GetCalcDataset().TakeOverReadableFavorites(core::ReadDamagedSettingsPayload(calcFile));
  if (taken == 0) return;
  core::Log("settings:calc:favorites-taken-over", core::LOG_NORMAL)
      << taken << L" favorites that the damaged file \"" << calcFile << L"\" still held whole were taken over"
      << std::endl;
}

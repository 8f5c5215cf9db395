#include "app/damaged_settings_warning.h"

#include <ostream>

#include "core/damaged_settings_file.h"
#include "core/data_file_failure.h"
#include "core/localized_string.h"
#include "core/log.h"
#include "core/utilities.h"
#include "platform/text_codec.h"

void KeepAndReportDamagedSettingsFile(const std::wstring& path) {
  int error = 0;
  const core::DamagedFileKeeping kept = core::KeepDamagedSettingsFile(path, &error);
  if (kept == core::DamagedFileKeeping::kNothingToKeep) return;
  const std::wstring copy = core::DamagedSettingsCopyPath(path);
  // A warning: the box comes once the window can show it, the line goes to the log at once.
  if (kept == core::DamagedFileKeeping::kKept) {
    core::Log("settings:file:damaged", core::LOG_WARNING)
        << core::FillPlaceholders(core::LoadLocalizedString(kStringSettingsFileKept), {path, copy}) << std::endl;
  } else {
    core::Log("settings:file:damaged", core::LOG_WARNING)
        << core::FillPlaceholders(core::LoadLocalizedString(kStringSettingsFileNotKept),
                                  {path, copy, platform::DecodeNarrowText(core::ErrorText(error))})
        << std::endl;
  }
}

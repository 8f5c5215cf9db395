#pragma once
// The warning of a load that gave the tab nothing to show: it names the file and the cause, so
// that opening a missing, empty or special file never ends in a silent empty tab.
#include <string>

#include "core/data_file_failure.h"
#include "core/data_file_notices.h"

namespace tab {

// Logs under "seriograph:load:failed" (a warning, so it is also shown as a message box).
void WarnLoadFailed(const std::wstring& path, core::DataFileFailure failure);

// What a load that gave data must still tell (another separator in a ".csv", MAT variables read in
// part or not at all): one warning each, in the program's language, naming the file.
void WarnLoadNotices(const std::wstring& path, const core::DataFileNotices& notices);

}  // namespace tab

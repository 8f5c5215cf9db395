#pragma once
// The warning of a load that gave the tab nothing to show: it names the file and the cause, so
// that opening a missing, empty or special file never ends in a silent empty tab.
#include <string>

#include "core/data_file_failure.h"

namespace tab {

// Logs under "seriograph:load:failed" (a warning, so it is also shown as a message box).
void WarnLoadFailed(const std::wstring& path, core::DataFileFailure failure);

// A ".csv" that was read with ";" although its values are separated by ",": a warning under a
// key of its own, naming the file and the separator.
void WarnCommaSeparatedCsv(const std::wstring& path);

}  // namespace tab

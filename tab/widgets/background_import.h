#pragma once
// Runs a tab's file import off the user-interface thread while the window keeps painting: the
// caller waits in place (the load stays one call that returns when it is complete), and meanwhile
// the user-interface thread goes on with paint, timer and posted events but holds back mouse and
// keyboard input, so nothing can start on the tab (or close it) before its series are set.
// Small files are imported in place: starting a thread costs more than reading them.
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <string>

#include "tab/tab_import.h"

class QProgressBar;

namespace tab_widgets {

// Files from this size on are imported off the user-interface thread.
inline constexpr uint64_t kBackgroundImportBytes = uint64_t{4} << 20;

// Imports path; with a large file, shows progress (a busy bar) and the wait cursor meanwhile.
tab::ImportedFile ImportKeepingWindowPainted(const std::wstring& path, QProgressBar* progress,
                                             bool wholeLinesOnly = false);

// For tests: the import itself (null: tab::ImportDataFile) and the size from which it runs off
// the user-interface thread (kBackgroundImportBytes when not set).
void SetImportSeamForTesting(std::function<tab::ImportedFile(const std::wstring&)> import, uint64_t backgroundFromBytes);

}  // namespace tab_widgets

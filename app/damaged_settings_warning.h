#pragma once
// Start-up's answer to a settings file of the user's that is there but could not be read whole:
// its bytes are kept beside it before the program's first save replaces it, and the user is told
// (a warning box and the log) which file it was and where the bytes are.
#include <string>

inline constexpr int kStringSettingsFileKept = 9220;     // "...damaged...kept as "%s"..."
inline constexpr int kStringSettingsFileNotKept = 9221;  // "...could not be kept..."

// Nothing happens when there is no file at path (a first start). path is the file that the
// record failed to read, never the default copy beside the program. True when its bytes are kept.
bool KeepAndReportDamagedSettingsFile(const std::wstring& path);

// After the user's calculation record was found damaged and kept: the favorites that it still
// holds whole are taken over into the process-wide record (by name, beside those of the default
// copy that start-up may have read), so that the next save writes them back; logged.
void TakeOverReadableFavorites(const std::wstring& calcFile);

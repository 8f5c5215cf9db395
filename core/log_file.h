#pragma once
// The process-wide registry of open log files, their rotation at first opening, and the set of
// keys whose message boxes the user has silenced.
#include <string>

namespace core {

// <personal folder>/<application name>.log
std::wstring GetLogFilePath(const std::wstring& applicationName);

// Registers one more user of the application's log file and returns its id (from 1, never reused).
// The first opening in the process creates the personal folder and rotates a file above 1 MiB.
int OpenLogFile(const std::wstring& applicationName);
std::string GetLogFilePathById(int id);
// Drops one user; the last one closes the file and removes the entry.
void ReleaseLogFile(int id);

bool IsLogKeySuppressed(const std::string& key);
void SuppressLogKey(const std::string& key);
// Empties the suppression set and the registry (process start).
void ResetLogFileState();

}  // namespace core

#pragma once
// Folder look-ups and creation. Paths are native bytes and never pass through the text codec.
#include <string>

namespace platform {

// The raw bytes of an environment variable; empty when it is missing.
std::string EnvironmentBytes(const char* name);

// The desktop's per-user application-data folder ($XDG_CONFIG_HOME, else ~/.config); empty when
// the user has no home.
std::string ShellAppDataFolder();

// The user's documents folder (~/Documents); empty when the user has no home.
std::string ShellDocumentsFolder();

// A private per-user folder (mode 0700, owned by the user) for lock files; empty when none can be made.
std::string UserRuntimeFolder();

// The process's working folder; empty when it cannot be had (it was removed, or is out of reach).
std::string WorkingFolder();

// Creates one folder level with mode (less the umask). Returns 0 on success, else the errno value
// (EEXIST when it exists).
int MakeFolder(const std::string& path, unsigned mode = 0777);

// Creates the folder with mode and, first, every missing folder above it with parentMode (both
// less the umask). Returns what creating the folder itself returned: 0, EEXIST when it exists,
// else its errno.
int MakeFolderWithParents(const std::string& path, unsigned mode, unsigned parentMode = 0777);

}  // namespace platform

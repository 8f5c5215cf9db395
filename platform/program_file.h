#pragma once
// Where the running program lives and which version it is.
#include <string>

namespace platform {

// Full path of the running program's file (from /proc/self/exe); empty when it cannot be read.
std::string ProgramFilePath();

// The program's version as "major.minor.patch.0", from the build's project version.
std::string ProgramVersion();

}  // namespace platform

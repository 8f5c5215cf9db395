#pragma once
// The program's name and version as the About box, the main window and printed footers show it.
#include <string>

namespace core {

// "Seriograph v1.0.0": the program's name and the build's version (major.minor.patch).
std::wstring ProgramVersionLine();

}  // namespace core

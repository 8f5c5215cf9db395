#pragma once
// The debugger output channel of the log: on this platform, standard error.
#include <string_view>

namespace platform {

void WriteDebugOutput(std::string_view text);

}  // namespace platform

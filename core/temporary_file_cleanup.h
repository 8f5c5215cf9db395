#pragma once
// Named temporary files that must not outlive the process: they are removed when SIGTERM, SIGINT
// or SIGHUP ends it (the signal then takes its course as before). SIGKILL and a crash cannot be
// caught; the unnamed temporary files of the atomic writer cover those where the system allows.
#include <string>

namespace core {

// Lists path for removal on those signals; the slot to pass to Forget, or -1 when the list is
// full or the path too long (then the file is simply not removed on a signal).
int RemoveOnTerminatingSignal(const std::string& path);
// Takes the file off the list (after it was renamed or removed).
void ForgetOnTerminatingSignal(int slot);

}  // namespace core

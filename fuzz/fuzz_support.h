#pragma once
// Shared set-up of the fuzz targets: no message boxes and no log lines, so that the fuzzer runs at
// full speed; a finding is a crash, a sanitizer report or a broken invariant (Check).
#include <cstdlib>

namespace fuzz_support {

void QuietLogging();

// Stops the run (libFuzzer saves the input) when an invariant does not hold.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace fuzz_support

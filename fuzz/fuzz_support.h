#pragma once
// Shared set-up of the fuzz targets: no message boxes and no log lines, so that the fuzzer runs at
// full speed; a finding is a crash, a sanitizer report or a broken invariant (Check).
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fuzz_support {

void QuietLogging();

// Stops the run (libFuzzer saves the input) when an invariant does not hold.
inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Columns equal bit for bit (NaN included).
inline bool SameBits(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].size() != b[k].size() || std::memcmp(a[k].data(), b[k].data(), a[k].size() * sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace fuzz_support

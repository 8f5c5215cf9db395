#pragma once
// Shared set-up of the fuzz targets: no message boxes and no log lines, so that the fuzzer runs at
// full speed; a finding is a crash, a sanitizer report or a broken invariant (Check).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz_support {

void QuietLogging();

// Stops the run (libFuzzer saves the input) when an invariant does not hold, naming its line.
inline void Check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
  std::abort();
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

// A temporary file name with the given extension (".txt", ".mat", ...) in a folder of its own.
std::string TemporaryInputPath(const char* extension);

// The bytes written to path and loaded into a fresh tab as the tab's Open File does; checks that
// the tab's series, names, list rows and index agree in their counts and lengths.
void LoadIntoTab(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz_support

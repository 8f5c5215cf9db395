// The raw-doubles import through LoadDataFile: one series of size / 8 values, end position 8 x
// the values read; then the same file loaded into a tab.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/data_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/text_codec.h"

static std::string g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/sg-bin-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_path = std::string(folder) + "/input.BIN";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Mode "wb" truncates, so nothing of a longer earlier input remains.
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::vector<double>> series;
  std::vector<std::wstring> labels;
  std::vector<int> kinds;
  int64_t end = -1;
  std::map<std::string, double> parameters;
  const bool ok = core::LoadDataFile(platform::DecodeNarrowText(g_path), series, labels, kinds, end, parameters);
  // Checked for a failed load too: each list must hold exactly one entry, which also makes
  // series[0] below valid.
  fuzz_support::Check(series.size() == 1 && labels.size() == 1 && kinds.size() == 1);
  if (ok) {
    // 19 bytes must give 2 values and end position 16; the last 3 bytes are no value.
    fuzz_support::Check(series[0].size() == size / 8 && end == static_cast<int64_t>(size / 8 * 8));
    // Compared as bytes, since a NaN in the input would not equal itself as a double.
    fuzz_support::Check(std::memcmp(series[0].data(), data, size / 8 * 8) == 0);
  }
  fuzz_support::LoadIntoTab(g_path, data, size);
  return 0;
}

// The MAT level-5 reader over arbitrary bytes, then the bytes loaded as a ".mat" file into a tab.
#include <cstdint>

#include "core/mat_file.h"
#include "fuzz/fuzz_support.h"

static std::string g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  g_path = fuzz_support::TemporaryInputPath(".mat");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::MatFileData read;
  const bool ok = core::ReadMatV5Bytes({data, size}, "fuzz.mat", read);
  fuzz_support::Check(ok || (read.series().empty() && read.parameters.empty() && read.texts.empty()));
  uint64_t values = 0;
  for (const auto& entry : read.series()) values += entry.ownedValues.size();
  fuzz_support::Check(values * 8 <= size);
  fuzz_support::LoadIntoTab(g_path, data, size);
  return 0;
}

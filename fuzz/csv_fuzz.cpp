// The CSV reader over arbitrary bytes. The byte-line path (used for files) and the
// wide-line path (used for pasted text) must give the same columns and labels; then the bytes are
// loaded as a ".csv" file into a tab.
#include <cstdint>
#include <cstring>

#include "core/data_file.h"
#include "core/data_file_lines.h"
#include "fuzz/fuzz_support.h"
#include "platform/text_codec.h"

static std::string g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  g_path = fuzz_support::TemporaryInputPath(".csv");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> lines;
  core::SplitDataLines(std::string_view(reinterpret_cast<const char*>(data), size), lines);
  std::vector<std::wstring> wide;
  for (const auto line : lines) wide.push_back(platform::DecodeNarrowText(line));
  std::vector<std::wstring> labels1, labels2;
  std::vector<int> kinds1, kinds2;
  bool ok1 = true, ok2 = true;
  const auto columns1 = core::ParseCsvColumns(lines, labels1, kinds1, ok1);
  const auto columns2 = core::ParseCsvColumns(wide, labels2, kinds2, ok2);
  fuzz_support::Check(ok1 == ok2 && labels1 == labels2 && kinds1 == kinds2 && fuzz_support::SameBits(columns1, columns2));
  fuzz_support::Check(labels1.size() == columns1.size() && kinds1.size() == columns1.size());
  // Every column has one row per data line.
  for (const auto& column : columns1) fuzz_support::Check(column.size() == columns1.front().size());
  fuzz_support::LoadIntoTab(g_path, data, size);
  return 0;
}

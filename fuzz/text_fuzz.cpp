// The whitespace text reader over arbitrary bytes. The byte-line path (used for files) and the
// wide-line path (used for pasted text) must give the same columns and labels, and a file read in
// chunks of any size must give the same lines as the whole text. Last, the bytes are loaded as a
// ".txt" file into a tab.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/data_file.h"
#include "core/data_file_lines.h"
#include "fuzz/fuzz_support.h"
#include "platform/text_codec.h"

static std::string g_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  g_path = fuzz_support::TemporaryInputPath(".txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> lines;
  core::SplitDataLines(std::string_view(reinterpret_cast<const char*>(data), size), lines);
  std::vector<std::wstring> wide;
  for (const auto line : lines) wide.push_back(platform::DecodeNarrowText(line));
  std::vector<std::wstring> labels1, labels2;
  bool ok1 = true, ok2 = true;
  const auto columns1 = core::ParseTextColumns(lines, labels1, ok1);
  const auto columns2 = core::ParseTextColumns(wide, labels2, ok2);
  fuzz_support::Check(ok1 == ok2 && labels1 == labels2 && fuzz_support::SameBits(columns1, columns2));
  fuzz_support::Check(labels1.size() == columns1.size());

  // The chunked file reader, with a chunk size taken from the input.
  const int fd = memfd_create("text_fuzz", MFD_CLOEXEC);
  if (fd >= 0) {
    if (::write(fd, data, size) == static_cast<ssize_t>(size) && ::lseek(fd, 0, SEEK_SET) == 0) {
      const size_t chunk = size > 0 ? 1 + data[0] % 97 : 1;
      core::DataLineReader reader(fd, size, chunk);
      std::vector<std::string_view> part;
      std::vector<std::string> chunked;
      while (reader.Next(part)) chunked.insert(chunked.end(), part.begin(), part.end());
      fuzz_support::Check(!reader.failed() && reader.consumed() == size);
      fuzz_support::Check(chunked == std::vector<std::string>(lines.begin(), lines.end()));
      if (::lseek(fd, 0, SEEK_SET) == 0) {
        core::DataLineReader counter(fd, size, chunk);
        size_t count = 0;
        std::vector<std::string> first;
        fuzz_support::Check(counter.CountRest(count, first, 2) && count == lines.size());
        for (size_t i = 0; i < first.size(); ++i) fuzz_support::Check(first[i] == lines[i]);
      }
    }
    ::close(fd);
  }
  for (const auto& column : columns1) fuzz_support::Check(column.size() <= lines.size());
  fuzz_support::LoadIntoTab(g_path, data, size);
  return 0;
}

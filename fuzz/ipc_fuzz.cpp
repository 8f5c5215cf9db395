// The hand-off message in the IPC file on any bytes: the parse must stay inside the content, and a
// message it accepts must be built back into content that parses to the same list and flag.
#include <cstdint>
#include <string>

#include "app/ipc_handoff.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::optional<IpcMessage> message = ParseIpcMessage(content);
  if (!message) return 0;
  for (const std::wstring& file : message->files) fuzz_support::Check(file.find(L'\n') == std::wstring::npos);
  const std::optional<IpcMessage> again = ParseIpcMessage(BuildIpcMessage(message->files, message->update));
  fuzz_support::Check(again && again->files == message->files && again->update == message->update);
  return 0;
}

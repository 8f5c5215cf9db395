// The session-payload reader on any bytes: it must stay inside the payload, and a payload it
// accepts must be written back to bytes that read as the same session.
#include <cstdint>

#include "app/session_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::QuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::MemoryByteSource source(data, size);
  core::FrameReader reader(source, size);
  const std::optional<SessionSnapshot> session = ReadSessionPayload(reader);
  if (!session) return 0;
  fuzz_support::Check(session->selected >= 0 && session->selected <= static_cast<int32_t>(session->tabs.size()));
  fuzz_support::Check(session->tabCounter >= 0);

  core::VectorByteSink sink;
  WriteSessionPayload(*session, sink);
  fuzz_support::Check(sink.bytes.size() == SessionPayloadSize(*session));
  core::MemoryByteSource again(sink.bytes.data(), sink.bytes.size());
  core::FrameReader againReader(again, sink.bytes.size());
  const std::optional<SessionSnapshot> back = ReadSessionPayload(againReader);
  fuzz_support::Check(back && SameSession(*back, *session));
  return 0;
}

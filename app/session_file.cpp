/*
 * Converts a session snapshot to length-prefixed bytes and back, and reads or writes them as a
 * file. Writing computes the payload size first, because the length precedes the data, and then
 * streams the tabs without building the payload in memory. Reading narrows the limits step by
 * step: the file size bounds the payload, the payload bounds each record. SessionPayloadSize,
 * WriteSessionPayload and ReadSessionPayload describe one layout and must be changed together.
 */
#include "app/session_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include <unistd.h>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/utilities.h"
#include "core/regular_file.h"

namespace {

constexpr uint64_t kInt32Limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Lets the payload code write to an atomic file through the general sink interface. It holds only
// a reference, so the writer must outlive it.
class AtomicWriterSink final : public core::ByteSink {
 public:
  explicit AtomicWriterSink(core::AtomicFileWriter& writer) : writer_(writer) {}
  void Write(const void* data, uint64_t size) override { writer_.Write(data, size); }

 private:
  core::AtomicFileWriter& writer_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool SameSession(const SessionSnapshot& a, const SessionSnapshot& b) {
  // The tab counts are compared before the loop, which indexes both lists with the same i.
  if (a.selected != b.selected || a.tabCounter != b.tabCounter || a.tabs.size() != b.tabs.size()) return false;
  for (size_t i = 0; i < a.tabs.size(); ++i) {
    if (a.tabs[i].caption != b.tabs[i].caption || !tab::SameTabState(a.tabs[i].state, b.tabs[i].state)) return false;
  }
  return true;
}

tab::SampleBufferPool SharedBuffersOf(const SessionSnapshot* snapshot) {
  // A null snapshot gives an empty pool, so a first capture has nothing to share.
  tab::SampleBufferPool pool;
  if (snapshot)
    for (const SessionTab& t : snapshot->tabs) pool.AddState(t.state);
  return pool;
}

uint64_t SessionPayloadSize(const SessionSnapshot& session) {
  // The three fixed fields are the tab count, the selected item and the tab counter. One tab with
  // a 5-byte caption and a 100-byte record gives 12 + 4 + 5 + 4 + 100 = 125 bytes.
  uint64_t size = 4 + 4 + 4;
  for (const SessionTab& t : session.tabs) size += 4 + t.caption.size() + 4 + tab::TabStateRecordSize(t.state);
  return size;
}

void WriteSessionPayload(const SessionSnapshot& session, core::ByteSink& sink) {
  sink.WriteInt32(static_cast<int32_t>(session.tabs.size()));
  sink.WriteInt32(session.selected);
  for (const SessionTab& t : session.tabs) {
    sink.WriteText(t.caption);
    // The casts to int32 rely on the whole payload fitting in an int32, which WriteSessionToFile
    // checks beforehand; another caller has to check it too.
    sink.WriteInt32(static_cast<int32_t>(tab::TabStateRecordSize(t.state)));
    tab::WriteTabStateRecord(t.state, sink);
  }
  sink.WriteInt32(session.tabCounter);
}

std::optional<SessionSnapshot> ReadSessionPayload(core::FrameReader& reader) {
  SessionSnapshot session;
  int32_t n = 0;
  if (!reader.ReadInt32(n) || !reader.ReadInt32(session.selected)) return std::nullopt;
  // Each tab needs at least its two lengths and the smallest record (four empty texts, S, N and
  // the selected series): the tabs made before parsing never outweigh the payload by much.
  constexpr uint64_t kSmallestTabBytes = 4 + 4 + 4 * 4 + 4 + 4 + 4;
  // The smallest tab takes 36 bytes, so with 360 bytes left a count of 11 is refused before the
  // resize. The sign is tested first because a negative count would turn into a huge unsigned one.
  if (n < 0 || static_cast<uint64_t>(n) > reader.Left() / kSmallestTabBytes) return std::nullopt;
  session.tabs.resize(static_cast<size_t>(n));
  for (SessionTab& t : session.tabs) {
    int32_t recordLength = 0;
    uint64_t frameLength = 0;
    if (!reader.ReadText(t.caption) || !reader.ReadInt32(recordLength) || recordLength < 0 ||
        !reader.TakeFrame(static_cast<uint64_t>(recordLength), frameLength))
      return std::nullopt;
    // The record gets a reader of its own over the same source, limited to its frame, so a damaged
    // record cannot read into the next tab.
    core::FrameReader record(reader.Source(), frameLength);
    std::optional<tab::TabState> state = tab::ReadTabStateRecord(record);
    if (!state) return std::nullopt;
    t.state = std::move(*state);
  }
  if (!reader.ReadInt32(session.tabCounter)) return std::nullopt;
  // With three tabs, 3 is kept and 4 becomes 0; an odd selection or counter does not make the
  // session damaged.
  if (session.selected < 0 || session.selected > n) session.selected = 0;
  session.tabCounter = std::max(session.tabCounter, 0);
  return session;
}

SessionFileResult ReadSessionFromFile(const std::string& nativePath, SessionSnapshot& session) {
  // A FIFO, a device or a folder named like a session must not block or feed the window: only a
  // regular file is read.
  uint64_t size = 0;
  core::OpenFailure failure = core::OpenFailure::kNone;
  const int fd = core::OpenRegularFile(nativePath, &failure, &size);
  if (fd < 0) return failure == core::OpenFailure::kNotFound ? SessionFileResult::NotFound : SessionFileResult::CannotOpen;
  const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  // fdopen takes over the descriptor only when it succeeds; after a failure it must be closed
  // here, otherwise fclose does it.
  if (!file) {
    ::close(fd);
    return SessionFileResult::CannotOpen;
  }
  core::FileByteSource source(file.get());
  core::FrameReader whole(source, size);
  int32_t length = 0;
  uint64_t payloadLength = 0;
  if (!whole.ReadInt32(length) || length < 0 || !whole.TakeFrame(static_cast<uint64_t>(length), payloadLength))
    return SessionFileResult::Damaged;
  core::FrameReader payload(source, payloadLength);
  std::optional<SessionSnapshot> read = ReadSessionPayload(payload);
  if (!read) return SessionFileResult::Damaged;
  // The caller's session is replaced only at this point, after the whole payload has parsed.
  session = std::move(*read);
  return SessionFileResult::Ok;
}

SessionFileResult WriteSessionToFile(const std::string& nativePath, const SessionSnapshot& session, int* error) {
  const uint64_t size = SessionPayloadSize(session);
  if (size > kInt32Limit) return SessionFileResult::TooLarge;
  core::AtomicFileWriter writer(nativePath);
  // The extra four bytes are the length field in front of the payload.
  writer.Reserve(sizeof(int32_t) + size);
  AtomicWriterSink sink(writer);
  sink.WriteInt32(static_cast<int32_t>(size));
  WriteSessionPayload(session, sink);
  // The single writes report nothing to this function; Commit's result decides for all of them.
  if (writer.Commit()) return SessionFileResult::Ok;
  if (error) *error = writer.error();
  core::Log("seriograph:session:write:failed", core::LOG_NORMAL)
      << "Cannot write the session file \"" << nativePath << "\": " << core::ErrorText(writer.error()) << std::endl;
  return SessionFileResult::WriteFailed;
}

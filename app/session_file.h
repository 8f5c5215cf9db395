#pragma once
// The session: every dataset tab's caption and tab-state record, the selected tab and the counter
// of default tab names. One session is kept in memory as a snapshot (the undo list holds several,
// sharing their sample buffers) and stored in ".sgs" files as its payload:
//
//   file    = int32 payload length, payload
//   payload = int32 tab count n, int32 selected item, n x (int32 caption length, caption bytes
//             (UTF-8), int32 record length, record), int32 tab counter
//
// Reading checks every length and count against the bytes left in its frame before anything is
// allocated and parses the whole file before the caller touches a tab, so a damaged file changes
// nothing. Writing streams into a temporary file beside the target, renamed when complete.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_stream.h"
#include "tab/tab_state.h"

struct SessionTab {
  std::string caption;  // UTF-8, at most 998 characters
  tab::TabState state;
};

struct SessionSnapshot {
  std::vector<SessionTab> tabs;
  int32_t selected = 0;    // 0..n; n asks for a fresh tab
  int32_t tabCounter = 0;  // never negative
};

// Equal exactly when the payloads' bytes would be.
bool SameSession(const SessionSnapshot& a, const SessionSnapshot& b);

// The sample buffers of a snapshot, for the next capture to share.
tab::SampleBufferPool SharedBuffersOf(const SessionSnapshot* snapshot);

uint64_t SessionPayloadSize(const SessionSnapshot& session);
void WriteSessionPayload(const SessionSnapshot& session, core::ByteSink& sink);
// A payload filling the reader's frame; nullopt when damaged. A selected item outside 0..n
// becomes 0, a negative counter 0.
std::optional<SessionSnapshot> ReadSessionPayload(core::FrameReader& reader);

enum class SessionFileResult { Ok, NotFound, CannotOpen, Damaged, TooLarge, WriteFailed };

// nativePath: native bytes. Ok fills session; otherwise session is untouched. NotFound when no
// file has the name (a link that leads nowhere included); CannotOpen when the system refuses it,
// and for anything but a regular file (a FIFO, a device, a folder), which is never waited for.
SessionFileResult ReadSessionFromFile(const std::string& nativePath, SessionSnapshot& session);
// Ok, TooLarge (a payload beyond the int32 length field; nothing written) or WriteFailed (the old
// file is kept; error, when given, holds the system's cause).
SessionFileResult WriteSessionToFile(const std::string& nativePath, const SessionSnapshot& session, int* error = nullptr);

#pragma once
// A settings file that is there but cannot be read whole (cut short, a length field beyond its
// end, no permission to read it) is never replaced unseen by a record that could not take its
// content: its bytes are first kept beside it, so that what the user had is not lost.
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// "SeriographCalc.dat" -> "SeriographCalc.damaged.dat": the last extension gets ".damaged" in
// front; a name without one gets ".damaged" appended.
std::wstring DamagedSettingsCopyPath(const std::wstring& path);

enum class DamagedFileKeeping {
  kNothingToKeep,  // no file at path, or one that is no regular file (which no save replaces)
  kKept,           // its bytes are in the copy (an older copy there was replaced)
  kNotKept,        // it could not be copied: it must not be overwritten
};

// Called for a settings file that a record failed to load: keeps its bytes as
// DamagedSettingsCopyPath(path) through a temporary file and a rename. A copy that already holds
// the same bytes is left alone, so a file found damaged again (at start-up and at the first save)
// is copied once. On kNotKept, *error (when given) holds the cause as an errno value.
DamagedFileKeeping KeepDamagedSettingsFile(const std::wstring& path, int* error = nullptr);

// What can be read of a damaged settings file's payload: the bytes after its int32 length field,
// no more than that field says; empty when there are none or more than the memory holds.
std::vector<uint8_t> ReadDamagedSettingsPayload(const std::wstring& path);

}  // namespace core

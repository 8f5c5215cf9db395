#pragma once
// Replaces a file as a whole: the bytes go to a temporary file in the same folder, are flushed to
// the disk, and the temporary file is then renamed over the target. A crash, a full disk or a
// failing write therefore leaves either the old file or the new one, never a file cut short.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace core {

// path: native bytes (UTF-8). False, with the target untouched and no temporary file left, when
// any step fails. A new file gets the usual permissions (0666 less the umask); a replaced file
// keeps its permission bits.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// For tests: called after the temporary file is complete and before the rename; returning false
// stops the write there, as a crash at that moment would (the temporary file is removed).
// An empty function removes the hook.
void SetAtomicWriteBeforeRenameHook(std::function<bool(const std::string& temporaryPath)> hook);

}  // namespace core

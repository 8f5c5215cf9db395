#pragma once
// Whether a PDF file that a library wrote is whole. The PDF writer ignores failed writes (a full
// disk, a quota), so its result is read back before it replaces anything: a file cut short or
// missing a piece has no end marker, or its trailer points at bytes that are not its
// cross-reference table.
#include <string>

namespace tab {

// Empty when the file at path (native bytes) ends as a complete PDF does; otherwise why not.
std::string IncompletePdfReason(const std::string& path);

}  // namespace tab

/*
 * Copies a settings file's bytes to a sibling path and, separately, extracts what its payload
 * still holds. The copy starts with a comparison against the one already there, and only a
 * difference leads to a new write, read again from the start of the same descriptor. Both the
 * comparison and the copy go chunk by chunk, so the file's size does not decide the memory they
 * need.
 */
#include "core/damaged_settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "core/read_exactly.h"
#include "core/regular_file.h"
#include "core/serialize_dataset.h"
#include "core/serialize_dataset_codec.h"

namespace core {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// Whether the file at copyPath holds exactly the size bytes of the open file (read from its start).
bool SameBytes(int fd, uint64_t size, const std::string& copyPath) {
  uint64_t copySize = 0;
  const FileDescriptor copy(OpenRegularFile(copyPath, nullptr, &copySize));
  // Differing sizes settle it without reading any content; equal sizes let one countdown serve
  // both files.
  if (copy.get() < 0 || copySize != size) return false;
  std::vector<uint8_t> a(kChunkBytes), b(kChunkBytes);
  for (uint64_t left = size; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kChunkBytes));
    if (!ReadExactly(fd, a.data(), n) || !ReadExactly(copy.get(), b.data(), n)) return false;
    if (std::memcmp(a.data(), b.data(), n) != 0) return false;
    left -= n;
  }
  return true;
}

}  // namespace

std::wstring DamagedSettingsCopyPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  const size_t dot = path.rfind(L'.');
  // The dot must lie in the file name and not begin it: "a.b/file" becomes "a.b/file.damaged", and
  // "a/.cfg" becomes "a/.cfg.damaged".
  const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
  if (!hasExtension) return path + L".damaged";
  return path.substr(0, dot) + L".damaged" + path.substr(dot);
}

DamagedFileKeeping KeepDamagedSettingsFile(const std::wstring& path, int* error) {
  int ignored = 0;
  int& cause = error ? *error : ignored;
  cause = 0;
  OpenFailure failure = OpenFailure::kNone;
  uint64_t size = 0;
  const FileDescriptor file(OpenRegularFile(SettingsNativePath(path), &failure, &size));
  if (file.get() < 0) {
    if (failure == OpenFailure::kNotFound || failure == OpenFailure::kNotRegularFile)
      return DamagedFileKeeping::kNothingToKeep;
    cause = errno;
    return DamagedFileKeeping::kNotKept;
  }
  const std::string copyPath = SettingsNativePath(DamagedSettingsCopyPath(path));
  if (SameBytes(file.get(), size, copyPath)) return DamagedFileKeeping::kKept;
  // The comparison may have moved the read position; without going back, the copy would lack the
  // file's beginning.
  if (::lseek(file.get(), 0, SEEK_SET) != 0) {
    cause = errno;
    return DamagedFileKeeping::kNotKept;
  }
  AtomicFileWriter copy(copyPath);
  std::vector<uint8_t> chunk(kChunkBytes);
  for (uint64_t left = size; left > 0 && copy.ok();) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, kChunkBytes));
    if (!ReadExactly(file.get(), chunk.data(), n)) {
      // EIO stands in when errno is 0, so that a failed read does not pass on a cause that means
      // success.
      copy.Fail(errno != 0 ? errno : EIO);
      break;
    }
    copy.Write(chunk.data(), n);
    left -= n;
  }
  if (copy.Commit()) return DamagedFileKeeping::kKept;
  cause = copy.error();
  return DamagedFileKeeping::kNotKept;
}

std::vector<uint8_t> ReadDamagedSettingsPayload(const std::wstring& path) {
  uint64_t size = 0;
  const FileDescriptor file(OpenRegularFile(SettingsNativePath(path), nullptr, &size));
  uint8_t lengthBytes[4] = {};
  // The size check also keeps size - 4 below from wrapping around.
  if (file.get() < 0 || size < 4 || !ReadExactly(file.get(), lengthBytes, 4)) return {};
  int32_t length = 0;
  SerializeCursor cursor(lengthBytes);
  // For a file of 100 bytes, a field of 40 gives 40 payload bytes, while 500 or -1 gives the 96
  // that are there.
  SerializeRead(cursor, length);
  // No more than the length field says, nor than the file holds (a negative field: all of it).
  const uint64_t available = length < 0 ? size - 4 : std::min<uint64_t>(size - 4, static_cast<uint64_t>(length));
  if (!FitsInMemory(available)) return {};
  std::vector<uint8_t> payload(static_cast<size_t>(available));
  if (!ReadExactly(file.get(), payload.data(), payload.size())) return {};
  return payload;
}

}  // namespace core

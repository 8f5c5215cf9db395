#include "core/damaged_settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "core/regular_file.h"
#include "core/serialize_dataset.h"

namespace core {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// Up to count bytes, fewer only at the file's end; -1 with errno on a failed read.
ssize_t ReadChunk(int fd, char* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Whether the file at copyPath holds exactly the bytes of the open file (read from its start).
bool SameBytes(int fd, uint64_t size, const std::string& copyPath) {
  uint64_t copySize = 0;
  const FileDescriptor copy(OpenRegularFile(copyPath, nullptr, &copySize));
  if (copy.get() < 0 || copySize != size) return false;
  std::vector<char> a(kChunkBytes), b(kChunkBytes);
  for (;;) {
    const ssize_t n = ReadChunk(fd, a.data(), a.size());
    const ssize_t m = ReadChunk(copy.get(), b.data(), b.size());
    if (n < 0 || n != m) return false;
    if (n == 0) return true;
    if (std::memcmp(a.data(), b.data(), static_cast<size_t>(n)) != 0) return false;
  }
}

}  // namespace

std::wstring DamagedSettingsCopyPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  const size_t dot = path.rfind(L'.');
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
  if (::lseek(file.get(), 0, SEEK_SET) != 0) {
    cause = errno;
    return DamagedFileKeeping::kNotKept;
  }
  AtomicFileWriter copy(copyPath);
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    const ssize_t n = ReadChunk(file.get(), chunk.data(), chunk.size());
    if (n < 0) copy.Fail(errno);
    if (n <= 0) break;
    copy.Write(chunk.data(), static_cast<uint64_t>(n));
  }
  if (copy.Commit()) return DamagedFileKeeping::kKept;
  cause = copy.error();
  return DamagedFileKeeping::kNotKept;
}

std::vector<uint8_t> ReadDamagedSettingsPayload(const std::wstring& path) {
  uint64_t size = 0;
  const FileDescriptor file(OpenRegularFile(SettingsNativePath(path), nullptr, &size));
  uint8_t lengthBytes[4] = {};
  if (file.get() < 0 || size < 4 || ReadChunk(file.get(), reinterpret_cast<char*>(lengthBytes), 4) != 4) return {};
  const uint32_t length = static_cast<uint32_t>(lengthBytes[0]) | static_cast<uint32_t>(lengthBytes[1]) << 8 |
                          static_cast<uint32_t>(lengthBytes[2]) << 16 | static_cast<uint32_t>(lengthBytes[3]) << 24;
  const uint64_t available = std::min<uint64_t>(size - 4, length);
  if (!FitsInMemory(available)) return {};
  std::vector<uint8_t> payload(static_cast<size_t>(available));
  const ssize_t n = ReadChunk(file.get(), reinterpret_cast<char*>(payload.data()), payload.size());
  payload.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return payload;
}

}  // namespace core

#include "core/favorites_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/utilities.h"
#include "core/read_exactly.h"
#include "core/regular_file.h"

namespace core {
namespace {

constexpr uint64_t kFavoriteCountBytes = 4;

uint64_t ReadUint64Le(const uint8_t* b) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | b[i];
  return value;
}

}  // namespace

FavoritesFileResult ReadFavoritesFile(const std::wstring& path, FavoritesReadMode mode,
                                      SeriographCalcDataset& record) {
  // A folder, a FIFO or a device does not open as a favorites file.
  const int fd = OpenRegularFile(SettingsNativePath(path));
  if (fd < 0) return FavoritesFileResult::kNotOpened;

  bool ok = false;
  struct stat info {};
  uint8_t lengthBytes[8] = {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 8 &&
      ReadExactly(fd, lengthBytes, 8)) {
    const uint64_t length = ReadUint64Le(lengthBytes);
    const auto bytesAfterLength = static_cast<uint64_t>(info.st_size) - 8;
    // The favorites bytes begin with their count: fewer than 4 (as in 8 bytes of zeros) are no
    // favorites file, not an empty one (whose export is 12 bytes long).
    if (length >= kFavoriteCountBytes && length <= bytesAfterLength &&
        length <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      try {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        if (ReadExactly(fd, bytes.data(), bytes.size())) {
          SerializeCursor cursor(bytes);
          ok = record.ReadFavorites(cursor, mode);
        }
      } catch (const std::bad_alloc&) {
        ok = false;  // more favorites than the memory holds: the list stays as it was
      }
    }
  }
  ::close(fd);
  return ok ? FavoritesFileResult::kRead : FavoritesFileResult::kDamaged;
}

FavoritesFileResult ReadFavoritesFile(const std::wstring& path, FavoritesReadMode mode) {
  return ReadFavoritesFile(path, mode, GetCalcDataset());
}

bool WriteFavoritesFile(const std::wstring& path, const SeriographCalcDataset& record, int* cause) {
  const SerializePayload favorites = record.WriteFavorites();
  SerializePayload file;
  file.reserve(favorites.size() + 8);
  const auto length = static_cast<uint64_t>(favorites.size());
  for (int i = 0; i < 8; ++i) file.push_back(static_cast<uint8_t>(length >> (8 * i)));
  SerializeWriteBytes(file, favorites);
  int error = 0;
  if (WriteFileAtomically(SettingsNativePath(path), file, &error)) return true;
  if (cause) *cause = error;
  Log("favorites:write:failed", LOG_NORMAL)
      << L"Cannot write the favorites file \"" << path << L"\": " << ErrorText(error) << std::endl;
  return false;
}

}  // namespace core

/*
 * Loads and saves a settings record as a payload with a 4-byte length in front. Loading checks
 * that length against the file's size, then hands the payload to the record's Deserialize; saving
 * builds the whole frame in memory before the atomic writer sees it. The length goes through the
 * same int32 codec as the record's fields, so both directions agree on byte order.
 */
#include "core/serialize_dataset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <vector>

#include "core/atomic_file.h"
#include "core/log.h"
#include "core/utilities.h"
#include "core/read_exactly.h"
#include "core/regular_file.h"
#include "platform/text_codec.h"

namespace core {
namespace {

// The payload of a settings file; false when the file does not open or its frame is damaged.
bool ReadFramedPayload(const std::string& path, std::vector<uint8_t>& payload) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  // Without the lower limit of 4, the size minus 4 below could wrap to a huge unsigned number. A
  // 10-byte file admits lengths 0 to 6.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 4;
  uint8_t lengthBytes[4] = {};
  ok = ok && ReadExactly(fd, lengthBytes, 4);
  if (ok) {
    int32_t length = 0;
    SerializeCursor cursor(lengthBytes);
    SerializeRead(cursor, length);
    // The length is checked against the file's size before anything is allocated.
    ok = length >= 0 && static_cast<uint64_t>(length) <= static_cast<uint64_t>(info.st_size) - 4;
    if (ok) {
      payload.resize(static_cast<size_t>(length));
      ok = ReadExactly(fd, payload.data(), payload.size());
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::string SettingsNativePath(const std::wstring& path) { return platform::EncodePath(path); }

bool SerializeDataset::Load(const std::wstring& path) {
  std::vector<uint8_t> payload;
  if (!ReadFramedPayload(SettingsNativePath(path), payload)) return false;
  return Deserialize(payload);
}

bool SerializeDataset::Save(const std::wstring& path) const {
  SerializePayload payload = Serialize();
  // A larger payload would wrap in the cast to int32 below, giving a frame that Load misreads or
  // rejects.
  if (payload.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  SerializePayload file;
  file.reserve(payload.size() + 4);
  SerializeWrite(file, static_cast<int32_t>(payload.size()));
  SerializeWriteBytes(file, payload);
  int error = 0;
  if (WriteFileAtomically(SettingsNativePath(path), file, &error)) return true;
  Log("settings:write:failed", LOG_NORMAL)
      << L"Cannot write the settings file \"" << path << L"\": " << ErrorText(error) << std::endl;
  return false;
}

bool LoadWithFallback(SerializeDataset& record, const std::wstring& userPath,
                      const std::wstring& fallbackPath, bool* userFileRead) {
  const bool fromUser = record.Load(userPath);
  if (userFileRead) *userFileRead = fromUser;
  // The second Load relies on a failed first one leaving the record untouched; otherwise fields of
  // both files could mix.
  return fromUser || record.Load(fallbackPath);
}

}  // namespace core

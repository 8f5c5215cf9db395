#pragma once
// Base of a settings record stored in one file: an int32 payload length L, then L payload bytes
// (bytes after them are ignored). The record turns its fields into the payload and back with the
// element codec of serialize_dataset_codec.h.
#include <cstdint>
#include <span>
#include <string>

#include "core/serialize_dataset_codec.h"

namespace core {

class SerializeDataset {
 public:
  virtual ~SerializeDataset() = default;

  // True when the file was read. False when it does not open or is damaged (shorter than 4 bytes,
  // a negative L, fewer than L bytes after it, or a payload that Deserialize rejects); the record
  // is then exactly as it was before the call.
  virtual bool Load(const std::wstring& path);

  // Writes the whole file through a temporary file and a rename, so a failing or interrupted save
  // leaves the previous file as it was. False when it could not be written.
  virtual bool Save(const std::wstring& path) const;

  // The record's fields as a payload; the base has none.
  virtual SerializePayload Serialize() const { return {}; }

  // The record's fields from a payload; false when the payload is damaged, and then the record
  // must be unchanged (records parse into locals and take them over only at the end).
  virtual bool Deserialize(std::span<const uint8_t> /*payload*/) { return true; }
};

// Start-up's rule: the user's file, or when that cannot be read the default copy beside the
// program. The record is read from at most one file. True when either was read; *userFileRead
// (when given) tells whether it was the user's file.
bool LoadWithFallback(SerializeDataset& record, const std::wstring& userPath,
                      const std::wstring& fallbackPath, bool* userFileRead = nullptr);

// Wide paths reach the system as native bytes (UTF-8).
std::string SettingsNativePath(const std::wstring& path);

}  // namespace core

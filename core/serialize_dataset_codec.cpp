/*
 * Turns integers, texts, path lists and maps into payload bytes and back. Writers append at the
 * payload's end and readers advance one shared cursor, so a record must read its elements in the
 * order it wrote them. Damage sticks to the cursor: it then reports no bytes left, later reads
 * come out empty, and the list and map readers drop what they had gathered.
 */
#include "core/serialize_dataset_codec.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace core {

int32_t SerializeCursor::ReadCount(size_t minElementBytes) {
  int32_t count = 0;
  SerializeRead(*this, count);
  // Dividing the bytes left avoids an overflowing product; minElementBytes must not be 0. With 20
  // bytes left and 8-byte elements, 20 / 8 = 2, so a count of 3 is damaged.
  if (count < 0 || static_cast<size_t>(count) > GetBytesLeft() / minElementBytes) {
    MarkDamaged();
    return 0;
  }
  return count;
}

void SerializeRead(SerializeCursor& cursor, int32_t& value) {
  value = 0;
  if (cursor.GetBytesLeft() < 4) return;
  const uint8_t* b = cursor.Take(4);
  // The bytes are widened to unsigned before shifting, so a high top byte cannot overflow an int:
  // FE FF FF FF gives -2.
  value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

namespace {

// The stored bytes of a text up to the first zero byte; the cursor moves past all of them.
std::string_view ReadTextBytes(SerializeCursor& cursor) {
  int32_t length = 0;
  SerializeRead(cursor, length);
  // A cut-off length field has read as 0 and passes as an empty text.
  if (length < 0 || static_cast<size_t>(length) > cursor.GetBytesLeft()) {
    cursor.MarkDamaged();
    return {};
  }
  const auto* begin = reinterpret_cast<const char*>(cursor.Take(static_cast<size_t>(length)));
  // The view points into the payload, so callers decode it at once. Five stored bytes "ab\0cd"
  // give "ab".
  const char* end = std::find(begin, begin + length, '\0');
  return std::string_view(begin, static_cast<size_t>(end - begin));
}

}  // namespace

void SerializeRead(SerializeCursor& cursor, std::wstring& text) {
  text = platform::DecodeNarrowText(ReadTextBytes(cursor));
}

void SerializeReadPaths(SerializeCursor& cursor, std::vector<std::wstring>& paths) {
  paths.clear();
  const int32_t count = cursor.ReadCount(4);
  for (int32_t i = 0; i < count && !cursor.IsDamaged(); ++i) paths.push_back(platform::DecodePath(ReadTextBytes(cursor)));
  if (cursor.IsDamaged()) paths.clear();
}

void SerializeRead(SerializeCursor& cursor, std::map<int32_t, int32_t>& map) {
  map.clear();
  // A pair takes 8 bytes, so a count that passes guarantees that the reads below fit.
  const int32_t count = cursor.ReadCount(8);
  for (int32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    int32_t value = 0;
    SerializeRead(cursor, key);
    SerializeRead(cursor, value);
    map.emplace(key, value);  // keeps the first entry of a repeated key
  }
  if (cursor.IsDamaged()) map.clear();
}

void SerializeWrite(SerializePayload& payload, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                            static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
  payload.insert(payload.end(), bytes, bytes + 4);
}

void SerializeWrite(SerializePayload& payload, const std::wstring& text) {
  const std::string bytes = platform::EncodeNarrowText(text);
  // Counts encoded bytes, not wide characters: "é" counts as 2.
  SerializeWrite(payload, static_cast<int32_t>(bytes.size()));
  payload.insert(payload.end(), bytes.begin(), bytes.end());
}

void SerializeWritePaths(SerializePayload& payload, const std::vector<std::wstring>& paths) {
  SerializeWrite(payload, static_cast<int32_t>(paths.size()));
  for (const std::wstring& path : paths) {
    const std::string bytes = platform::EncodePath(path);
    SerializeWrite(payload, static_cast<int32_t>(bytes.size()));
    payload.insert(payload.end(), bytes.begin(), bytes.end());
  }
}

void SerializeWrite(SerializePayload& payload, const std::map<int32_t, int32_t>& map) {
  SerializeWrite(payload, static_cast<int32_t>(map.size()));
  for (const auto& [key, value] : map) {
    SerializeWrite(payload, key);
    SerializeWrite(payload, value);
  }
}

void SerializeWriteBytes(SerializePayload& payload, std::span<const uint8_t> bytes) {
  payload.insert(payload.end(), bytes.begin(), bytes.end());
}

}  // namespace core

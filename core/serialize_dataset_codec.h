#pragma once
// The element codec of the settings records: every field of a record becomes one element of its
// payload. All integers are little-endian; texts are UTF-8 with a byte count in front.
//
// Reading is lenient about a payload that ends early (a file written before a record gained its
// last fields): an element that no longer fits yields 0, a record of zeros, an empty text or an
// empty list and consumes nothing. It is strict about counts and lengths that the remaining bytes
// cannot hold: those mark the cursor damaged, and every later read then yields the empty value.
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace core {

static_assert(std::endian::native == std::endian::little,
              "records are stored as they lie in memory, which the file format fixes as little-endian");

using SerializePayload = std::vector<uint8_t>;

// The position of the next unread byte of a payload and the number of bytes left.
class SerializeCursor {
 public:
  explicit SerializeCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t GetPosition() const { return position_; }
  size_t GetBytesLeft() const { return damaged_ ? 0 : bytes_.size() - position_; }
  bool IsDamaged() const { return damaged_; }
  void MarkDamaged() { damaged_ = true; }

  // The next count bytes, which the caller has checked against GetBytesLeft; the cursor moves on.
  const uint8_t* Take(size_t count) {
    const uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
  }

  // A list or map count: 0 with fewer than 4 bytes left; damaged (and 0) when negative or when
  // the bytes left cannot hold that many elements of minElementBytes each.
  int32_t ReadCount(size_t minElementBytes);

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool damaged_ = false;
};

// Fixed-size records of 8 or 16 bytes (a collapsed tree item, a macro step), stored as they lie in
// memory.
template <class T>
concept SerializeRecord = std::is_trivially_copyable_v<T> && !std::is_arithmetic_v<T> &&
                          (sizeof(T) == 8 || sizeof(T) == 16);

// --- reading ---

void SerializeRead(SerializeCursor& cursor, int32_t& value);
// Up to the first zero byte among the stored bytes; the cursor moves past all of them.
void SerializeRead(SerializeCursor& cursor, std::wstring& text);
// First entry of a repeated key wins.
void SerializeRead(SerializeCursor& cursor, std::map<int32_t, int32_t>& map);
// A list of file paths, stored as texts are: a path keeps every byte of its name
// (platform::DecodePath), where a text decodes bytes that are not UTF-8 as Windows-1252.
void SerializeReadPaths(SerializeCursor& cursor, std::vector<std::wstring>& paths);

template <SerializeRecord T>
void SerializeRead(SerializeCursor& cursor, T& record) {
  std::memset(static_cast<void*>(&record), 0, sizeof(T));  // zeros, not the type's defaults
  if (cursor.GetBytesLeft() < sizeof(T)) return;
  std::memcpy(&record, cursor.Take(sizeof(T)), sizeof(T));
}

// The smallest stored size of an element, by which list counts are checked.
template <class T>
constexpr size_t SerializeMinimumBytes() {
  if constexpr (SerializeRecord<T>) return sizeof(T);
  return 4;  // an int32, or a text's byte count
}

template <class List>
void SerializeReadList(SerializeCursor& cursor, List& list) {
  using Element = typename List::value_type;
  list.clear();
  const int32_t count = cursor.ReadCount(SerializeMinimumBytes<Element>());
  for (int32_t i = 0; i < count && !cursor.IsDamaged(); ++i) {
    Element element{};
    SerializeRead(cursor, element);
    list.push_back(std::move(element));
  }
  if (cursor.IsDamaged()) list.clear();
}

template <class T>
void SerializeRead(SerializeCursor& cursor, std::vector<T>& list) {
  SerializeReadList(cursor, list);
}
template <class T>
void SerializeRead(SerializeCursor& cursor, std::deque<T>& list) {
  SerializeReadList(cursor, list);
}

// --- writing ---

void SerializeWrite(SerializePayload& payload, int32_t value);
void SerializeWrite(SerializePayload& payload, const std::wstring& text);
void SerializeWrite(SerializePayload& payload, const std::map<int32_t, int32_t>& map);
// A list of file paths with the bytes of their names (platform::EncodePath).
void SerializeWritePaths(SerializePayload& payload, const std::vector<std::wstring>& paths);
// A byte block: its bytes with no count.
void SerializeWriteBytes(SerializePayload& payload, std::span<const uint8_t> bytes);

template <SerializeRecord T>
void SerializeWrite(SerializePayload& payload, const T& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  payload.insert(payload.end(), bytes, bytes + sizeof(T));
}

template <class List>
void SerializeWriteList(SerializePayload& payload, const List& list) {
  SerializeWrite(payload, static_cast<int32_t>(list.size()));
  for (const auto& element : list) SerializeWrite(payload, element);
}

template <class T>
void SerializeWrite(SerializePayload& payload, const std::vector<T>& list) {
  SerializeWriteList(payload, list);
}
template <class T>
void SerializeWrite(SerializePayload& payload, const std::deque<T>& list) {
  SerializeWriteList(payload, list);
}

}  // namespace core

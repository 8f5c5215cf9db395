#pragma once
// Text and CSV files in UTF-16 (as batch mode writes its text tables): told by their byte-order
// mark, decoded to UTF-8 as a whole, so that the readers parse them as any other file.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

// The byte order that the first two bytes of the open file fd announce; kNone without a UTF-16
// byte-order mark (or when they cannot be read).
Utf16Order Utf16ByteOrderMark(int fd);

// Appends the UTF-8 form of UTF-16 code units (the mark already removed). A surrogate without its
// partner becomes U+FFFD; an odd last byte is dropped.
void AppendUtf16AsUtf8(std::string_view bytes, Utf16Order order, std::string& out);

// The bytes up to and including the last line feed code unit of UTF-16 bytes that begin at a code
// unit (with the mark or, as appended bytes, without); 0 when there is none. An odd last byte, half
// a code unit, is never part of it.
size_t Utf16WholeLinesLength(std::string_view bytes, Utf16Order order);

}  // namespace core

#pragma once
// Element forms of the level-5 writer, as byte strings (all little-endian, gaps zero).
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace core::mat_detail {

void AppendInt16(std::string& out, int16_t value);
void AppendInt32(std::string& out, int32_t value);
void AppendUint32(std::string& out, uint32_t value);

// A byte sub-element: small form (8 bytes) up to 4 bytes, else tag and data padded to 8.
std::string WriteMatV5Int8Element(const std::string& bytes);
// Array flags: class 2 structure, 4 character, 6 double.
std::string MatV5ArrayFlags(uint32_t arrayClass);
std::string MatV5Dimensions(int32_t rows, int32_t columns);

// The bytes of a double array up to its values (tag, flags, dimensions n x 1, name, values tag);
// the caller writes the 8n value bytes after it. Empty when the array is too large for the format.
std::string MatV5DoubleArrayHead(const std::string& name, uint64_t count);
// A character array (L x 1, empty name, the text as a byte sub-element).
std::string WriteMatV5CharArray(const std::string& text);

// The structures "params" (scalar double fields) and "strings" (character fields), in name order.
// Field names of 32 bytes or more are cut to 31 with a warning.
std::string WriteMatV5Params(const std::map<std::string, double>& parameters);
std::string WriteMatV5Strings(const std::map<std::string, std::string>& texts);

}  // namespace core::mat_detail

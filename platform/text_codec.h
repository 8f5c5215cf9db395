#pragma once
// The one place where narrow text (bytes in files, settings, the log) meets wide text.
// Everything the program writes is UTF-8; what it reads is taken as UTF-8 when the bytes are valid
// UTF-8 and as Windows-1252 otherwise, so files made on Windows machines still read correctly.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);

// Bytes to wide text: UTF-8 when valid, else Windows-1252.
std::wstring DecodeNarrowText(std::string_view bytes);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF) to out.
void AppendUtf8(std::string& out, uint32_t codePoint);

// Wide text to UTF-8 bytes; a value that is no Unicode scalar (a lone surrogate) becomes '?'.
std::string EncodeNarrowText(std::wstring_view text);

// File names are bytes, not text. These two convert them without loss: every well-formed UTF-8
// sequence becomes its character, and every other byte b becomes U+DC00 + b (U+DC80..U+DCFF, a
// lone surrogate that no decoded text holds), which EncodePath turns back into the byte. So any
// name on disk survives the trip through wide text.
std::wstring DecodePath(std::string_view bytes);
std::string EncodePath(std::wstring_view path);

}  // namespace platform

/*
 * Converts between bytes and wide text, one code point per wchar_t, with one pair of functions for
 * text and one for paths. The text decoder picks a single encoding for its whole input, while the
 * path decoder goes on past bad bytes by storing them as lone surrogates. Both decoders rest on
 * DecodeUtf8At and both encoders on AppendUtf8, so the UTF-8 rules stand in one place.
 */
#include "platform/text_codec.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is not well formed
// (overlong forms, surrogates and values above U+10FFFF are rejected).
size_t DecodeUtf8At(std::string_view bytes, size_t i, char32_t& out) {
  const auto b0 = static_cast<uint8_t>(bytes[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  size_t len;
  char32_t cp;
  // The smallest value that needs this length; anything below it is an overlong form.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // A continuation byte (0x80..0xBF) cannot start a sequence and ends up here, as do 0xF8 and
    // above.
    return 0;
  }
  if (i + len > bytes.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(bytes[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return len;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  char32_t cp;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = DecodeUtf8At(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::wstring DecodeNarrowText(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  // Checked over the whole input first, so one bad byte makes all of it read as Windows-1252. It
  // also means that the loop below never meets a length of 0, on which it would not advance.
  if (IsValidUtf8(bytes)) {
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
      i += DecodeUtf8At(bytes, i, cp);
      out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
  }
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    // Only 0x80..0x9F need the table: 0x80 becomes U+20AC, while 0xE9 is U+00E9 already.
    out.push_back(static_cast<wchar_t>(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b));
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the top bits (3) go into the lead byte, the low six (0x29) into the
    // next.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// The range starts at 0x80 because a byte below that always decodes as a character of its own and
// is never escaped.
constexpr uint32_t kEscapeFirst = 0xDC80;
constexpr uint32_t kEscapeLast = 0xDCFF;

}  // namespace

std::string EncodeNarrowText(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto cp = static_cast<uint32_t>(wc);
    // UTF-8 has no form for surrogates. The escapes that DecodePath makes are surrogates too and
    // would be lost here, so wide paths must go through EncodePath.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    AppendUtf8(out, cp);
  }
  return out;
}

std::wstring DecodePath(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  char32_t cp;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = DecodeUtf8At(bytes, i, cp);
    if (len == 0) {
      // Only this one byte is escaped and decoding resumes at the next, so good characters after a
      // broken sequence are kept. Byte 0xFF becomes U+DCFF.
      out.push_back(static_cast<wchar_t>(0xDC00 + static_cast<uint8_t>(bytes[i])));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(cp));
      i += len;
    }
  }
  return out;
}

std::string EncodePath(std::wstring_view path) {
  std::string out;
  out.reserve(path.size());
  for (wchar_t wc : path) {
    auto cp = static_cast<uint32_t>(wc);
    // This must come before the surrogate test below, which would turn the escapes into '?'.
    // U+DCFF goes out as the single byte 0xFF.
    if (cp >= kEscapeFirst && cp <= kEscapeLast) {
      out.push_back(static_cast<char>(cp - 0xDC00));
      continue;
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace platform

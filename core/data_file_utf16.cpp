/*
 * Recognises UTF-16 by the first two bytes of a file and turns its code units into UTF-8. The
 * order found by the mark check is what the other two functions need to assemble each unit from
 * its two bytes; any order but big-endian is taken as little-endian.
 */
#include "core/data_file_utf16.h"

#include <unistd.h>

#include <cerrno>

#include "platform/text_codec.h"

namespace core {
namespace {

uint32_t Unit(std::string_view bytes, size_t i, Utf16Order order) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  return order == Utf16Order::kBigEndian ? (first << 8) | second : (second << 8) | first;
}

}  // namespace

Utf16Order Utf16ByteOrderMark(int fd) {
  unsigned char mark[2] = {};
  ssize_t got = 0;
  do {
    got = ::pread(fd, mark, sizeof mark, 0);
  } while (got < 0 && errno == EINTR);
  if (got != 2) return Utf16Order::kNone;
  if (mark[0] == 0xFF && mark[1] == 0xFE) return Utf16Order::kLittleEndian;
  if (mark[0] == 0xFE && mark[1] == 0xFF) return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

void AppendUtf16AsUtf8(std::string_view bytes, Utf16Order order, std::string& out) {
  out.reserve(out.size() + bytes.size());  // ASCII text: half the bytes; the rest grows as needed
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = Unit(bytes, i, order);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = Unit(bytes, i + 2, order);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    platform::AppendUtf8(out, c);
  }
}

size_t Utf16WholeLinesLength(std::string_view bytes, Utf16Order order) {
  // Clearing the lowest bit keeps the backward scan on unit boundaries: 7 bytes start at 6.
  for (size_t i = bytes.size() & ~size_t{1}; i >= 2; i -= 2)
    if (Unit(bytes, i - 2, order) == '\n') return i;
  return 0;
}

}  // namespace core

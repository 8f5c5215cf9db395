/*
 * Converts numbers to and from text with a decimal point whatever locale the process has set.
 * Parsing hands a shared "C" locale to strtod_l, formatting switches the calling thread to it and
 * back, and to_chars ignores locales by itself.
 */
#include "platform/number_text.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

double ParseDoubleC(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

std::string FormatC(const char* format, ...) {
  // uselocale changes only the calling thread's locale, so this is safe on any thread.
  const locale_t previous = uselocale(CLocale());
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
  // the writing pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (needed > 0) {
    // One byte more for the terminator that vsnprintf writes, cut off again afterwards: "%d" with
    // 42 needs 2, so 3 are reserved.
    out.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(needed));
  }
  va_end(args);
  uselocale(previous);
  return out;
}

std::string ShortestDoubleText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace platform

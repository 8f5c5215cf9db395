// Number and time-of-day cells of the text and CSV readers. Locale-independent: std::from_chars,
// with the C library's "C"-locale conversion only for values out of the double range.
#include <charconv>
#include <optional>
#include <string>
#include <type_traits>

#include "core/data_file.h"
#include "core/data_file_cells.h"
#include "platform/number_text.h"

namespace core {
namespace {

using data_file_detail::IsAsciiSpace;

// The longest numeric prefix of text (sign, digits, point, exponent, inf, nan); 0.0 when there is
// none. Leading white space is skipped. The text holds only ASCII up to where the number can end.
double ParseNumberPrefix(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && IsAsciiSpace(text[pos])) ++pos;
  const size_t start = pos;
  // from_chars takes "-" but not "+"; "+-1" is no number.
  if (pos < text.size() && text[pos] == '+') {
    if (pos + 1 < text.size() && (text[pos + 1] == '-' || text[pos + 1] == '+')) return 0.0;
    ++pos;
  }
  double value = 0.0;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc()) return value;
  if (error == std::errc::result_out_of_range) {
    // Overflow and underflow are rounded as strtod rounds them (to infinity, a subnormal or 0).
    const std::string copy(text.substr(start, static_cast<size_t>(end - text.data()) - start));
    return platform::ParseDoubleC(copy.c_str(), nullptr);
  }
  return 0.0;
}

// A copy of the cell's leading ASCII characters, "," replaced by "." when asked; a number never
// continues past a non-ASCII character.
template <class Ch>
std::string AsciiPrefix(std::basic_string_view<Ch> cell, bool commaToPoint) {
  std::string out;
  out.reserve(cell.size() < 64 ? cell.size() : 64);
  for (const Ch c : cell) {
    if (static_cast<std::make_unsigned_t<Ch>>(c) >= 0x80) break;
    out.push_back(commaToPoint && c == Ch(',') ? '.' : static_cast<char>(c));
  }
  return out;
}

// strtok-like: skips separators, takes the run up to the next one, and goes on after it.
template <class Ch>
class Tokenizer {
 public:
  explicit Tokenizer(std::basic_string_view<Ch> text) : text_(text) {}
  std::optional<std::basic_string_view<Ch>> Next(Ch separator) {
    while (pos_ < text_.size() && text_[pos_] == separator) ++pos_;
    if (pos_ == text_.size()) return std::nullopt;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != separator) ++end;
    const auto token = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    return token;
  }

 private:
  std::basic_string_view<Ch> text_;
  size_t pos_ = 0;
};

template <class Ch>
double PartNumber(const std::optional<std::basic_string_view<Ch>>& part) {
  return part ? ParseNumberPrefix(AsciiPrefix(*part, false)) : 0.0;
}

// Hours and minutes are cut at ":", then seconds and fraction at "."; a missing part counts 0,
// so a cell with fewer than two parts ("5:", ":") still gives a value.
template <class Ch>
double TimeOfDay(std::basic_string_view<Ch> cell) {
  Tokenizer<Ch> tokens(cell);
  const auto hours = tokens.Next(Ch(':'));
  const auto minutes = hours ? tokens.Next(Ch(':')) : std::nullopt;
  const auto seconds = minutes ? tokens.Next(Ch('.')) : std::nullopt;
  const auto fraction = seconds ? tokens.Next(Ch('.')) : std::nullopt;
  double value = PartNumber(hours) * 3600.0 + PartNumber(minutes) * 60.0;
  if (seconds) value += PartNumber(seconds);
  if (fraction) value += ParseNumberPrefix("0." + AsciiPrefix(*fraction, false));
  return value;
}

}  // namespace

double ParseCellNumber(std::string_view cell) {
  // The common cell has no comma and is parsed in place.
  if (cell.find(',') == std::string_view::npos) return ParseNumberPrefix(cell);
  return ParseNumberPrefix(AsciiPrefix(cell, true));
}

double ParseCellNumber(std::wstring_view cell) { return ParseNumberPrefix(AsciiPrefix(cell, true)); }

double ParseTimeOfDay(std::string_view cell) { return TimeOfDay(cell); }
double ParseTimeOfDay(std::wstring_view cell) { return TimeOfDay(cell); }

}  // namespace core

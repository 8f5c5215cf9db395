#include "calc/parameter_string.h"

#include <string>

#include "calc/semicolon_list.h"
#include "platform/number_text.h"

namespace calc {
namespace {

constexpr std::size_t kMinimumValueCount = 5;

// strtod of the "C" locale: leading blanks skipped, stops at the first character that does not
// continue a number, 0 when there is none.
double PieceToDouble(const std::wstring& piece) {
  std::string narrow;
  narrow.reserve(piece.size());
  for (wchar_t c : piece) narrow.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '\x7f');
  return platform::ParseDoubleC(narrow.c_str(), nullptr);
}

}  // namespace

ParsedParameters ParseParameterString(const std::wstring& text) {
  std::wstring dotted = text;
  for (auto& c : dotted) {
    if (c == L',') c = L'.';
  }
  ParsedParameters parsed;
  parsed.texts = SplitAtSemicolons(dotted);
  for (const auto& piece : parsed.texts) parsed.values.push_back(PieceToDouble(piece));
  while (parsed.values.size() < kMinimumValueCount) {
    parsed.values.push_back(0.0);
    parsed.texts.emplace_back();
  }
  return parsed;
}

}  // namespace calc

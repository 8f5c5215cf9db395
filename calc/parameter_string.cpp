/*
 * Converts between the parameter text of a step, with its values separated by semicolons, and the
 * forms used elsewhere. ParseParameterString gives the numbers for a calculation,
 * MakeParameterRows gives editable rows with their options, and GetParameterString joins such rows
 * into a text again. TidyParameterValue cleans a single typed value. The position of an option in
 * its row is the number stored for yes/no, off/on and shape parameters, so reading and writing
 * depend on the same option order.
 */
#include "calc/parameter_string.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "calc/operation_catalogue.h"
#include "calc/semicolon_list.h"
#include "core/localized_string.h"
#include "platform/number_text.h"

namespace calc {
namespace {

// Both lists of ParsedParameters are padded to this length, so indexes 0 to 4 can be read whatever
// the text holds.
constexpr std::size_t kMinimumValueCount = 5;

constexpr int kStringOff = 1032;
constexpr int kStringOn = 1062;
constexpr int kStringYes = 1186;
constexpr int kStringNo = 1187;
constexpr int kStringDisk = 9072;
constexpr int kStringLine = 9073;

// strtod of the "C" locale: leading blanks skipped, stops at the first character that does not
// continue a number, 0 when there is none. used: how many characters the number took.
double PieceToDouble(const std::wstring& piece, std::size_t* used = nullptr) {
  std::string narrow;
  narrow.reserve(piece.size());
  // Each wide character becomes exactly one byte, so the count in used also fits the wide text.
  // Anything outside ASCII, and an embedded zero, turns into a character that ends the number.
  for (wchar_t c : piece) narrow.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '\x7f');
  char* end = nullptr;
  const double value = platform::ParseDoubleC(narrow.c_str(), &end);
  if (used) *used = static_cast<std::size_t>(end - narrow.c_str());
  return value;
}

bool IsCSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

std::wstring TrimBlanks(const std::wstring& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsCSpace(text[begin])) ++begin;
  while (end > begin && IsCSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void AddOption(ParameterRow& row, std::wstring option) {
  if (std::find(row.options.begin(), row.options.end(), option) == row.options.end())
    row.options.push_back(std::move(option));
}

void ChooseByText(ParameterRow& row, const std::wstring& value) {
  // A value that is not on offer leaves the row as the caller preset it.
  if (std::find(row.options.begin(), row.options.end(), value) != row.options.end()) row.value = value;
}

void ChooseByIndex(ParameterRow& row, const std::wstring& value) {
  // "1" selects the second option. Text without digits reads as 0 and selects the first, while an
  // index out of range keeps the preset value.
  const int index = LeadingInt(value);
  if (index >= 0 && static_cast<std::size_t>(index) < row.options.size())
    row.value = row.options[static_cast<std::size_t>(index)];
}

ParameterRow MakeRow(const std::wstring& value, const std::wstring& name, int type, int numberOfSeries) {
  ParameterRow row;
  row.name = TrimBlanks(name);
  // A name wholly in parentheses makes the row a note, whatever type code came with it.
  row.type = name.size() >= 2 && name.front() == L'(' && name.back() == L')' ? kParameterNote : type;
  switch (row.type) {
    case kParameterOperator:
      for (const wchar_t* op : {L"+", L"-", L"*", L"/"}) AddOption(row, op);
      break;
    case kParameterElementShape:
      AddOption(row, core::LoadLocalizedString(kStringDisk));
      AddOption(row, core::LoadLocalizedString(kStringLine));
      break;
    case kParameterNoYes:
      // No must stay before Yes, because the stored 0 or 1 is the position in this list.
      AddOption(row, core::LoadLocalizedString(kStringNo));
      AddOption(row, core::LoadLocalizedString(kStringYes));
      break;
    case kParameterOffOn:
      AddOption(row, core::LoadLocalizedString(kStringOff));
      AddOption(row, core::LoadLocalizedString(kStringOn));
      break;
    case kParameterSeriesOrNone:
      AddOption(row, L"0");
      [[fallthrough]];
    case kParameterSeries:
      for (int i = 1; i <= numberOfSeries; ++i) AddOption(row, std::to_wstring(i));
      break;
    default:
      break;
  }

  switch (row.type) {
    case kParameterNote:
      break;
    case kParameterOperator:
    case kParameterSeries:
    case kParameterSeriesOrNone:
      // Without series a series row keeps the given value (a code-7 row then offers "0" alone).
      row.value = numberOfSeries > 0 ? row.options.front() : value;
      // With three series, a stored "7" is not on offer, so the first option set above remains.
      ChooseByText(row, value);
      break;
    case kParameterElementShape:
    case kParameterNoYes:
    case kParameterOffOn:
      row.value = row.options.front();
      ChooseByIndex(row, value);
      break;
    default:
      row.value = value;
      break;
  }
  return row;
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

bool ParameterRow::IsNote() const { return type == kParameterNote; }

// The names decide how many rows there are. A missing value becomes empty text and a missing type
// a real number; surplus values and types are ignored.
std::vector<ParameterRow> MakeParameterRows(const std::vector<std::wstring>& values,
                                            const std::vector<std::wstring>& names,
                                            const std::vector<int>& types, int numberOfSeries) {
  std::vector<ParameterRow> rows;
  rows.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    rows.push_back(MakeRow(i < values.size() ? values[i] : std::wstring(), names[i],
                           i < types.size() ? types[i] : kParameterReal, numberOfSeries));
  }
  return rows;
}

int LeadingInt(const std::wstring& text) {
  std::size_t at = 0;
  while (at < text.size() && IsCSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    // Capping at INT_MAX + 1 keeps the product within 64 bits however many digits follow, and
    // still lets -2147483648 through. A positive value that large is clamped to INT_MAX below.
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - L'0'), std::int64_t{INT_MAX} + 1);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::wstring TidyParameterValue(const std::wstring& text, int type) {
  std::wstring t;
  t.reserve(text.size());
  for (wchar_t c : text) {
    // A semicolon inside a value would split it in two when the parameter text is read again.
    if (c != L';') t.push_back(c);
  }
  switch (type) {
    case kParameterReal: {
      std::wstring dotted = t;
      std::replace(dotted.begin(), dotted.end(), L',', L'.');
      std::size_t used = 0;
      const double value = PieceToDouble(dotted, &used);
      // What follows the number never changes it: cut it off at once, so that a long text does
      // not cost one reading per character.
      const std::size_t kept = std::max<std::size_t>(used, 1);
      // NaN is not equal to itself, so such a text is neither cut here nor shortened by the loop
      // below.
      if (value == value && dotted.size() > kept) dotted.resize(kept);
      // Drops trailing characters as long as the number stays the same: "2,50 mm" was cut to
      // "2.50" above, becomes "2.5" here and is returned as "2,5". "100" stays, since "10" is
      // another number.
      while (dotted.size() >= 2 && PieceToDouble(dotted.substr(0, dotted.size() - 1)) == value) {
        dotted.pop_back();
      }
      t.resize(dotted.size());  // the typed characters, commas kept
      return t;
    }
    case kParameterWhole:
    case kParameterSeries:
    case kParameterSeriesOrNone:
      // "12abc" becomes "12" and "abc" becomes "0", but an empty text stays empty.
      return t.empty() ? t : std::to_wstring(LeadingInt(t));
    default:
      return t;
  }
}

std::wstring GetParameterString(const std::vector<ParameterRow>& rows) {
  // The last row that writes something: empty values after it are dropped with their ";".
  std::size_t filledEnd = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].value.empty()) filledEnd = i + 1;
  }
  std::wstring text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ParameterRow& row = rows[i];
    std::wstring v = row.value;
    const bool writesText =
        row.type == kParameterOperator || row.type == kParameterSeries || row.type == kParameterSeriesOrNone;
    if (!writesText) {
      // Option rows store the position instead of the localized text, which keeps the stored text
      // independent of the language. Rows without options keep their value as it is.
      const auto option = std::find(row.options.begin(), row.options.end(), v);
      if (option != row.options.end()) v = std::to_wstring(option - row.options.begin());
    }
    // An empty value before a filled one is written as 0, because a run of semicolons counts as
    // one separator and later values would move up a place. The values "", "5", "" give "0;5;;",
    // trimmed to "0;5" below.
    if (v.empty() && !row.IsNote() && i < filledEnd) v = L"0";
    text += v;
    text += L';';
  }
  const auto first = text.find_first_not_of(L';');
  // Nothing but separators, or no rows at all, gives the empty text.
  if (first == std::wstring::npos) return {};
  const auto last = text.find_last_not_of(L';');
  return text.substr(first, last - first + 1);
}

}  // namespace calc

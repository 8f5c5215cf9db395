// The parameter grid's rows: how names, type codes and values become rows, how a typed value is
// tidied and how the rows are written back as a step's parameter text. Also runs under de_DE,
// where a locale-following conversion would stop at the "." of "2.500".
#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>
#include <vector>

#include "calc/operation_catalogue.h"
#include "calc/parameter_string.h"
#include "core/localized_string.h"

namespace {

using calc::ParameterRow;
using Texts = std::vector<std::wstring>;

// What one row has to look like. The row's name is left out, so the table cannot notice a wrong
// one; the single name check after the loop does that.
struct RowExpectation {
  int type;
  std::wstring value;
  Texts options;
};

// The names decide how many rows there are: one value with three names still gives three rows, and
// the missing values and type codes are filled in. Where there is no value, an edit row stays
// empty and a choice row takes its first option.
TEST(ParameterRows, BuiltFromNamesTypesAndValues) {
  core::SetCurrentLanguage(core::kLanguageEnglish);
  struct Case {
    const char* what;
    Texts values;
    Texts names;
    std::vector<int> types;
    // Sets the length of the option lists of codes 6 and 7. With 2, code 6 offers 1 and 2 while
    // code 7 offers 0, 1 and 2; with -1, code 6 has no options and keeps its value, and code 7 is
    // left with "0" alone.
    int numberOfSeries;
    std::vector<RowExpectation> rows;
  };
  // The order matters: the lists are compared element by element, and the first entry is the
  // fallback for a missing or unmatched value, so "0" under code 2 becomes "+".
  const Texts ops = {L"+", L"-", L"*", L"/"};
  const Texts noYes = {L"No", L"Yes"};
  const Case cases[] = {
      {"fewer values than names", {L"7"}, {L"a", L"b", L"c"}, {0, 0, 2}, 3,
       {{0, L"7", {}}, {0, L"", {}}, {2, L"+", ops}}},
      {"missing values take the first option", {}, {L"a", L"b", L"c", L"d", L"e", L"f"}, {3, 4, 5, 6, 7, 1}, 2,
       {{3, L"Disk", {L"Disk", L"Line"}}, {4, L"No", noYes}, {5, L"Off", {L"Off", L"On"}},
        {6, L"1", {L"1", L"2"}}, {7, L"0", {L"0", L"1", L"2"}}, {1, L"", {}}}},
      {"fewer type codes than names", {L"1", L"2"}, {L"a", L"b"}, {6}, 4,
       {{6, L"1", {L"1", L"2", L"3", L"4"}}, {0, L"2", {}}}},
      {"no parameters", {}, {L"None"}, {8}, 10, {{8, L"", {}}}},
      {"a name in parentheses is a note", {L"5"}, {L"(Only for closed profiles)"}, {0}, 10, {{8, L"", {}}}},
      {"names lose blanks at either end", {L"1"}, {L"  Length (mm)\t"}, {0}, 10, {{0, L"1", {}}}},
      {"index kinds match by index", {L"1", L"7", L"", L" 1x", L"-1"}, {L"a", L"b", L"c", L"d", L"e"},
       {4, 4, 4, 3, 5}, 1,
       {{4, L"Yes", noYes}, {4, L"No", noYes}, {4, L"No", noYes}, {3, L"Line", {L"Disk", L"Line"}},
        {5, L"Off", {L"Off", L"On"}}}},
      {"series and operators match by text", {L"2", L"5", L"0", L"2.0", L"3"}, {L"a", L"b", L"c", L"d", L"e"},
       {6, 6, 2, 7, 7}, 3,
       {{6, L"2", {L"1", L"2", L"3"}}, {6, L"1", {L"1", L"2", L"3"}}, {2, L"+", ops},
        {7, L"0", {L"0", L"1", L"2", L"3"}}, {7, L"3", {L"0", L"1", L"2", L"3"}}}},
      {"without series a series row keeps its value", {L"4", L"2"}, {L"a", L"b"}, {6, 7}, -1,
       {{6, L"4", {}}, {7, L"2", {L"0"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = calc::MakeParameterRows(c.values, c.names, c.types, c.numberOfSeries);
    // Has to stop the case on a mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rows[i].type, c.rows[i].type);
      EXPECT_EQ(rows[i].value, c.rows[i].value);
      EXPECT_EQ(rows[i].options, c.rows[i].options);
    }
  }
  EXPECT_EQ(calc::MakeParameterRows({}, {L"  Length "}, {0}, 1)[0].name, L"Length");
}

// The option texts follow the language that is current while the rows are made. English is set
// again before the rows are written, so "Ein" must still turn into index 1 although German is no
// longer current.
TEST(ParameterRows, GermanChoiceTexts) {
  core::SetCurrentLanguage(core::kLanguageGerman);
  const auto rows = calc::MakeParameterRows({L"1", L"1"}, {L"a", L"b"}, {5, 4}, 1);
  core::SetCurrentLanguage(core::kLanguageEnglish);
  EXPECT_EQ(rows[0].options, (Texts{L"Aus", L"Ein"}));
  EXPECT_EQ(rows[0].value, L"Ein");
  EXPECT_EQ(calc::GetParameterString(rows), L"1;1");
}

TEST(ParameterRows, TidiedValues) {
  struct Case {
    const wchar_t* typed;
    // The results fit dropping characters from the end as long as the rest reads as the same
    // number: "0.250" becomes "0.25", but "0.2" would be a different number. One character stays
    // even if there is no number, as in "x", and a "," is kept as typed.
    const wchar_t* real;   // code 0
    // The fraction is cut, not rounded (4.9 gives 4), and numbers beyond the int range stop at its
    // limits. Text without a number gives 0, while an empty value stays empty, also when it only
    // became empty by losing its ";".
    const wchar_t* whole;  // codes 1, 6 and 7
  };
  const Case cases[] = {
      {L"2.500", L"2.5", L"2"},
      {L"3.0", L"3", L"3"},
      {L"1,50", L"1,5", L"1"},
      {L"7mm", L"7", L"7"},
      {L"0.250", L"0.25", L"0"},
      {L"12.7", L"12.7", L"12"},
      {L"4.9", L"4.9", L"4"},
      {L"x", L"x", L"0"},
      {L"", L"", L""},
      {L"99999999999", L"99999999999", L"2147483647"},
      {L"-99999999999", L"-99999999999", L"-2147483648"},
      {L";", L"", L""},
      {L"5;1", L"51", L"51"},
      {L" -12.50e0", L" -12.5", L"-12"},
      {L"1e+", L"1", L"1"},
      {L"abc", L"a", L"0"},
      {L"nan mm", L"nan mm", L"0"},  // not a number equals nothing: nothing is cut
  };
  for (const Case& c : cases) {
    // Copies the wide characters one by one into a narrow string, which is enough here because the
    // typed texts are plain ASCII.
    SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + std::wcslen(c.typed)));
    EXPECT_EQ(calc::TidyParameterValue(c.typed, calc::kParameterReal), c.real);
    for (int type : {calc::kParameterWhole, calc::kParameterSeries, calc::kParameterSeriesOrNone})
      EXPECT_EQ(calc::TidyParameterValue(c.typed, type), c.whole) << type;
  }
  // The choice kinds keep their text; a ";" never survives.
  EXPECT_EQ(calc::TidyParameterValue(L"2.500", calc::kParameterOperator), L"2.500");
  // The ";" separates the entries of the parameter text, so one left inside a value would split it
  // in two when read back.
  EXPECT_EQ(calc::TidyParameterValue(L"Line;", calc::kParameterElementShape), L"Line");
}

TEST(ParameterRows, ParameterText) {
  core::SetCurrentLanguage(core::kLanguageEnglish);
  struct Case {
    const char* what;
    Texts values;
    std::vector<int> types;
    const wchar_t* text;
  };
  // The reader skips empty entries: "1;;3" reads as 1, 3. That is why an empty value before a
  // filled one must be written as 0, or the 2 in "0;2" would move to first place, and why a note
  // row may leave its entry empty without taking up a place.
  const Case cases[] = {
      {"index kinds write their index", {L"5", L"1", L"0"}, {0, 3, 4}, L"5;1;0"},
      {"trailing empty values disappear", {L"1", L"", L""}, {0, 0, 1}, L"1"},
      {"an empty value before a filled one is 0", {L"", L"2", L""}, {0, 1, 0}, L"0;2"},
      {"a note row writes nothing", {L"1", L"", L"3"}, {0, 8, 0}, L"1;;3"},
      {"a trailing note row", {L"0", L"100"}, {1, 1, 8}, L"0;100"},
      {"only empty values", {L"", L""}, {0, 1}, L""},
      {"operators and series write their text", {L"3", L"*", L"0"}, {6, 2, 7}, L"3;*;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texts names(c.types.size(), L"p");
    EXPECT_EQ(calc::GetParameterString(calc::MakeParameterRows(c.values, names, c.types, 5)), c.text);
  }
  EXPECT_EQ(calc::GetParameterString(calc::MakeParameterRows({}, {L"None"}, {8}, 5)), L"");
}

// The values that the executor reads for a parameter list: the non-note entries in order.
std::vector<double> ExpectedValues(const std::vector<ParameterRow>& rows, const Texts& defaults) {
  // Built to the reader's shape: note rows take no place, and the list is padded to five because a
  // shorter text also reads as five values.
  std::vector<double> values;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].IsNote()) continue;
    // The defaults are indexed by row, notes included, not by the place in the result. A row
    // beyond the defaults is parsed from empty text and counts as 0.
    values.push_back(calc::ParseParameterString(i < defaults.size() ? defaults[i] : L"").values[0]);
  }
  while (values.size() < 5) values.push_back(0.0);
  return values;
}

TEST(ParameterRows, EveryOperationsDefaultsReadBackInPlace) {
  core::SetCurrentLanguage(core::kLanguageEnglish);
  const auto& descriptors = calc::GetOperationCatalogue().descriptors();
  for (std::size_t index = 0; index < descriptors.size(); ++index) {
    const auto& d = descriptors[index];
    SCOPED_TRACE(testing::Message() << "operation " << index);
    const Texts defaults = d.GetParameterDefaults();
    const auto rows = calc::MakeParameterRows(defaults, d.GetParameterNames(), d.GetParameterTypes(), 10);
    const std::vector<double> expected = ExpectedValues(rows, defaults);
    EXPECT_EQ(calc::ParseParameterString(calc::GetParameterString(rows)).values, expected);

    // Clearing any one edit row reads back as 0 in its own place; later values keep theirs.
    std::size_t place = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].IsNote()) continue;
      if (!rows[i].IsChoice()) {
        SCOPED_TRACE(testing::Message() << "row " << i << " cleared");
        // Works on a copy so that exactly one row is cleared at a time.
        auto cleared = rows;
        cleared[i].value.clear();
        auto expectedCleared = expected;
        // Holds for either way of writing the gap: before a filled value it is written as 0, at
        // the end it disappears and the reader's padding supplies the 0.
        expectedCleared[place] = 0.0;
        EXPECT_EQ(calc::ParseParameterString(calc::GetParameterString(cleared)).values, expectedCleared);
      }
      // Choice rows advance the place as well, since they write a value; only notes do not. For
      // number, note, number the places are 0 and 1.
      ++place;
    }
  }
}

}  // namespace

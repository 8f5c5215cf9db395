#pragma once
// The parameter text of a calculation step: values separated by ";". Reading also accepts a ";"
// at either end and a decimal comma, and never depends on the locale.
//
// Writing goes through the rows of the parameter grid: one row per parameter of an operation,
// built from the parameter's name, type code and value, and turned back into the text.
#include <string>
#include <vector>

namespace calc {

struct ParsedParameters {
  std::vector<double> values;       // at least five; unreadable pieces are 0
  std::vector<std::wstring> texts;  // the pieces themselves ("," already turned into "."), as many
};

ParsedParameters ParseParameterString(const std::wstring& text);

// One row of the parameter grid. A row with options is a choice that cannot be typed into; its
// value is the text of the chosen option (or, for a series row without series, the given value).
struct ParameterRow {
  int type = 0;  // eOperationParameterType; names in "(...)" are notes whatever their code
  std::wstring name;
  std::vector<std::wstring> options;
  std::wstring value;

  bool IsNote() const;
  bool IsChoice() const { return !options.empty(); }
};

// The rows of an operation's parameters: one per name. A missing value is empty, a missing type
// code is 0. numberOfSeries is the number of series of the tab (-1 or 0: no series to offer).
std::vector<ParameterRow> MakeParameterRows(const std::vector<std::wstring>& values,
                                            const std::vector<std::wstring>& names,
                                            const std::vector<int>& types, int numberOfSeries);

// The whole number at the start of a text (leading white space, optional sign, decimal digits),
// 0 when there is none, held to the int range.
int LeadingInt(const std::wstring& text);

// The tidy form of a typed value, as the row shows and keeps it: decimals without trailing digits
// that do not change the number ("2.500" -> "2.5", "7mm" -> "7"), whole numbers as "%d", other
// texts unchanged. A ";" would split the parameter text and is dropped first.
std::wstring TidyParameterValue(const std::wstring& text, int type);

// The parameter text of the rows: values separated by ";", choices of the index kinds written as
// their index, no ";" at either end. An empty value before a filled one is written as "0", so
// that every later value keeps its place when the text is read back.
std::wstring GetParameterString(const std::vector<ParameterRow>& rows);

}  // namespace calc

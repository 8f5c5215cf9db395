#pragma once
// The parameter text of a calculation step: values separated by ";". Reading also accepts a ";"
// at either end and a decimal comma, and never depends on the locale.
#include <string>
#include <vector>

namespace calc {

struct ParsedParameters {
  std::vector<double> values;       // at least five; unreadable pieces are 0
  std::vector<std::wstring> texts;  // the pieces themselves ("," already turned into "."), as many
};

ParsedParameters ParseParameterString(const std::wstring& text);

}  // namespace calc

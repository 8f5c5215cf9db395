#pragma once
// The macro dialog's step types with their choices and explanatory texts, and the conversion
// between stored macro steps and the text rows of its list. No Qt: the rows are plain texts.
//
// Parameter 2 of the "index" parameters (series and tab numbers) is shown counted from 1 and stored
// counted from 0; the decision is taken on the type's and the choice's texts. Every shown number
// reads back to the value it came from, and a row left as it was loaded saves the step it was
// loaded from, so that Load then Save changes no step, not even one whose type or choice lies
// outside the tables.
#include <optional>
#include <string>
#include <vector>

#include "core/calc_dataset.h"

struct MacroTypeTable {
  std::wstring name;        // column 0 of a row
  std::wstring objectText;  // beside the type combo
  std::wstring label1, label2;  // beside parameters 1 and 2 while no choice is made
  std::vector<std::wstring> choices;  // parameter-1 entries by stored index
  std::vector<std::wstring> choiceLabels1, choiceLabels2;  // the labels once entry i is chosen
};

// The six types in type order, in the current language; the Edit choices are favoriteNames.
std::vector<MacroTypeTable> BuildMacroTypeTables(const std::vector<std::wstring>& favoriteNames);

// The three columns of a list row.
struct MacroRow {
  std::wstring type, choice, value;
  bool operator==(const MacroRow&) const = default;
};

// A row of the list and the step it was loaded from, if any.
struct MacroListRow {
  MacroRow texts;
  std::optional<core::SGProcedureStep> loadedStep;
  MacroRow loadedTexts;
};

// The position of text among the type names or among a type's choices; -1 when none equals it.
int FindMacroType(const std::vector<MacroTypeTable>& tables, const std::wstring& typeText);
int FindMacroChoice(const std::vector<MacroTypeTable>& tables, int type, const std::wstring& choiceText);

// Whether parameter 2 of this row is a series or tab number (shown from 1, stored from 0).
bool IsIndexParameter(const std::vector<MacroTypeTable>& tables, const std::wstring& typeText,
                      const std::wstring& choiceText);

// A number as shown in column 2: whole numbers as integers ("-0" for minus zero), two decimals when
// they are exact, else the shortest text that reads back exactly; "nan", "inf", "-inf".
std::wstring FormatMacroNumber(double value);

MacroRow StepToRow(const core::SGProcedureStep& step, const std::vector<MacroTypeTable>& tables);
MacroListRow LoadedRow(const core::SGProcedureStep& step, const std::vector<MacroTypeTable>& tables);
// The step a row stands for: the loaded step while the row is unchanged, else read from its texts.
core::SGProcedureStep RowToStep(const MacroListRow& row, const std::vector<MacroTypeTable>& tables);

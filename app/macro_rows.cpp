/*
 * Turns stored macro steps into the three texts of a list row and back, using tables of type and
 * choice names in the current language. On loading, LoadedRow calls StepToRow and keeps the step
 * beside its texts; on saving, RowToStep returns that step or looks the texts up again. Both
 * directions ask IsIndexParameter about the same texts, so the shift by one added for display is
 * the one taken off again. Rows must be read with the tables whose texts they hold, since names
 * are matched exactly.
 */
#include "app/macro_rows.h"

#include <charconv>
#include <cmath>

#include "core/data_file.h"
#include "core/localized_string.h"

namespace {

// The values are both the stored stepType and the position in the tables, so reordering them
// changes the meaning of saved macros.
enum : int { kTypeShowOrHide = 0, kTypeCreate, kTypeExport, kTypeEdit, kTypeZoom, kTypeDelete, kTypeCount };

std::wstring S(int id) { return core::LoadLocalizedString(id); }

std::wstring Widen(const char* first, const char* last) { return std::wstring(first, last); }

}  // namespace

std::vector<MacroTypeTable> BuildMacroTypeTables(const std::vector<std::wstring>& favoriteNames) {
  std::vector<MacroTypeTable> t(kTypeCount);
  t[kTypeShowOrHide] = {S(1220), S(1194), L"", L"", {S(1183), S(1221)}, {L"", L""}, {S(1207), S(1207)}};
  t[kTypeCreate] = {S(1144), S(1195), L"", L"", {S(1189), S(1116), S(1188)},
                    {S(1201), S(1202), S(1203)}, {S(1222), S(1209), S(1207)}};
  t[kTypeExport] = {S(1121), S(1196), S(1223), L"", {S(1210), S(1000)}, {S(1223), S(1223)}, {S(1211), L""}};
  // One label per favorite keeps the label lists as long as the choices, so a choice's index is
  // valid in all three.
  t[kTypeEdit] = {S(1184), S(1197), S(1204), L"", favoriteNames,
                  std::vector<std::wstring>(favoriteNames.size(), S(1204)),
                  std::vector<std::wstring>(favoriteNames.size(), S(1207))};
  t[kTypeZoom] = {S(1185), S(1198), L"", L"", {S(1190), S(1191)}, {S(1205), S(1206)}, {S(1208), S(1208)}};
  t[kTypeDelete] = {S(1100), S(1263), L"", S(1264), {}, {}, {}};
  return t;
}

int FindMacroType(const std::vector<MacroTypeTable>& tables, const std::wstring& typeText) {
  // The first equal text wins; among choices, two favorites of the same name both read back as the
  // lower index.
  for (size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].name == typeText) return static_cast<int>(i);
  }
  return -1;
}

int FindMacroChoice(const std::vector<MacroTypeTable>& tables, int type, const std::wstring& choiceText) {
  if (type < 0 || static_cast<size_t>(type) >= tables.size()) return -1;
  const auto& choices = tables[static_cast<size_t>(type)].choices;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == choiceText) return static_cast<int>(i);
  }
  return -1;
}

bool IsIndexParameter(const std::vector<MacroTypeTable>& tables, const std::wstring& typeText,
                      const std::wstring& choiceText) {
  const int type = FindMacroType(tables, typeText);
  switch (type) {
    case kTypeShowOrHide:
    case kTypeEdit:
    case kTypeDelete:
      return true;
    case kTypeCreate:
      return choiceText == tables[kTypeCreate].choices[2];  // Copy
    case kTypeExport:
      return choiceText == tables[kTypeExport].choices[0];  // Existing tab
    default:
      return false;
  }
}

std::wstring FormatMacroNumber(double value) {
  if (std::isnan(value)) return L"nan";
  if (std::isinf(value)) return value < 0 ? L"-inf" : L"inf";
  if (value == 0) return std::signbit(value) ? L"-0" : L"0";
  char buffer[400];
  // Below 1e15 the cast to long long cannot overflow and every whole number is exact.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return Widen(buffer, r.ptr);
  }
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // Two decimals stay only if they read back as the same value: 0.5 gives "0.50", while 0.125
  // would be rounded and falls through to "0.125".
  if (r.ec == std::errc() && core::ParseCellNumber(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer))) == value) {
    return Widen(buffer, r.ptr);
  }
  r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Widen(buffer, r.ptr);
}

MacroRow StepToRow(const core::SGProcedureStep& step, const std::vector<MacroTypeTable>& tables) {
  MacroRow row;
  const bool knownType = step.stepType >= 0 && static_cast<size_t>(step.stepType) < tables.size();
  if (knownType) {
    const MacroTypeTable& type = tables[static_cast<size_t>(step.stepType)];
    row.type = type.name;
    // A choice outside the type's list (a favorite that is gone) is shown empty.
    if (step.parameter1Choice >= 0 && static_cast<size_t>(step.parameter1Choice) < type.choices.size()) {
      row.choice = type.choices[static_cast<size_t>(step.parameter1Choice)];
    }
  }
  if (knownType && step.stepType == kTypeExport && step.parameter1Choice == 1) return row;  // New Tab
  const bool index = knownType && IsIndexParameter(tables, row.type, row.choice);
  // A stored index 2 is shown as "3"; RowToStep takes the 1 off again.
  row.value = FormatMacroNumber(index ? step.parameter2 + 1 : step.parameter2);
  return row;
}

MacroListRow LoadedRow(const core::SGProcedureStep& step, const std::vector<MacroTypeTable>& tables) {
  MacroListRow row;
  row.texts = StepToRow(step, tables);
  row.loadedStep = step;
  row.loadedTexts = row.texts;
  return row;
}

core::SGProcedureStep RowToStep(const MacroListRow& row, const std::vector<MacroTypeTable>& tables) {
  // Reading the texts again would lose what they cannot show: a favorite that is gone has an empty
  // choice and would come back as -1.
  if (row.loadedStep && row.texts == row.loadedTexts) return *row.loadedStep;
  core::SGProcedureStep step;
  step.stepType = FindMacroType(tables, row.texts.type);
  step.parameter1Choice = FindMacroChoice(tables, step.stepType, row.texts.choice);
  step.parameter2 = core::ParseCellNumber(row.texts.value);
  if (IsIndexParameter(tables, row.texts.type, row.texts.choice)) step.parameter2 -= 1;
  return step;
}

// The catalogue is what files and the dialogs rely on: indexes, persistent ids, parameter lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_step_fractions.h"
#include "calc/operation_catalogue.h"
#include "core/localized_string.h"
#include "core/operation_id_mapping.h"

namespace {

// The catalogue keeps the language it was first built in; these tests read its English texts
// (the German ones have their own test), so the process switches to English before any test runs.
[[maybe_unused]] const bool kEnglishCatalogue = (core::SetCurrentLanguage(core::kLanguageEnglish), true);

// One row of the expected catalogue. Its position in the table is the catalogue index, while id is
// the persistent number; the two differ in rows 27 to 51. types and defaults run in parallel, one
// entry for each parameter. In the table type 8 goes with an empty default and the other types
// with a filled one.
struct Expected {
  int id;
  int package;
  const wchar_t* name;
  std::vector<int> types;
  std::vector<std::wstring> defaults;
  // true stands for the help marker ".", false for an empty marker.
  bool help;
};

const std::wstring kNone = L"";

// Written out from the product's operation list, independently of the catalogue's own table.
const std::vector<Expected>& ExpectedTable() {
  // The order is the catalogue's, not that of the ids: id 44 stands at index 27 and moves id 27 to
  // index 28. Each id from 0 to 52 occurs once, which finding an index by its id depends on. A row
  // put in the middle shifts the later indexes, so the index numbers in the tests below would have
  // to follow.
  static const std::vector<Expected> table = {
      {0, 0, L"Calculation with Constant", {0, 2}, {L"0", L"+"}, false},
      {1, 0, L"Absolute Values", {8}, {kNone}, false},
      {2, 0, L"Normalize", {0, 0}, {L"0", L"1"}, false},
      {3, 0, L"Add Random Values", {0}, {L"1"}, false},
      {4, 0, L"Logarithm", {8}, {kNone}, false},
      {5, 0, L"Power", {1}, {L"2"}, false},
      {6, 0, L"Calculation with Data Series", {6, 2}, {L"1", L"+"}, false},
      {7, 1, L"Moving Average (Uniform)", {1}, {L"11"}, false},
      {8, 1, L"Remove Offset (Uniform)", {1}, {L"11"}, false},
      {9, 1, L"Moving Average (Weighted)", {0, 1}, {L"5", L"21"}, false},
      {10, 1, L"Remove Offset (Weighted)", {0, 1}, {L"5", L"21"}, false},
      {11, 1, L"Moving Standard Deviation", {1}, {L"11"}, false},
      {12, 2, L"Linear Regression", {8}, {kNone}, false},
      {13, 2, L"Linear Correction", {8}, {kNone}, false},
      {14, 2, L"2nd Degree Regression", {8}, {kNone}, false},
      {15, 2, L"2nd Degree Correction", {8}, {kNone}, false},
      {16, 2, L"Polynomial Regression", {1}, {L"2"}, false},
      {17, 2, L"Polynomial Correction", {1}, {L"2"}, false},
      {18, 2, L"Sine Regression", {0}, {L"1"}, false},
      {19, 2, L"Sine Correction", {0}, {L"1"}, false},
      {20, 2, L"Exponential Regression", {8}, {kNone}, false},
      {21, 2, L"Exponential Correction", {8}, {kNone}, false},
      {22, 2, L"Power Regression", {8}, {kNone}, false},
      {23, 2, L"Power Correction", {8}, {kNone}, false},
      {24, 2, L"Remove Offset", {8}, {kNone}, false},
      {25, 3, L"Variable Band-Pass Filter", {1, 0, 0}, {L"11", L"1", L"-1"}, false},
      {26, 3, L"Universal Filter", {7, 7, 8}, {L"1", L"2", kNone}, false},
      {44, 3, L"Standard Devation Filter", {1, 0}, {L"11", L"2.5"}, false},
      {27, 3, L"Bad-Value-Filter", {0}, {L"0"}, false},
      {39, 3, L"Median Filter", {1}, {L"5"}, false},
      {49, 3, L"AO Filter: Last", {1}, {L"50"}, false},
      {50, 3, L"AO Filter: Last-OK", {1, 6, 0}, {L"50", L"4", L"3.5"}, false},
      {51, 3, L"AO Filter: Best", {1, 6}, {L"50", L"4"}, false},
      {40, 3, L"Maximum Filter", {1}, {L"5"}, false},
      {41, 3, L"Minimum Filter", {1}, {L"5"}, false},
      {42, 3, L"Gaussian Filter", {0, 4}, {L"0.1", L"0"}, false},
      {43, 3, L"Spline Filter", {0, 4}, {L"0.1", L"0"}, false},
      {28, 3, L"FFT Band-Pass", {1, 1, 8}, {L"0", L"100", kNone}, false},
      {29, 3, L"FFT Block-Pass", {1, 1, 8}, {L"0", L"100", kNone}, false},
      {30, 3, L"FFT Low-Pass", {1}, {L"100"}, false},
      {31, 3, L"FFT High-Pass", {1}, {L"100"}, false},
      {47, 3, L"Phase unwrapping with tolerance", {0, 0}, {L"0.37555", L"120"}, false},
      {48, 3, L"Phase unwrapping with reference", {0, 0, 0, 1}, {L"0.37555", L"120", L"0.1", L"0"}, false},
      {32, 4, L"FFT (Amplitude)", {4}, {L"1"}, false},
      {33, 4, L"FFT (Phase)", {8}, {kNone}, false},
      {34, 4, L"IFFT (Inverse)", {6}, {L"1"}, false},
      {35, 5, L"Lambda-S Filter", {0, 0}, {L"5.6", L"0.0025"}, true},
      {36, 5, L"Roughness (W-Profile)", {1, 0, 0, 0}, {L"1", L"0.8", L"0.8", L"0.8"}, true},
      {37, 5, L"Roughness (R-Profile)", {1, 0, 0, 0}, {L"1", L"0.8", L"0.8", L"0.8"}, true},
      {38, 5, L"Roughness (Abbott curve)", {4, 0, 0, 0}, {L"0", L"0.8", L"0.8", L"0.8"}, true},
      {45, 5, L"Ball Stylus Filter", {0, 0}, {L"0.5", L"4"}, false},
      {46, 5, L"Outlier Filter", {0, 1, 4, 4}, {L"1.5", L"5", L"1", L"0"}, false},
      {52, 5, L"Morphological filters", {1, 0, 0, 3}, {L"1", L"4.8", L"2", L"0"}, true},
  };
  return table;
}

TEST(OperationCatalogue, EveryDescriptorMatchesTheOperationList) {
  const auto& descriptors = calc::BuildOperationCatalogue().descriptors();
  const auto& expected = ExpectedTable();
  ASSERT_EQ(descriptors.size(), 53u);
  ASSERT_EQ(expected.size(), 53u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& d = descriptors[i];
    EXPECT_EQ(d.operationId, expected[i].id);
    EXPECT_EQ(d.package, expected[i].package);
    EXPECT_EQ(d.name, expected[i].name);
    EXPECT_EQ(d.GetParameterTypes(), expected[i].types);
    EXPECT_EQ(d.GetParameterDefaults(), expected[i].defaults);
    EXPECT_EQ(d.helpMarker, expected[i].help ? L"." : L"");
    EXPECT_FALSE(d.description.empty());
    EXPECT_EQ(d.GetParameterNames().size(), d.parameters.size());
  }
}

// Operations refer to a package by its number, so the id has to equal the position. Favorites, the
// last one, has no operation in ExpectedTable.
TEST(OperationCatalogue, PackagesInIdOrder) {
  const auto& packages = calc::BuildOperationCatalogue().packages();
  const std::vector<std::wstring> names = {L"Basics", L"Moving Averages", L"Curve Fitting", L"Filters",
                                           L"FFT",    L"Roughness",       L"Favorites"};
  ASSERT_EQ(packages.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(packages[i].id, static_cast<int>(i));
    EXPECT_EQ(packages[i].name, names[i]);
  }
}

// The numbers in d[] are catalogue indexes, not ids: 31 is id 50, 45 is id 34, and 47 and 48 are
// ids 36 and 37.
TEST(OperationCatalogue, ParameterNamesKeepBlanksAndNotes) {
  const auto& d = calc::BuildOperationCatalogue().descriptors();
  // Splitting at the semicolon does not trim, so a blank behind it stays at the front of the name.
  EXPECT_EQ(d[31].GetParameterNames(),
            (std::vector<std::wstring>{L"Block size", L" Quality series (Index)", L" Quality threshold (%)"}));
  // A note in the list is a parameter row as well: here it takes the third place, with type 8 and
  // an empty default.
  EXPECT_EQ(d[26].parameters[2].name, L"(0: no filtering, i.e. high- or low-pass)");
  // "None" (1212) is also an option choice, which has its German form.
  EXPECT_EQ(d[12].GetParameterNames(), std::vector<std::wstring>{core::LoadLocalizedString(1212)});
  EXPECT_EQ(d[47].parameters[0].name, L"Filter ID (see \"Help\")");
  EXPECT_EQ(d[48].GetParameterNames(), d[47].GetParameterNames());
  EXPECT_EQ(d[45].description.back(), L' ');  // registered with its closing blank
  EXPECT_EQ(d[27].description,
            L"Filters all values that deviate from the moving average by my than a multiple of the standard "
            L"deviation.");
}

// The names decide how many parameters there are. Empty pieces are dropped, so ";;a; b;c" gives
// three names, and "1;;2;3;4;5" gives them the defaults 1, 2, 3: a double semicolon does not keep
// a place free, and 4 and 5 are surplus. The type list {4} is filled up with 8 to 4, 8, 8.
TEST(OperationCatalogue, RegisteringFillsMissingTypesAndDefaultsAndIgnoresSurplus) {
  calc::OperationCatalogue catalogue;
  catalogue.RegisterOperation(3, 99, L"n", L"d", L";;a; b;c", L"1;;2;3;4;5", L"", {4});
  // One name against no default and three types: the default becomes an empty string, and the
  // types 1 and 2 are dropped.
  catalogue.RegisterOperation(3, 98, L"m", L"e", L"x", L"", L"", {0, 1, 2});
  const auto& first = catalogue.descriptors()[0];
  EXPECT_EQ(first.GetParameterNames(), (std::vector<std::wstring>{L"a", L" b", L"c"}));
  EXPECT_EQ(first.GetParameterTypes(), (std::vector<int>{4, 8, 8}));
  EXPECT_EQ(first.GetParameterDefaults(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
  const auto& second = catalogue.descriptors()[1];
  EXPECT_EQ(second.GetParameterTypes(), std::vector<int>{0});
  EXPECT_EQ(second.GetParameterDefaults(), std::vector<std::wstring>{L""});
}

TEST(OperationCatalogue, IdsAndIndexesMapBothWays) {
  struct Case {
    int id;
    int index;
  };
  // Ids 0, 26 and 52 equal their index, the others up to 47 do not; 53 and -1 belong to no
  // operation and give -1.
  const Case cases[] = {{44, 27}, {27, 28}, {39, 29}, {49, 30}, {28, 37}, {47, 41}, {32, 43},
                        {35, 46}, {45, 50}, {52, 52}, {0, 0},   {26, 26}, {53, -1}, {-1, -1}};
  // The core functions are expected to answer like those of calc, so the mapping is installed
  // before the first of them is called.
  calc::InstallOperationIdMapping();
  for (const auto& c : cases) {
    EXPECT_EQ(calc::FindOperationIndexById(c.id), c.index) << c.id;
    EXPECT_EQ(core::OperationIndexFromId(c.id), c.index) << c.id;
  }
  for (int index = 0; index < calc::kOperationCount; ++index) {
    // Going from index to id and back must end where it began, which fails as soon as two
    // operations share an id. Comparing with the table also catches a mapping that is consistent
    // in itself but has the wrong ids.
    EXPECT_EQ(calc::FindOperationIndexById(calc::FindOperationIdByIndex(index)), index);
    EXPECT_EQ(core::OperationIdFromIndex(index), ExpectedTable()[static_cast<std::size_t>(index)].id);
  }
  EXPECT_EQ(core::OperationIdFromIndex(53), -1);
  EXPECT_EQ(core::OperationIdFromIndex(-1), -1);
}

// The whole name must match, upper and lower case included. "Power" is index 5 although "Power
// Regression" at 22 begins alike, and "Logarithmus" is not taken for "Logarithm". An empty name
// finds nothing.
TEST(OperationCatalogue, FindsOperationsByExactName) {
  EXPECT_EQ(calc::FindOperationIndex(L"Logarithm"), 4);
  EXPECT_EQ(calc::FindOperationIndex(L"logarithm"), -1);
  EXPECT_EQ(calc::FindOperationIndex(L"Power"), 5);  // not "Power Regression"
  EXPECT_EQ(calc::FindOperationIndex(L"Logarithmus"), -1);
  EXPECT_EQ(calc::FindOperationIndex(L""), -1);
}

// operation is a catalogue index here: 47, 48 and 49 are the W-profile, the R-profile and the
// Abbott curve, ids 36 to 38. The second parameter is the numerator: "0;0,5;0.8;1" gives 0.5 /
// 6.0, and a second parameter of 0 gives 0. A decimal comma is read like a point. Index 0 gives 0
// even with the parameters of a roughness step.
TEST(CalcStepFractions, RoughnessEvaluationStepsOnly) {
  struct Case {
    int operation;
    const wchar_t* parameters;
    double fraction;
  };
  const Case cases[] = {
      {48, L"1;0.8;0.8;0.8", 0.8 / 5.6},  {47, L"1;0.8;0.8;0.8", 0.8 / 5.6}, {49, L"0;0,5;0.8;1", 0.5 / 6.0},
      {46, L"5.6;0.0025", 0.0},           {0, L"1;0.8;0.8;0.8", 0.0},        {48, L"1;0;0.8;0", 0.0},
  };
  for (const auto& c : cases) {
    const core::CalcStep step{c.operation, c.parameters, L""};
    EXPECT_DOUBLE_EQ(calc::GetStartUpFraction(step), c.fraction) << c.operation << " " << step.parameters.size();
    EXPECT_DOUBLE_EQ(calc::GetRunOffFraction(step), c.fraction);
  }
}

}  // namespace

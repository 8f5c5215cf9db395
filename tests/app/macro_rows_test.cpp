// Macro steps and the macro dialog's rows: the documented rows and steps both ways, numbers that
// read back to the value they came from, and Load then Save keeping every step bit for bit, in
// any locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/macro_rows.h"
#include "core/data_file.h"
#include "core/localized_string.h"

namespace {

using core::SGProcedureStep;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing bytes tells -0.0 from 0.0 and lets a NaN match the same NaN, where == would do the
// opposite in both cases.
bool SameBits(const SGProcedureStep& a, const SGProcedureStep& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class MacroRowsTest : public testing::Test {
 protected:
  // The tables and the expected texts are English, so the language has to be set before the tables
  // are built; the one found is kept for TearDown, because later tests in the process share it.
  void SetUp() override {
    previous_ = core::CurrentLanguage();
    core::SetCurrentLanguage(core::kLanguageEnglish);
    // The order of these names gives the stored choice of an Edit step: Level is second, so it is
    // stored as 1, and 4 is the last valid index.
    tables = BuildMacroTypeTables({L"Smooth", L"Level", L"Fit", L"Cut", L"Mark"});
  }
  void TearDown() override { core::SetCurrentLanguage(previous_); }

  // Fills only the texts, as a row typed by hand would be, so RowToStep has nothing but the texts
  // to work from.
  MacroListRow Typed(const std::wstring& type, const std::wstring& choice, const std::wstring& value) {
    MacroListRow row;
    row.texts = {type, choice, value};
    return row;
  }

  std::vector<MacroTypeTable> tables;

 private:
  int previous_ = core::kLanguageEnglish;
};

TEST_F(MacroRowsTest, TypedRowsBecomeTheDocumentedStepsAndShowAsTyped) {
  // Series, tab and favorite-run numbers are typed from 1 and stored from 0, while Constant,
  // Counter and Zoom values are stored unchanged. Text that is no number reads as 0, so "many"
  // under Show becomes 0 - 1 = -1.0 and is shown as 0 again.
  const struct {
    MacroRow typed;
    SGProcedureStep stored;
    std::wstring shown;  // column 2 once loaded
  } cases[] = {
      {{L"Show or hide", L"Show", L"3"}, {0, 0, 2.0}, L"3"},
      {{L"Show or hide", L"Hide", L"1"}, {0, 1, 0.0}, L"1"},
      {{L"Create", L"Constant", L"2,5"}, {1, 0, 2.5}, L"2.50"},
      {{L"Create", L"Counter", L"1"}, {1, 1, 1.0}, L"1"},
      {{L"Create", L"Copy", L"2"}, {1, 2, 1.0}, L"2"},
      {{L"Export", L"New Tab", L""}, {2, 1, 0.0}, L""},
      {{L"Export", L"Existing tab", L"2"}, {2, 0, 1.0}, L"2"},
      {{L"Edit", L"Level", L"4"}, {3, 1, 3.0}, L"4"},
      {{L"Zoom", L"Left", L"100"}, {4, 0, 100.0}, L"100"},  // a border is stored as typed
      {{L"Zoom", L"Right", L"99,5"}, {4, 1, 99.5}, L"99.50"},
      {{L"Delete", L"", L"2"}, {5, -1, 1.0}, L"2"},
      // Rows that name nothing known
      {{L"Edit", L"Renamed favorite", L"1"}, {3, -1, 0.0}, L"1"},
      {{L"Show or hide", L"Show", L"many"}, {0, 0, -1.0}, L"0"},
      {{L"Create", L"Constant", L""}, {1, 0, 0.0}, L"0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.typed.type.begin(), c.typed.type.end()) << " / "
                                    << std::string(c.typed.value.begin(), c.typed.value.end()));
    const SGProcedureStep step = RowToStep(Typed(c.typed.type, c.typed.choice, c.typed.value), tables);
    EXPECT_TRUE(SameBits(step, c.stored)) << step.stepType << " " << step.parameter1Choice << " " << step.parameter2;
    const MacroRow shown = StepToRow(step, tables);
    EXPECT_EQ(shown.type, c.typed.type);
    // A stored choice of -1 has no name to show, so "Renamed favorite" comes back empty rather
    // than as typed.
    EXPECT_EQ(shown.choice, c.stored.parameter1Choice >= 0 ? c.typed.choice : L"");
    EXPECT_EQ(shown.value, c.shown);
  }
}

TEST_F(MacroRowsTest, ShownNumbersReadBackToTheirValue) {
  // 2.555 needs more than the usual two decimals, -0.0 must keep its sign, and the smallest and
  // largest doubles test the ends of the range.
  const double values[] = {2.555, 1e-5, 0.1, -0.0, 0.0, 2.5, -3.0, 1e300, -1e-300, 99.5, 1e15, 123456789.125,
                           std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), kInf, -kInf};
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::wstring text = FormatMacroNumber(v);
    const double back = core::ParseCellNumber(text);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << std::string(text.begin(), text.end());
  }
  // NaN is checked apart from the list because its text need not restore the same bit pattern,
  // only some NaN.
  EXPECT_TRUE(std::isnan(core::ParseCellNumber(FormatMacroNumber(kNaN))));
  EXPECT_EQ(FormatMacroNumber(3), L"3");
  EXPECT_EQ(FormatMacroNumber(2.5), L"2.50");
  EXPECT_EQ(FormatMacroNumber(-0.0), L"-0");
}

TEST_F(MacroRowsTest, LoadThenSaveKeepsEveryStepBitForBitInAnyLocale) {
  // Several of these steps cannot be rebuilt from their texts: type 9 has no name, choice 7 lies
  // past the five favorites, and a Show value of 0.1 would be shown as 1.1, from which subtracting
  // 1 gives 0.10000000000000009. An untouched row must therefore give back the step it was loaded
  // from.
  const std::vector<SGProcedureStep> stored = {
      {1, 0, 2.555}, {1, 0, 1e-5}, {1, 0, 0.1}, {1, 0, -0.0}, {1, 0, kNaN}, {1, 0, 1e300},
      {4, 0, 99.5},  {0, 0, 0.1},  {9, 0, 1.0}, {3, 7, 2.0},  {0, 5, 1.0}, {5, -1, -0.5},
  };
  // German writes a decimal comma, which the C library's number formatting and parsing follow; the
  // rows must not depend on it.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    // Copied into a string because the next setlocale call may overwrite the buffer returned here.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, locale)) {
      std::setlocale(LC_ALL, previous.c_str());
      continue;  // the German locale is not installed here
    }
    for (const SGProcedureStep& step : stored) {
      SCOPED_TRACE(testing::Message() << step.stepType << " " << step.parameter1Choice << " " << step.parameter2);
      const MacroListRow row = LoadedRow(step, tables);
      EXPECT_TRUE(SameBits(RowToStep(row, tables), step));
      // A type or choice outside the tables is shown empty and never used as an index.
      if (step.stepType == 9) {
        EXPECT_EQ(row.texts.type, L"");
      }
      if (step.stepType == 3) {
        EXPECT_EQ(row.texts.choice, L"");
      }
    }
    // An edited row is read from its texts again; the shown number reads back exactly.
    MacroListRow edited = LoadedRow({1, 0, 2.555}, tables);
    // Changing one text is enough to make the row differ from its loaded step, so all three texts
    // are parsed anew.
    edited.texts.choice = L"Counter";
    const SGProcedureStep counter = RowToStep(edited, tables);
    EXPECT_EQ(counter.parameter1Choice, 1);
    // Shown with two decimals only, the value would come back rounded and fail this exact
    // comparison.
    EXPECT_EQ(counter.parameter2, 2.555);
    std::setlocale(LC_ALL, previous.c_str());
  }
}

}  // namespace

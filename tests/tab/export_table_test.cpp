// The text table, the tab copies and the MAT export of a tab.
#include "tab/export_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <random>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/mat_file.h"
#include "core/utilities.h"
#include "tests/tab/tab_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using tab_test::Ramp;
using tab_test::TabModelTest;

// The reference: the C library's own "%*.*f" in the "C" locale, width from the decimal logarithm.
std::string PrintfReference(double v) {
  // For 123.4 the quotient is about 2.09, giving width 2 and 13 decimals. Near a power of ten the
  // division can round to just below the whole number, so the reference keeps this calculation
  // instead of counting digits.
  const double decades = std::log(v) / std::log(10.0);
  // Zero, negative values, NaN and infinity give no finite logarithm, and values below 1 a
  // negative one; all of them get width 0 and 15 decimals. For 1e20 the precision turns negative,
  // which printf treats as not given, so six decimals appear.
  const int w = (std::isfinite(decades) && decades >= 0) ? static_cast<int>(decades) : 0;
  // Copied into a string because a later setlocale call may overwrite the returned text. The
  // switch is needed since the tests run in the environment's locale, which may use a decimal
  // comma.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  // Large enough for the longest double: 309 digits, a sign, the point and six decimals.
  std::vector<char> buffer(512);
  std::snprintf(buffer.data(), buffer.size(), "%*.*f", w, 15 - w, v);
  std::setlocale(LC_NUMERIC, saved.c_str());
  return buffer.data();
}

TEST(ExportValueTest, MatchesPrintfForEveryKindOfValue) {
  const double cases[] = {123.4,
                          0.5,
                          -2.5,
                          0.0,
                          -0.0,
                          1000.0,
                          999.9999999999999,
                          1e15,
                          1e16,
                          1e20,
                          1e-20,
                          0.1 + 0.2,
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          core::InvalidValue,
                          -core::InvalidValue,
                          std::numeric_limits<double>::denorm_min()};
  // Comparing text also checks the sign of zero, which comparing doubles would not show.
  for (double v : cases) EXPECT_EQ(tab::FormatExportValue(v), PrintfReference(v)) << v;
}

TEST(ExportValueTest, MatchesPrintfOverRandomMagnitudesAndTies) {
  // Random bit patterns over the whole range, values near powers of ten (width changes), and exact
  // decimal ties (x.5 at the last decimal), where rounding mistakes would show.
  std::mt19937_64 random(23);
  std::vector<double> values;
  std::uniform_real_distribution<double> exponent(-30.0, 30.0), mantissa(-10.0, 10.0);
  for (int i = 0; i < 200000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(random());
    // NaN patterns are left out here; the fixed cases of the test above cover NaN with both signs.
    if (!std::isnan(v)) values.push_back(v);
  }
  for (int k = -20; k <= 22; ++k) {
    const double p = std::pow(10.0, k);
    // Each of the 43 powers brings its direct neighbours below and above, where the width may
    // change, and its negative, which always has width 0.
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p});
  }
  for (int i = 0; i < 4096; ++i) values.push_back((2.0 * i + 1) / 8192.0);  // ties at 13 and more decimals
  // This value and the next, 2^53 - 1 and 2^53, have width 15 and precision 0, so they print
  // without a decimal point.
  values.push_back(9007199254740991.0);
  values.push_back(9007199254740992.0);
  // The largest double below 0.5; at 15 decimals it must round up to 0.500000000000000.
  values.push_back(0.49999999999999994);
  size_t mismatches = 0;
  for (double v : values) {
    // The counter moves only on a mismatch, so all are counted but just the first five are
    // printed.
    if (tab::FormatExportValue(v) != PrintfReference(v) && ++mismatches <= 5)
      ADD_FAILURE() << std::hexfloat << v << ": " << tab::FormatExportValue(v) << " vs " << PrintfReference(v);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(ExportValueTest, WidthAndPrecisionFollowTheMagnitude) {
  EXPECT_EQ(tab::FormatExportValue(123.4), "123.4000000000000");  // width 2, precision 13
  EXPECT_EQ(tab::FormatExportValue(0.5), "0.500000000000000");    // width 0, precision 15
}

std::string Table(const tab::SGTabModel& model) { return tab::TextTableBytes(model, "\n"); }

TEST_F(TabModelTest, HeaderOnlyWhenACheckedSeriesIsNamed) {
  struct Case {
    std::vector<std::wstring> names;
    std::vector<bool> checked;
    std::string header;
  };
  // A header is expected as soon as one checked series has a name. The unnamed series of the first
  // case still gets its empty field after the separator § (bytes C2 A7).
  const Case cases[] = {
      {{L"A", L""}, {true, true}, "A\xC2\xA7\n"},
      {{L"", L""}, {true, true}, ""},
      {{L"", L"B"}, {true, false}, ""},           // the named one is unchecked
      {{L"Höhe", L"x"}, {true, true}, "H\xC3\xB6he\xC2\xA7x\n"},
  };
  for (const Case& c : cases) {
    model.AddSeriesSet({{1, 2}, {3, 4}}, c.names);
    for (size_t i = 0; i < c.checked.size(); ++i) model.SetSeriesChecked(static_cast<unsigned>(i), c.checked[i]);
    const std::string table = Table(model);
    EXPECT_EQ(table.substr(0, c.header.size()), c.header);
    // Each value here prints as 17 characters, and a tab or line end makes 18. Two rows of two
    // series take 2 * 36 = 72 bytes, two rows of one series 36.
    EXPECT_EQ(table.size() - c.header.size(), c.checked[1] ? 2 * 36u : 2 * 18u) << table;
    // The cases address their series as 0 and 1, so each needs an emptied model.
    model.Reset();
  }
}

TEST_F(TabModelTest, RowsFollowTheVisibleRangeAndLeaveOutUncheckedSeries) {
  model.AddSeriesSet({{1, 2, 3, 4}, {10, 20, 30, 40}, {5, 6, 7, 8}}, {L"a", L"b", L"c"});
  model.SetSeriesChecked(1, false);
  model.m_visibleFirst = 1;
  model.m_visibleLast = 2;
  // The literal is split before the c because \xA7c would be read as one longer hex escape. Both
  // range ends are included, so samples 1 and 2 give the rows 2, 6 and 3, 7.
  EXPECT_EQ(Table(model), "a\xC2\xA7" "c\n" + tab::FormatExportValue(2) + "\t" + tab::FormatExportValue(6) + "\n" +
                              tab::FormatExportValue(3) + "\t" + tab::FormatExportValue(7) + "\n");
  model.m_visibleLast = 1;  // one sample: one line
  EXPECT_EQ(Table(model), "a\xC2\xA7" "c\n" + tab::FormatExportValue(2) + "\t" + tab::FormatExportValue(6) + "\n");
}

TEST_F(TabModelTest, RowsStopAtTheShortestCheckedSeries) {
  model.AddSeriesSet({Ramp(6), Ramp(6, 10)}, {L"", L""});
  model.m_displayedSeries[1] = Ramp(3, 10);  // as a live update that grew only the first leaves it
  model.m_visibleFirst = 1;
  model.m_visibleLast = 5;
  // The second series now ends at index 2, so of the visible samples 1 to 5 only 1 and 2 become
  // rows.
  EXPECT_EQ(Table(model), "1.000000000000000\t11.00000000000000\n2.000000000000000\t12.00000000000000\n");
  const tab::SeriesCopies copies = tab::CopyCheckedRows(model);
  ASSERT_EQ(copies.samples.size(), 2u);
  EXPECT_EQ(copies.samples[0], (std::vector<double>{1, 2}));
  EXPECT_EQ(copies.samples[1], (std::vector<double>{11, 12}));
  model.m_visibleFirst = 4;  // wholly past the short series: no rows, no copied samples
  EXPECT_EQ(Table(model), "");
  EXPECT_TRUE(tab::CopyCheckedRows(model).samples[1].empty());
}

TEST_F(TabModelTest, NothingCheckedKeepsOneEmptyLinePerVisibleSample) {
  model.AddSeriesSet({Ramp(5)}, {L"named"});
  model.SetSeriesChecked(0, false);
  model.m_visibleFirst = 1;
  model.m_visibleLast = 3;
  // Samples 1 to 3 still give three line ends, whereas the copies below hold no series at all.
  EXPECT_EQ(Table(model), "\n\n\n");
  EXPECT_TRUE(tab::CopyCheckedRows(model).samples.empty());
}

TEST_F(TabModelTest, LargeTablesAreWrittenInOrderAcrossBlocks) {
  // More rows than one parallel block, so that several blocks run and must be joined in order.
  const size_t n = 100000;
  // The second series falls from 0.5 to -99998.5, so every row is different and blocks joined in
  // the wrong order would show.
  model.AddSeriesSet({Ramp(n), Ramp(n, 0.5, -1)}, {L"", L""});
  std::string expected;
  for (size_t j = 0; j < n; ++j)
    expected += tab::FormatExportValue(static_cast<double>(j)) + "\t" +
                tab::FormatExportValue(0.5 - static_cast<double>(j)) + "\r\n";
  EXPECT_EQ(tab::TextTableBytes(model, "\r\n"), expected);
}

TEST_F(TabModelTest, MatExportHoldsEverySeriesFullLengthUnderRepairedNames) {
  model.AddSeriesSet({Ramp(5), Ramp(5, 7), Ramp(5, 1), Ramp(5, 2)}, {L"Höhe", L"ok", L"ok", L""});
  // The unchecked series and the narrowed range below must not affect this export: all four series
  // are expected, and the second is compared over its full five samples.
  model.SetSeriesChecked(1, false);
  model.m_visibleFirst = 2;
  model.m_visibleLast = 3;
  testing_support::TempFolder folder;
  const std::string path = folder / "out.mat";
  ASSERT_TRUE(tab::WriteMatExport(model, path));
  core::MatFileData back;
  ASSERT_TRUE(core::ReadMatV4File(path, back));
  ASSERT_EQ(back.series().size(), 4u);
  // Repaired, equal names kept apart, an empty one named by its position.
  std::vector<std::string> names;
  for (const auto& entry : back.series()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"H_he", "ok", "ok_2", "x4"}));
  const auto second = back.series()[1].Values();
  EXPECT_EQ(std::vector<double>(second.begin(), second.end()), Ramp(5, 7));
}

TEST_F(TabModelTest, TextFileIsUtf8WithCrLf) {
  // Here § is the series name itself, so its bytes form the whole header; a single series needs no
  // separator.
  model.AddSeriesSet({{1.5, -2}}, {L"§"});
  testing_support::TempFolder folder;
  const std::string path = folder / "out.txt";
  ASSERT_TRUE(tab::WriteTextTableFile(model, path));
  EXPECT_EQ(testing_support::ReadFileBytes(path), "\xC2\xA7\r\n1.500000000000000\r\n-2.000000000000000\r\n");
}

}  // namespace

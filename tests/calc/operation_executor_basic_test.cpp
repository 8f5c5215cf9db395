// Basics, moving averages and filters run through ExecuteOperation, with the failure path
// (input kept, output "invalid") and the all-InvalidValue path of rejected windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/operation_executor.h"
#include "core/localized_string.h"
#include "core/utilities.h"

namespace {

using Series = std::vector<double>;
constexpr double I = core::InvalidValue;
// Differs from both the "invalid" text and the reports, so a row expecting it proves the step left
// the caller's text alone.
const std::wstring kKeep = L"previous";  // the output text before the step; unchanged unless reported
const std::wstring kInvalid = L"invalid";

// One row of a table: the operation's index, its semicolon-separated parameters, the input series,
// and what must come back as samples and as text.
struct Case {
  int index;
  const wchar_t* parameters;
  // The parameters of some operations name further series by their one-based position here, so "2"
  // means list[1].
  std::vector<Series> list;  // the worked series is list[0]
  Series expected;
  std::wstring output;
};

class OperationExecutorBasic : public testing::Test {
 protected:
  // The expected texts are written out in English while the language is a global setting, so it is
  // set before each test and put to German again afterwards.
  void SetUp() override { core::SetCurrentLanguage(core::kLanguageEnglish); }
  void TearDown() override { core::SetCurrentLanguage(core::kLanguageGerman); }

  // Runs each row through ExecuteOperation on row 0 without a progress target. The trace names the
  // operation and its parameters, since all rows fail at the same source lines.
  static void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      // Narrows the wide text character by character, which is enough because the parameters are
      // plain ASCII.
      SCOPED_TRACE(testing::Message() << "operation " << c.index << " parameters \""
                                      << std::string(c.parameters, c.parameters + std::wcslen(c.parameters)) << "\"");
      // Set afresh for each row, so a report from the row before cannot pass for this one's text.
      std::wstring output = kKeep;
      const Series result = calc::ExecuteOperation(c.index, c.parameters, output, 0, c.list, nullptr);
      // The assertion guards the indexing of c.expected below. It leaves Check on a mismatch, so
      // the remaining rows of that table are not run.
      ASSERT_EQ(result.size(), c.expected.size());
      for (std::size_t i = 0; i < result.size(); ++i) EXPECT_NEAR(result[i], c.expected[i], 1e-12) << i;
      EXPECT_EQ(output, c.output);
    }
  }
};

// Operations 0, 1, 2, 4, 5 and 6. A failure is all or nothing: the logarithm of {1, 0} could give
// 0 for the first sample, yet the row expects the whole input {1, 0} back.
TEST_F(OperationExecutorBasic, Arithmetic) {
  // The operator may be a sign or a digit: "2;2" multiplies like "2;*", and "1;1" subtracts 1. The
  // decimal mark may be a comma or a point. Operation 2 maps the smallest and largest sample onto
  // the two bounds, so {2, 4, 6} with "0;1" gives 4 the value (4 - 2) / (6 - 2) = 0.5, and equal
  // bounds are rejected. Operation 6 takes list[0] as the left operand: "2;-" gives 1 - 2, 2 - 2
  // and 4 - 2.
  Check({
      {0, L"2;*", {{1, 2, 3}}, {2, 4, 6}, kKeep},
      {0, L"2;2", {{1, 2, 3}}, {2, 4, 6}, kKeep},
      {0, L"1,5;+", {{1, 2, 3}}, {2.5, 3.5, 4.5}, kKeep},
      {0, L"1;1", {{1, 2, 3}}, {0, 1, 2}, kKeep},
      {0, L"2;/", {{1, 2, 3}}, {0.5, 1, 1.5}, kKeep},
      {0, L"0;/", {{1, 2, 3}}, {1, 2, 3}, kInvalid},
      {0, L"1;x", {{1, 2, 3}}, {1, 2, 3}, kInvalid},
      {0, L"1", {{1, 2, 3}}, {1, 2, 3}, kInvalid},
      {0, L"1;x", {{}}, {}, kKeep},  // nothing to compute, nothing fails
      {1, L"", {{-1, 2, -0.5}}, {1, 2, 0.5}, kKeep},
      {2, L"0;1", {{2, 4, 6}}, {0, 0.5, 1}, kKeep},
      {2, L"-1;1", {{6, 4, 2}}, {1, 0, -1}, kKeep},
      {2, L"1;1", {{2, 4, 6}}, {2, 4, 6}, kInvalid},
      {2, L"0;1", {{I, I}}, {I, I}, kKeep},
      {2, L"0;1", {{}}, {}, kKeep},
      {4, L"", {{1, M_E}}, {0, 1}, kKeep},
      {4, L"", {{1, 0}}, {1, 0}, kInvalid},
      {4, L"", {{2, -1}}, {2, -1}, kInvalid},
      {5, L"2", {{3, -2}}, {9, 4}, kKeep},
      {5, L"0.5", {{4, 9}}, {2, 3}, kKeep},  // the power is not rounded
      {6, L"1;3", {{1, 2, 4}, {2, 2, 2}}, {1, 1, 1}, kKeep},  // the series itself, divided
      {6, L"1;/", {{1, 0, 4}}, {1, 0, 4}, kInvalid},
      {6, L"2;+", {{1, 2, 4}, {2, 2, 2}}, {3, 4, 6}, kKeep},
      {6, L"2;-", {{1, 2, 4}, {2, 2, 2}}, {-1, 0, 2}, kKeep},
      {6, L"2;*", {{1, 2, 4}, {2, 2, 2}}, {2, 4, 8}, kKeep},
      {6, L"3;+", {{1, 2, 4}, {2, 2, 2}}, {1, 2, 4}, kInvalid},
      {6, L"0;+", {{1, 2, 4}, {2, 2, 2}}, {1, 2, 4}, kInvalid},
      {6, L"nan;+", {{1, 2, 4}, {2, 2, 2}}, {1, 2, 4}, kInvalid},
      {6, L"2;?", {{1, 2, 4}, {2, 2, 2}}, {1, 2, 4}, kInvalid},
      {6, L"2;+", {{1, 2, 4}, {2, 2}}, {1, 2, 4}, kInvalid},  // never read past the other's end
  });
}

// The results are random, so only their bounds and spread are tested: 5.0 with parameter 0.5 must
// stay within 4.5 to 5.5. With even draws, the chance that none of 1000 falls in the lowest tenth
// is 0.9 to the power 1000, below 1e-45, so the spread checks do not fail by bad luck.
TEST_F(OperationExecutorBasic, RandomValuesStayWithinTheRange) {
  const std::vector<Series> list{Series(1000, 5.0)};
  std::wstring output = kKeep;
  const Series result = calc::ExecuteOperation(3, L"0.5", output, 0, list, nullptr);
  ASSERT_EQ(result.size(), 1000u);
  // Both start values lie on the wrong side of the allowed range, so the first sample within it
  // replaces them.
  double low = 10, high = 0;
  for (double y : result) {
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_GE(low, 4.5);
  EXPECT_LE(high, 5.5);
  EXPECT_LT(low, 4.6);  // spread over the range, not a constant
  EXPECT_GT(high, 5.4);
  EXPECT_EQ(output, kKeep);
}

// Operations 7 to 11, each with the window length as last parameter. An unusable length (even,
// zero, negative, wider than the series) takes the failure path; an accepted length whose
// half-width k is not below n / 2 computes nothing and leaves the prefilled samples.
TEST_F(OperationExecutorBasic, MovingAverages) {
  // A straight line is unchanged by any average with symmetric weights, so the averages must
  // return it and the offset removals must give 0. Its five samples make length 5 the limit case:
  // k = 2 is not below 5 / 2 = 2.
  const Series ramp{1, 2, 3, 4, 5};
  const Series eleven(11, 2.0);
  // Operation 11 is a sliding standard deviation divided by the window length: {0, 0, 3} has mean
  // 1 and squares 1 + 1 + 4 = 6, hence the root of 6 / 3 = 2. The first and last sample have no
  // full window and take the value of their neighbour; a shrunken one-sample window would give 0
  // there.
  Check({
      {7, L"3", {ramp}, ramp, kKeep},
      {7, L"10", {Series(11, 1.0)}, Series(11, 1.0), kInvalid},  // even window
      {7, L"0", {ramp}, ramp, kInvalid},
      {7, L"7", {ramp}, ramp, kInvalid},                         // wider than the series
      {7, L"-1", {ramp}, ramp, kInvalid},
      {7, L"11", {eleven}, Series(11, I), kKeep},                // k = 5 is not below 11/2
      {8, L"3", {ramp}, {0, 0, 0, 0, 0}, kKeep},
      {8, L"11", {eleven}, eleven, kKeep},                       // the average stays 0
      {9, L"5;3", {ramp}, ramp, kKeep},                          // symmetric weights keep a line
      {9, L"0;3", {ramp}, ramp, kInvalid},
      {9, L"-1;3", {ramp}, ramp, kInvalid},
      {9, L"5;4", {ramp}, ramp, kInvalid},
      {9, L"5;5", {ramp}, Series(5, I), kKeep},
      {10, L"5;3", {ramp}, {0, 0, 0, 0, 0}, kKeep},
      {10, L"5;1", {{1, 2, 3}}, {0, 0, 0}, kKeep},               // one-sample window: weight 1
      {10, L"5;5", {ramp}, ramp, kKeep},
      {10, L"0;3", {ramp}, ramp, kInvalid},
      {11, L"3", {{1, 1, 1, 1}}, {0, 0, 0, 0}, kKeep},
      {11, L"3", {{0, 0, 3, 3, 3, 3}}, {std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0), 0, 0, 0}, kKeep},
      {11, L"5", {ramp}, Series(5, I), kKeep},
      {11, L"2", {ramp}, ramp, kInvalid},
  });
}

// Operations 9 and 10 take the same parameters but weight the neighbours differently, so neither
// can borrow the other's kernel.
TEST_F(OperationExecutorBasic, WeightedKernelsDifferBetweenAverageAndOffsetRemoval) {
  // Second sample of four: weights w1, 1, w1 around it.
  const std::vector<Series> list{{0, 3, 0, 0}};
  // Must not be 1, where the fourth and the second power agree and the two kernels could not be
  // told apart.
  const double sigma = 2.0;
  const double averageWeight = std::exp(-M_PI / (sigma * sigma * sigma * sigma));
  const double offsetWeight = std::exp(-M_PI / (sigma * sigma));
  std::wstring output;
  // Both neighbours are 0, so the weight acts through the divisor alone: about 3 / (1 + 2 *
  // 0.8217) = 1.135.
  EXPECT_NEAR(calc::ExecuteOperation(9, L"2;3", output, 0, list, nullptr)[1], 3 / (1 + 2 * averageWeight), 1e-12);
  // Here the weighted average is taken off the sample: about 3 - 3 / (1 + 2 * 0.4559) = 1.431.
  EXPECT_NEAR(calc::ExecuteOperation(10, L"2;3", output, 0, list, nullptr)[1], 3 - 3 / (1 + 2 * offsetWeight),
              1e-12);
}

// Operations 25 to 28 remove samples, fill the gaps from the samples kept and report the counts as
// text. If no sample is left to fill from, the step fails.
TEST_F(OperationExecutorBasic, BandAndValueFilters) {
  // The report appears even when nothing was removed, so kKeep is never the expected text of a
  // successful filter here.
  const std::wstring none = L"values filtered{0 points above (0.00 %);0 points below (0.00 %)}";
  // Row one: the three-sample average is 3.33 at samples 1 to 3, so 10 lies 6.67 above it and both
  // neighbours 3.33 below, outside the band of -1 to 1. That is 1 and 2 of six samples, and the
  // gap between the zeros fills with 0. Operation 26 names the lower and then the upper bound
  // series, with 0 for no bound: 5 exceeds 4 and becomes 2, midway between 1 and 3. Operation 28
  // fills {1, 9, 9, 4} along the line from 1 to 4.
  Check({
      {25, L"3;1;-1", {{0, 0, 10, 0, 0, 0}}, {0, 0, 0, 0, 0, 0},
       L"values filtered{1 points above (16.67 %);2 points below (33.33 %)}"},
      {25, L"3;-1;1", {{0, 0, 10, 0, 0, 0}}, {0, 0, 10, 0, 0, 0}, kInvalid},
      {25, L"4;1;-1", {{0, 0, 10, 0, 0, 0}}, {0, 0, 10, 0, 0, 0}, kInvalid},
      {25, L"5;1;-1", {{0, 5, 0, 0, 0}}, {0, 0, 0, 0, 0},   // window too wide: the band lies about 0
       L"values filtered{1 points above (20.00 %);0 points below (0.00 %)}"},
      {26, L"0;0", {{1, 2, 3}}, {1, 2, 3}, none},
      {26, L"0;0", {{}}, {}, kInvalid},
      {26, L"2;3", {{1, 5, 3}, {0, 0, 0}, {4, 4, 4}}, {1, 2, 3},
       L"values filtered{1 points above (33.33 %);0 points below (0.00 %)}"},
      {26, L"3;0", {{1, -5, 3}, {0, 0, 0}, {0, 0, 0}}, {1, 2, 3},
       L"values filtered{0 points above (0.00 %);1 points below (33.33 %)}"},
      {26, L"0;2", {{5, 5}, {0, 0}}, {5, 5}, kInvalid},     // every sample removed
      {26, L"4;0", {{1, 2, 3}, {0, 0, 0}, {4, 4, 4}}, {1, 2, 3}, kInvalid},
      {26, L"0;4", {{1, 2, 3}, {0, 0, 0}, {4, 4, 4}}, {1, 2, 3}, kInvalid},
      {26, L"-1;0", {{1, 2, 3}}, {1, 2, 3}, kInvalid},
      {26, L"2;0", {{1, 2, 3}, {0, 0}}, {1, 2, 3}, kInvalid},  // bound shorter than the series
      {27, L"5;1", {{0, 0, 0, 0, 10}}, {0, 0, 0, 0, 0},
       L"values filtered{1 points above (20.00 %);0 points below (0.00 %)}"},
      {27, L"5;0", {{0, 0, 0, 0, 10}}, {0, 0, 0, 0, 10}, kInvalid},
      {27, L"4;1", {{0, 0, 0, 0, 10}}, {0, 0, 0, 0, 10}, kInvalid},
      {28, L"9", {{1, 9, 9, 4}}, {1, 2, 3, 4}, L"2 invalid values (50.00 %)"},
      {28, L"9", {{1, 2}}, {1, 2}, L"0 invalid values (0.00 %)"},
      {28, L"9", {{9, 9}}, {9, 9}, kInvalid},
      {28, L"9", {{}}, {}, kInvalid},
  });
}

// Median (29), maximum (33) and minimum (34). Near the ends the window shrinks evenly on both
// sides, so the end samples stay as they are.
TEST_F(OperationExecutorBasic, OrderStatisticFilters) {
  const Series in{1, 5, 2, 0, 4};
  // Median of length 5 on {1, 5, 2, 0, 4}: sample 1 sees only {1, 5, 2} and gives 2, sample 2 sees
  // all five and gives 2. Lengths 33 and 34 accept follow a looser rule than the median's, which
  // is why 4 succeeds for the maximum but fails for the median.
  Check({
      {29, L"3", {{1, 9, 2, 8, 3}}, {1, 2, 8, 3, 3}, kKeep},
      {29, L"5", {in}, {1, 2, 2, 2, 4}, kKeep},
      {29, L"4", {in}, in, kInvalid},
      {29, L"7", {in}, in, kInvalid},
      {33, L"0", {in}, in, kKeep},
      {33, L"3", {in}, {1, 5, 5, 4, 4}, kKeep},
      {33, L"4", {in}, {1, 5, 5, 4, 4}, kKeep},  // no odd test: 4 gives the half-width 1
      {33, L"-1", {in}, in, kInvalid},
      {33, L"nan", {in}, in, kInvalid},
      {33, L"1e300", {in}, in, kInvalid},
      {33, L"9", {in}, in, kInvalid},  // end windows of 7 do not fit 5 samples
      {34, L"3", {in}, {1, 1, 0, 0, 4}, kKeep},
      {34, L"-3", {in}, in, kInvalid},
  });
}

// Operations 30 to 32 reduce each block to one sample, written at the block's start; the other
// places become InvalidValue.
TEST_F(OperationExecutorBasic, AnalogOutputBlockFilters) {
  const Series y{10, 11, 12, 13, 14, 15, 16};
  const Series six{10, 11, 12, 13, 14, 15};
  // Operation 30 keeps a block's last sample, and the seventh sample of y starts an incomplete
  // block and is dropped. Operation 31 keeps the last sample whose quality exceeds the threshold:
  // qualities {9, 9, 0} against 3.5 select 14, not 13. If none exceeds it, the block's last sample
  // is taken. Operation 32 keeps the sample of highest quality, the later one on a tie, so {5, 7,
  // 7} selects 12.
  Check({
      {30, L"3", {y}, {12, I, I, 15, I, I, I}, kKeep},
      {30, L"7", {y}, {16, I, I, I, I, I, I}, kKeep},
      {30, L"8", {y}, y, kInvalid},
      {30, L"0", {y}, y, kInvalid},
      {30, L"-1", {y}, y, kInvalid},
      {31, L"3;2;3.5", {six, {5, 1, 0, 9, 9, 0}}, {10, I, I, 14, I, I}, kKeep},
      {31, L"3;2;9", {six, {5, 1, 0, 9, 9, 0}}, {12, I, I, 15, I, I}, kKeep},  // strictly greater
      {31, L"3;0;3.5", {six, {5, 1, 0, 9, 9, 0}}, {12, I, I, 15, I, I}, kKeep},  // 0 selects series 1
      {31, L"3;3;1", {six, {5, 1, 0, 9, 9, 0}}, six, kInvalid},
      {31, L"3;-1;1", {six, {5, 1, 0, 9, 9, 0}}, six, kInvalid},
      {31, L"3;2;1", {six, {5, 1, 0}}, six, kInvalid},  // quality series shorter
      {31, L"0;2;1", {six, {5, 1, 0, 9, 9, 0}}, six, kInvalid},
      {32, L"3;2", {{10, 11, 12}, {5, 7, 7}}, {12, I, I}, kKeep},
      {32, L"3;2", {{10, 11, 12}, {0, 0, 0}}, {12, I, I}, kKeep},
      {32, L"3;2", {{10, 11, 12}, {7, 5, -1}}, {10, I, I}, kKeep},
      {32, L"3;3", {{10, 11, 12}, {7, 5, -1}}, {10, 11, 12}, kInvalid},
      {32, L"0;2", {{10, 11, 12}, {7, 5, -1}}, {10, 11, 12}, kInvalid},
  });
}

// Overrides the English set by SetUp; TearDown sets German in any case.
TEST_F(OperationExecutorBasic, FailureTextFollowsTheLanguage) {
  core::SetCurrentLanguage(core::kLanguageGerman);
  const std::vector<Series> list{{1, 0}};
  std::wstring output;
  EXPECT_EQ(calc::ExecuteOperation(4, L"", output, 0, list, nullptr), list[0]);
  EXPECT_EQ(output, L"ung\u00fcltig");
  // No German form of the filter report exists: the English text stands in.
  calc::ExecuteOperation(28, L"0", output, 0, list, nullptr);
  // One of the two samples equals the 0 given as invalid value, hence 50 percent.
  EXPECT_EQ(output, L"1 invalid values (50.00 %)");
}

// The row argument counts from zero while the series number in the parameters counts from one: row
// 1 is {2, 4}, and "1;+" adds list[0], giving {3, 5}.
TEST_F(OperationExecutorBasic, WorksOnTheGivenRow) {
  const std::vector<Series> list{{1, 1}, {2, 4}};
  std::wstring output;
  EXPECT_EQ(calc::ExecuteOperation(6, L"1;+", output, 1, list, nullptr), (Series{3, 5}));
  // The operator digit 0 stands for plus, so 1 is added to each sample of row 1.
  EXPECT_EQ(calc::ExecuteOperation(0, L"1;0", output, 1, list, nullptr), (Series{3, 5}));
}

// Records the percentages in the order they arrive, so missing, repeated and misplaced reports all
// show up.
class ProgressSpy : public calc::SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

// Three samples give 33, 66 and 100. With 200 samples each percent is reached twice but reported
// once, and the first sample still reports 0. A division by zero fails without reporting anything.
TEST_F(OperationExecutorBasic, ProgressOncePerWholePercent) {
  std::vector<int> zeroTo100;
  for (int p = 0; p <= 100; ++p) zeroTo100.push_back(p);
  struct ProgressCase {
    int index;
    const wchar_t* parameters;
    std::size_t n;
    std::vector<int> expected;
  };
  const ProgressCase cases[] = {
      {1, L"", 3, {33, 66, 100}},  {1, L"", 200, zeroTo100}, {0, L"1;+", 200, zeroTo100},
      {7, L"1", 3, {33, 66, 100}}, {11, L"3", 200, zeroTo100}, {0, L"0;/", 3, {}},
  };
  for (const auto& c : cases) {
    // A new spy for each row; the call installs it as the progress target in place of the one
    // before.
    ProgressSpy spy;
    std::wstring output;
    const std::vector<Series> list{Series(c.n, 1.0)};
    calc::ExecuteOperation(c.index, c.parameters, output, 0, list, &spy);
    EXPECT_EQ(spy.reported, c.expected) << c.index << " n " << c.n;
  }
  // The target outlives the call and the last spy is already destroyed here, so it must be cleared
  // before later code reports progress.
  calc::SetProgressTarget(nullptr);
}

}  // namespace

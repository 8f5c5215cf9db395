// The frame every operation runs in: index test, prefill, failure path and progress target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calc_progress.h"
#include "calc/double_to_int.h"
#include "calc/operation_executor.h"
#include "core/localized_string.h"
#include "core/utilities.h"

namespace {

using Series = std::vector<double>;
// Finite and equal to itself, so whole series holding it can be compared with EXPECT_EQ.
constexpr double I = core::InvalidValue;

class ProgressSpy : public calc::SGCalcProgressInterface {
 public:
  void SetProgress(int percent) override { reported.push_back(percent); }
  std::vector<int> reported;
};

// An unknown index still gives a result as long as the input row, filled with InvalidValue rather
// than with a copy of the input as on the failure path.
TEST(OperationExecutorFrame, IndexOutsideCatalogueGivesInvalidSamplesAndKeepsOutputText) {
  const std::vector<Series> list{{1.0, 2.0, 3.0}};
  // One below the first index, 53 above the catalogue, and a value far outside.
  for (int index : {-1, 53, 1000}) {
    std::wstring output = L"before";
    EXPECT_EQ(calc::ExecuteOperation(index, L"1;2", output, 0, list, nullptr), (Series{I, I, I})) << index;
    EXPECT_EQ(output, L"before");
  }
}

// The failure path is told to the caller as such, not only by the "invalid" text: moving average
// (index 7) with lengths it rejects, against one it takes.
TEST(OperationExecutorFrame, FailurePathIsReportedToTheCaller) {
  const std::vector<Series> list{{1.0, 2.0, 3.0, 4.0, 5.0}};
  for (const wchar_t* parameters : {L"-5;", L"0;", L"nan;", L"", L";;;;;;;;"}) {
    std::wstring output = L"before";
    // Starts at the opposite of what is expected, so the call itself has to set it.
    bool failed = false;
    EXPECT_EQ(calc::ExecuteOperation(7, parameters, output, 0, list, nullptr, &failed), list[0]) << parameters;
    EXPECT_TRUE(failed) << parameters;
    // Loaded by its number instead of spelled out, because these tests do not choose a language.
    EXPECT_EQ(output, core::LoadLocalizedString(1002)) << parameters;
  }
  std::wstring output;
  // Starts as true to prove that a successful call clears a flag left over from an earlier one.
  bool failed = true;
  calc::ExecuteOperation(7, L"3", output, 0, list, nullptr, &failed);
  EXPECT_FALSE(failed);
  // An index outside the catalogue is no failure path: its samples are invalid, its text stays.
  calc::ExecuteOperation(-1, L"", output, 0, list, nullptr, &failed);
  EXPECT_FALSE(failed);
}

// The call with index -1 installs the spy as well, so the target is set even if no operation runs.
TEST(OperationExecutorFrame, ProgressTargetStaysInstalledAfterTheCall) {
  ProgressSpy spy;
  std::wstring output;
  const std::vector<Series> list{{1.0}};
  calc::ExecuteOperation(-1, L"", output, 0, list, &spy);
  EXPECT_EQ(calc::ProgressTarget(), &spy);
  // Passing nullptr takes the target out again; without it, a pointer to the local spy would
  // remain after the test.
  calc::ExecuteOperation(-1, L"", output, 0, list, nullptr);
  EXPECT_EQ(calc::ProgressTarget(), nullptr);
}

// Tests the counter directly. The percent after sample i is (i + 1) * 100 / n rounded down, so a
// single sample jumps straight to 100, and 200 samples begin with 0.
TEST(ProgressCounter, ReportsEachWholePercentOnce) {
  struct Case {
    std::size_t n;
    std::vector<int> expected;
  };
  std::vector<int> zeroTo100;
  for (int p = 0; p <= 100; ++p) zeroTo100.push_back(p);
  const Case cases[] = {{3, {33, 66, 100}}, {1, {100}}, {200, zeroTo100}};
  for (const auto& c : cases) {
    ProgressSpy spy;
    // The spy is handed to the counter itself, so the global progress target plays no part.
    calc::ProgressCounter counter(c.n, &spy);
    for (std::size_t i = 0; i < c.n; ++i) counter.Done(i);
    EXPECT_EQ(spy.reported, c.expected) << c.n;
  }
}

// INT_MIN has two meanings here: a true result for inputs that truncate to -2147483648, such as
// -2147483648.9, and the mark for NaN, infinities and values out of range. A caller cannot tell
// them apart by the result.
TEST(DoubleToInt, TruncatesTowardZeroAndMapsTheUnrepresentableToIntMin) {
  struct Case {
    double in;
    int out;
  };
  // The limits are tested from both sides: 2147483647.0 still converts, while 2147483648.0 is one
  // too large.
  const Case cases[] = {{2.9, 2},
                        {-2.9, -2},
                        {0.0, 0},
                        {2147483647.0, 2147483647},
                        {-2147483648.0, INT_MIN},
                        {-2147483648.9, INT_MIN},
                        {2147483648.0, INT_MIN},
                        {1e300, INT_MIN},
                        {-1e300, INT_MIN},
                        {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
                        {std::numeric_limits<double>::infinity(), INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(calc::DoubleToInt(c.in), c.out) << c.in;
}

}  // namespace
